// A folder walk whose files are read on a pool of threads and handed over in walk order.
#pragma once

#include "engine/search_control.h"
#include "engine/search_job.h"

namespace qm {

class ResultHandOver;

// Walks the condition's folders on a thread of its own, reads the files on `readers` threads
// (which also list folders ahead of the walk) and hands the results over on the calling thread,
// in walk order. False when no thread could be started: nothing was walked then.
bool WalkWithReaders(const SearchJob& job, const SearchCondition& condition, SearchControl& control,
                     ResultHandOver& handOver, int readers);

}  // namespace qm
