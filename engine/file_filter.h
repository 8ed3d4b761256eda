// Which files a search reads: name masks, size and date filters.
#pragma once

#include <string>
#include <string_view>

#include "engine/search_condition.h"
#include "engine/search_job.h"
#include "platform/ui_text.h"

namespace qm {

// Compiles every mask of masks() into namePatterns (always without regard to case): wildcards
// that match the whole name, or with RegExFile regular expressions. Stops at the first mask
// that does not compile and returns false; the masks before it stay compiled.
bool BuildNamePatterns(SearchCondition& condition);


// Message shown when BuildNamePatterns fails.
inline constexpr const char* kInvalidMaskMessage = QM_TRANSLATE_NOOP("QmText", "ファイル文字列に構文が誤っています");

bool MatchFileName(const SearchCondition& condition, const SearchHooks& hooks, const std::string& folder,
                   const std::string& name);

// Size and date filters; the file is examined only when one of them is on.
bool PassesFileFilters(const SearchCondition& condition, const std::string& path);
// The same for a file of an open folder, which no path length limits.
bool PassesFileFilters(const SearchCondition& condition, int folderFd, const std::string& name);

}  // namespace qm
