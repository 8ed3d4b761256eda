/*
 * Tests a file's name against compiled masks, and its size and times against ranges, all held in a
 * SearchCondition. BuildNamePatterns has to run before MatchFileName, which reads the namePatterns
 * it fills. The size and date filters are independent of the patterns and combine with AND.
 */
#include "engine/file_filter.h"

#include <fcntl.h>

#include "engine/matcher.h"
#include "platform/text_util.h"
#include "platform/codepage.h"
#include "platform/file_system.h"

namespace qm {
namespace {

constexpr FileTime kDay = FileTime{24 * 60 * 60} * kFileTimeTicksPerSecond;

FileTime StartOfDay(FileTime time) {
  // The remainder is negative for a time before the epoch, so a day is added to round down: -1
  // gives -1 - (kDay - 1) = -kDay.
  const FileTime rest = time % kDay;
  return time - (rest < 0 ? rest + kDay : rest);
}

bool Within(FileTime time, FileTime from, FileTime to, DateBounds bounds) {
  if (bounds == DateBounds::WholeDays) {
    from = StartOfDay(from);
    // The last tick of the closing day, as the comparison below includes both ends.
    to = StartOfDay(to) + kDay - 1;
  }
  return time >= from && time <= to;
}

}  // namespace

bool BuildNamePatterns(SearchCondition& condition) {
  return BuildMaskList(condition.masks(), condition.RegExFile ? MaskList::Regexes : MaskList::Wildcards,
                       condition.namePatterns);
}

bool MatchFileName(const SearchCondition& condition, const SearchHooks& hooks, const std::string& folder,
                   const std::string& name) {
  if (hooks.emptyMaskRejects == 0 && condition.namePatterns.empty()) return true;
  for (const NamePattern& pattern : condition.namePatterns) {
    if (!pattern.Matches(name)) continue;
    if (hooks.fileHook == nullptr) return true;
    // A zero from the hook refuses this pattern only; a later matching pattern asks it again.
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
  // A file whose metadata cannot be read is left out.
  if (!GetFileInfoAt(folderFd, name.c_str(), info)) return false;
  if (info.kind == EntryKind::Folder) return false;
  if (condition.Size) {
    if (info.size >= (uint64_t{1} << 32)) return false;
    // Bounds count units of 1024 bytes, ends included: 1 to 2 passes 1024 through 2048 bytes.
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
