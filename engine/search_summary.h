// The texts a finished search is summed up with.
#pragma once

#include <cstdint>
#include <string>

#include "engine/result_store.h"

namespace qm {

// filesExamined: store entries before pruning; found: what pruneAndCount returned.
std::string SearchSummaryText(int32_t endFlags, bool fileList, int32_t filesExamined, HitCounts found);

// "時間： mm:ss"
std::string ElapsedPaneText(int32_t seconds);

}  // namespace qm
