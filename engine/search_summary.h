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

// The folders of the list that a search skipped, grouped by reason, in the list's order:
// "ﾌｫﾙﾀﾞが見つからなかった：a;b ﾌｫﾙﾀﾞを読めなかった：c" (a name of something that is no folder counts as
// not found); "" when none was skipped. In UTF-8, as the other texts here; the folders are
// converted from the code page.
std::string SkippedFoldersText(const std::vector<SkippedFolder>& skipped);

// "時間： mm:ss"
std::string ElapsedPaneText(int32_t seconds);

}  // namespace qm
