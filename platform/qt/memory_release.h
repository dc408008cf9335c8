#pragma once

namespace murivane::qt {

// The C library's heap on Linux. A tray program waits for hours between wallpaper changes,
// and what one change needed (a picture, its file read back) must not stay with it.

// Blocks of picture size are mapped on their own and given back the moment they are freed.
// glibc's threshold for that otherwise slides up to the largest block freed so far, after
// which such blocks stay in the heap. Called once, at start-up.
void returnLargeBlocksWhenFreed();

// Gives the heap's free pages back to the system.
void releaseFreedMemory();

}  // namespace murivane::qt
