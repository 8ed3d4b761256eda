#include "engine/file_filter.h"

#include <fcntl.h>

#include "engine/matcher.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace qm {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

constexpr FileTime kDay = FileTime{24 * 60 * 60} * kFileTimeTicksPerSecond;

FileTime StartOfDay(FileTime time) {
  const FileTime rest = time % kDay;
  return time - (rest < 0 ? rest + kDay : rest);
}

bool Within(FileTime time, FileTime from, FileTime to, DateBounds bounds) {
  if (bounds == DateBounds::WholeDays) {
    from = StartOfDay(from);
    to = StartOfDay(to) + kDay - 1;
  }
  return time >= from && time <= to;
}

}  // namespace

bool BuildNamePatterns(SearchCondition& condition) {
  condition.namePatterns.clear();
  for (const std::string& item : SplitList(condition.masks(), ';')) {
    const std::string_view mask = Trim(item);
    const std::string expression = condition.RegExFile ? EscapeDoubleBytes(mask) : MaskToRegex(mask);
    auto compiled = CompiledPattern::Compile(expression, PatternCase::Insensitive, nullptr);
    if (!compiled) return false;
    condition.namePatterns.push_back(std::move(compiled));
  }
  return true;
}

std::string MaskToRegex(std::string_view mask) {
  size_t dot = std::string_view::npos;
  for (size_t pos = 0; pos < mask.size(); pos = CharNext(mask, pos))
    if (mask[pos] == '.') dot = pos;
  if (dot == 0) dot = std::string_view::npos;
  // Multi-byte characters become byte escapes, piece by piece as the mask reads: raw, a trail
  // byte would act as "\\", "[" or "|" in the expression.
  auto piece = [](std::string_view text) { return EscapeDoubleBytes(WildcardToRegex(text)); };
  if (dot == std::string_view::npos) return piece(mask);
  const std::string_view extension = mask.substr(dot + 1);
  std::string expression = piece(mask.substr(0, dot));
  expression += "\\.";
  expression += piece(extension);
  if (extension.size() >= 3) expression += '$';
  return expression;
}

bool MatchFileName(const SearchCondition& condition, const SearchHooks& hooks, const std::string& folder,
                   const std::string& name) {
  if (hooks.emptyMaskRejects == 0 && condition.namePatterns.empty()) return true;
  // Names are short and matched once each, so a runner per thread is enough.
  thread_local PatternRunner runner;
  for (const auto& pattern : condition.namePatterns) {
    if (runner.Find(*pattern, name, 0) != PatternRunner::Outcome::Match) continue;
    if (hooks.fileHook == nullptr) return true;
    if (hooks.fileHook(folder.c_str(), name.c_str(), 0) != 0) return true;
  }
  return false;
}

bool PassesFileFilters(const SearchCondition& condition, const std::string& path) {
  return PassesFileFilters(condition, AT_FDCWD, path);
}

bool PassesFileFilters(const SearchCondition& condition, int folderFd, const std::string& name) {
  if (!condition.Size && !condition.UpdateTime && !condition.CreateTime && !condition.AccessTime) return true;
  FileInfo info;
  if (!GetFileInfoAt(folderFd, name.c_str(), info)) return false;
  if (info.kind == EntryKind::Folder) return false;
  if (condition.Size) {
    if (info.size >= (uint64_t{1} << 32)) return false;
    const uint32_t maxBytes = condition.SizeMax * 1024u;
    const uint32_t minBytes = condition.SizeMin * 1024u;
    if (info.size > maxBytes || info.size < minBytes) return false;
  }
  const DateBounds bounds = condition.dateBounds;
  if (condition.UpdateTime && !Within(info.lastWrite, condition.UpdateFrom, condition.UpdateTo, bounds)) return false;
  if (condition.CreateTime && !Within(info.creation, condition.CreateFrom, condition.CreateTo, bounds)) return false;
  if (condition.AccessTime && !Within(info.lastAccess, condition.AccessFrom, condition.AccessTo, bounds)) return false;
  return true;
}

}  // namespace qm
