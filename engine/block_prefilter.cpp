#include "engine/block_prefilter.h"

#include <hs/hs.h>

#include <limits>
#include <mutex>
#include <string>

namespace qm {

std::shared_ptr<const BlockPrefilter> BlockPrefilter::Compile(std::string_view pattern, bool caseless) {
  if (pattern.find('\0') != std::string_view::npos) return nullptr;
  // Every reader of a search asks for the same pattern: compile it once.
  static std::mutex mutex;
  static std::string lastPattern;
  static bool lastCaseless = false;
  static std::shared_ptr<const BlockPrefilter> last;
  std::lock_guard<std::mutex> guard(mutex);
  if (last != nullptr && lastPattern == pattern && lastCaseless == caseless) return last;
  const std::string text(pattern);
  // In UTF-8 mode Hyperscan's behaviour on bytes that are no UTF-8 is undefined, and its Unicode
  // tables differ from PCRE2's: the scanner gives it only blocks of ASCII.
  unsigned flags = HS_FLAG_MULTILINE | HS_FLAG_PREFILTER | HS_FLAG_ALLOWEMPTY | HS_FLAG_UTF8 | HS_FLAG_UCP;
  if (caseless) flags |= HS_FLAG_CASELESS;
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile(text.c_str(), flags, HS_MODE_BLOCK, nullptr, &database, &error) != HS_SUCCESS) {
    hs_free_compile_error(error);
    return nullptr;
  }
  last.reset(new BlockPrefilter(database));
  lastPattern = text;
  lastCaseless = caseless;
  return last;
}

BlockPrefilter::~BlockPrefilter() { hs_free_database(database_); }

BlockPrefilter::Scanner::Scanner(std::shared_ptr<const BlockPrefilter> prefilter) : prefilter_(std::move(prefilter)) {
  if (hs_alloc_scratch(prefilter_->database_, &scratch_) != HS_SUCCESS) scratch_ = nullptr;
}

BlockPrefilter::Scanner::~Scanner() { hs_free_scratch(scratch_); }

std::optional<size_t> BlockPrefilter::Scanner::Find(std::string_view block, size_t pos) {
  if (scratch_ == nullptr || block.size() - pos > std::numeric_limits<unsigned>::max()) return std::nullopt;
  unsigned long long end = 0;
  const auto onMatch = [](unsigned, unsigned long long, unsigned long long to, unsigned, void* context) -> int {
    *static_cast<unsigned long long*>(context) = to;
    return 1;  // matches come by their ends in order: the first is the one wanted
  };
  const hs_error_t result = hs_scan(prefilter_->database_, block.data() + pos, static_cast<unsigned>(block.size() - pos),
                                    0, scratch_, onMatch, &end);
  if (result == HS_SUCCESS) return block.size();
  if (result != HS_SCAN_TERMINATED) return std::nullopt;
  // The last byte of the match; an empty match at a line's start lies in that line.
  return pos + static_cast<size_t>(end > 0 ? end - 1 : 0);
}

}  // namespace qm
