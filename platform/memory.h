// The process's heap as a whole.
#pragma once

namespace qm {

// Gives the pages that the heap holds free back to the system. The heap keeps freed memory for
// reuse, and each thread that allocated has a heap of its own, so a search's results, once freed,
// would otherwise stay resident; it costs a walk over the free memory, so call it after large
// frees, not often.
void ReturnFreeMemory();

}  // namespace qm
