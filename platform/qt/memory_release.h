#pragma once

namespace murivane::qt {

// The C library's heap on Linux. A tray program waits for hours between wallpaper changes,
// and what one change needed (a picture decoded, its file read back) must not stay with it;
// within the change, a buffer freed is best used again for the next one, whose fresh pages
// would cost more than the copy into them.

// Blocks of picture size are mapped on their own and given back the moment they are freed.
// glibc's threshold for that otherwise slides up to the largest block freed so far, after
// which such blocks stay in the heap. Called once, at start-up.
void returnLargeBlocksWhenFreed();

// While one lives (a timer's tick), freed blocks of every size stay in the heap to be used
// again; when the outermost one ends, what the work freed goes back to the system.
class HeapReuseScope {
 public:
  HeapReuseScope();
  ~HeapReuseScope();
  HeapReuseScope(const HeapReuseScope&) = delete;
  HeapReuseScope& operator=(const HeapReuseScope&) = delete;
};

}  // namespace murivane::qt
