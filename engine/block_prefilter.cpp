#include "engine/block_prefilter.h"

#include <hs/hs.h>

#include <limits>
#ifdef __x86_64__
#include <immintrin.h>
#endif
#include <mutex>
#include <optional>
#include <string>

#include "engine/required_literal.h"

namespace qm {
namespace {

// The UTF-8 pattern in byte mode, for lines of ASCII only: there every construct reads as in UTF
// mode (., classes, \w, \b, case), except that a quantifier after a character of several bytes
// would take its last byte only; each such character becomes a group. Nothing when \Q...\E
// would hide where characters stand.
std::optional<std::string> ForAsciiText(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool inClass = false;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      size_t end = i + 1;
      while (end < pattern.size() && (static_cast<unsigned char>(pattern[end]) & 0xC0) == 0x80) ++end;
      if (!inClass) out += "(?:";
      out.append(pattern.substr(i, end - i));
      if (!inClass) out += ')';
      i = end;
      continue;
    }
    if (c == '\\' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 'Q') return std::nullopt;
      out.append(pattern.substr(i, 2));
      i += 2;
      continue;
    }
    if (inClass) {
      if (const size_t end = PosixClassEnd(pattern, i); end != std::string_view::npos) {
        out.append(pattern.substr(i, end - i));
        i = end;
        continue;
      }
      if (c == ']') inClass = false;
    } else if (c == '[') {
      inClass = true;
      out += c;
      ++i;
      // A "]" first in the class (after a "^") is a member, not its end.
      if (i < pattern.size() && pattern[i] == '^') out += pattern[i++];
      if (i < pattern.size() && pattern[i] == ']') out += pattern[i++];
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

}  // namespace

std::shared_ptr<const BlockPrefilter> BlockPrefilter::Compile(std::string_view utf8Pattern, bool caseless) {
  const std::optional<std::string> bytes = ForAsciiText(utf8Pattern);
  if (!bytes) return nullptr;
  const std::string_view pattern = *bytes;
  if (pattern.find('\0') != std::string_view::npos) return nullptr;
  // Every reader of a search asks for the same pattern: compile it once.
  static std::mutex mutex;
  static std::string lastPattern;
  static bool lastCaseless = false;
  static std::shared_ptr<const BlockPrefilter> last;
  std::lock_guard<std::mutex> guard(mutex);
  if (last != nullptr && lastPattern == pattern && lastCaseless == caseless) return last;
  const std::string text(pattern);
  // Hyperscan is not given the pattern in UTF-8 mode: its behaviour on bytes that are no UTF-8
  // is undefined, its Unicode tables are older than PCRE2's (\p{Katakana} without the marks that
  // only share the script, such as 、) and its automata for Unicode classes are slow. It reads
  // the pattern in byte mode, which finds exactly the lines of ASCII that PCRE2 would; the
  // scanner gives it only those (FindNonAscii).
  unsigned patternFlags = HS_FLAG_MULTILINE | HS_FLAG_PREFILTER | HS_FLAG_ALLOWEMPTY;
  if (caseless) patternFlags |= HS_FLAG_CASELESS;
  hs_database_t* database = nullptr;
  hs_compile_error_t* error = nullptr;
  if (hs_compile(text.c_str(), patternFlags, HS_MODE_BLOCK, nullptr, &database, &error) != HS_SUCCESS) {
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

size_t FindNonAscii(std::string_view block, size_t pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(block.data());
#ifdef __x86_64__
  // The top bit of each byte is what movemask gathers.
  for (; pos + 16 <= block.size(); pos += 16) {
    const int mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + pos)));
    if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; pos < block.size(); ++pos)
    if (s[pos] >= 0x80) return pos;
  return block.size();
}

}  // namespace qm
