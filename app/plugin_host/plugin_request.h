// A plug-in's search request copied into the frame's plug-in condition.
#pragma once

#include "engine/search_condition.h"
#include "plugins/quillmarsh_plugin.h"

namespace qm {

// The request's switches and texts replace the condition's; the size and date ranges only where
// the request's flag is set, otherwise they keep what an earlier request gave. Texts that do not
// compile leave the previous compiled pattern in place: the search starts all the same.
void ApplyPluginRequest(const PluginSearchRequest& request, SearchCondition& condition);

}  // namespace qm
