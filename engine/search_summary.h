// The texts a finished search is summed up with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/result_store.h"
#include "engine/search_job.h"

namespace qm {

// filesExamined: store entries before pruning; found: what pruneAndCount returned; skippedBinary:
// the examined files left out as binary, told only when there are any.
std::string SearchSummaryText(int32_t endFlags, bool fileList, int32_t filesExamined, HitCounts found,
                              int32_t skippedBinary = 0);

// What a search could not read, summed over its files and folders.
struct ShortfallCounts {
  int32_t unreadable = 0;  // files and folders that could not be opened, listed or read to their end
  int32_t longLines = 0;   // lines over the line limit, passed over
  int32_t gaveUpLines = 0;  // lines on which the pattern reached the engine's limits
  int32_t cutFiles = 0;     // files of no stated size read only up to the line limit
  int32_t tooLarge = 0;     // members and documents past the unpacking caps, not searched
  int32_t encrypted = 0;    // members, archives and documents that need a password
  int32_t damaged = 0;      // archives, members and documents that could not be read
  void Add(const ScanShortfall& shortfall);
  bool any() const {
    return unreadable > 0 || longLines > 0 || gaveUpLines > 0 || cutFiles > 0 || tooLarge > 0 || encrypted > 0 ||
           damaged > 0;
  }
};

// "" when nothing was missed, else the note that follows the summary, for example
// "(読めなかったﾌｧｲﾙ/ﾌｫﾙﾀﾞ：2, 64MBを超えて飛ばした行：1)".
std::string ShortfallSummaryText(const ShortfallCounts& counts);

// "" when no archive was read, else "(書庫：2, 書庫内ﾌｧｲﾙ：340)": the archives and compressed files
// read and the members searched in them.
std::string ArchiveSummaryText(int32_t archives, int32_t members);

// The folders of the list that a search skipped, grouped by reason, in the list's order:
// "ﾌｫﾙﾀﾞが見つからなかった：a;b ﾌｫﾙﾀﾞを読めなかった：c" (a name of something that is no folder counts as
// not found); "" when none was skipped. In UTF-8, as the other texts here; the folders are
// converted from the code page.
std::string SkippedFoldersText(const std::vector<SkippedFolder>& skipped);

// "時間： mm:ss"
std::string ElapsedPaneText(int32_t seconds);

}  // namespace qm
