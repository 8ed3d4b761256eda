// The process's heap as a whole.
#pragma once

namespace qm {

// Gives the pages that the heap holds free back to the system. The heap keeps freed memory for
// reuse, and each thread that allocated has a heap of its own, so a search's results, once freed,
// would otherwise stay resident; it costs a walk over the free memory, so call it after large
// frees, not often.
void ReturnFreeMemory();

// From now on every heap gives back free memory at its end beyond a megabyte when it is freed.
// Left to itself the threshold grows with the largest block ever freed, and each thread's heap
// keeps that much: a process that starts a pool of threads for each search then grows from
// search to search.
void KeepHeapsSmall();

}  // namespace qm
