#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace murivane::win32 {

class Win32Window;

// The program's top-level windows and the message loop they share: every loop (the main
// one, and each modal showing's) runs messages through here, so that the keys that move the
// focus work in every window.
class WindowRegistry {
 public:
  void add(Win32Window& window) { windows_.push_back(&window); }
  void remove(Win32Window& window);
  // The first window created: closing it ends the program.
  Win32Window* main() const { return windows_.empty() ? nullptr : windows_.front(); }

  // Disables every other window of the program that takes input now; returns those, to be
  // enabled again when the modal showing ends.
  std::vector<HWND> disableAllBut(const Win32Window& modal) const;

  // Runs messages until `done` says so (true) or the program is asked to quit (false; the quit
  // stays posted for the loops further out).
  bool runUntil(const std::function<bool()>& done) const;

 private:
  void dispatch(MSG& message) const;

  std::vector<Win32Window*> windows_;
};

}  // namespace murivane::win32
