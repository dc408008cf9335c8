#include "platform/qt/memory_release.h"

#include <malloc.h>

#include <cstddef>

namespace murivane::qt {
namespace {

constexpr int kMapThreshold = 1 << 20;
constexpr int kTrimThreshold = 128 << 10;  // glibc's own default
constexpr int kMapMax = 65536;             // glibc's own default
// Less freed than this is not worth a pass over the heap (a GIF viewer's frame, say).
constexpr std::size_t kWorthReleasing = 1 << 20;

int depth = 0;
std::size_t freeAtStart = 0;

}  // namespace

void returnLargeBlocksWhenFreed() {
  // Set explicitly, the thresholds stay fixed.
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
}

HeapReuseScope::HeapReuseScope() {
  if (depth++ > 0) return;
  freeAtStart = mallinfo2().fordblks;
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

HeapReuseScope::~HeapReuseScope() {
  if (--depth > 0) return;
  mallopt(M_MMAP_MAX, kMapMax);
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  if (mallinfo2().fordblks > freeAtStart + kWorthReleasing) malloc_trim(0);
}

}  // namespace murivane::qt
