#include "platform/qt/memory_release.h"

#include <malloc.h>

namespace murivane::qt {

void returnLargeBlocksWhenFreed() {
  // Set explicitly, the threshold stays fixed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

void releaseFreedMemory() {
  malloc_trim(0);
}

}  // namespace murivane::qt
