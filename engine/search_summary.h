// The texts a finished search is summed up with.
#pragma once

#include <cstdint>
#include <string>

#include "engine/result_store.h"

namespace qm {

// filesExamined: store entries before pruning; found: what pruneAndCount returned; skippedBinary:
// the examined files left out as binary, told only when there are any.
std::string SearchSummaryText(int32_t endFlags, bool fileList, int32_t filesExamined, HitCounts found,
                              int32_t skippedBinary = 0);

// "時間： mm:ss"
std::string ElapsedPaneText(int32_t seconds);

}  // namespace qm
