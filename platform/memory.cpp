#include "platform/memory.h"

#include <cstdlib>  // defines __GLIBC__ for the tests below
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qm {

void ReturnFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

void KeepHeapsSmall() {
#if defined(__GLIBC__)
  mallopt(M_TRIM_THRESHOLD, 1 << 20);
#endif
}

}  // namespace qm
