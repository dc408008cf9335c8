#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "platform/win32/application_window.h"

namespace murivane::win32 {

class Win32Window;

// The program's top-level windows, its taskbar button and the message loop they share: every
// loop (the main one, and each modal showing's) runs messages through here, so that the keys
// that move the focus work in every window.
class WindowRegistry {
 public:
  WindowRegistry(HICON icon, HICON smallIcon);

  ApplicationWindow& application() { return application_; }
  void add(Win32Window& window) { windows_.push_back(&window); }
  void remove(Win32Window& window);
  // The first window created: closing it ends the program.
  Win32Window* main() const { return windows_.empty() ? nullptr : windows_.front(); }

  // Disables every other window of the program that takes input now; returns those, to be
  // enabled again when the modal showing ends.
  std::vector<HWND> disableAllBut(const Win32Window& modal) const;
  // A window was shown or hidden: the taskbar button is there while any window is.
  void visibilityChanged();
  // Minimising any window minimises the program to its taskbar button, as the system's owned
  // windows take their owner along: the shown windows hide until the button is restored (or
  // a window is shown), then come back as they were.
  void minimise();
  void restore();
  // A window hidden or gone meanwhile does not come back.
  void forget(HWND window);

  // While the tray icon is wanted but the shell has not taken it, hiding the main window
  // waits: hidden then, the program could not be reached. The hiding happens once the icon
  // is there, unless the window is shown again first.
  void setTrayIconMissing(bool missing);
  // True when the main window's hiding is to wait (and is now held back).
  bool holdBackHiding();
  void cancelHeldBackHiding() { hidingHeldBack_ = false; }

  // Runs messages until `done` says so (true) or the program is asked to quit (false; the quit
  // stays posted for the loops further out).
  bool runUntil(const std::function<bool()>& done) const;

 private:
  void dispatch(MSG& message) const;
  // The window that takes input: the last shown one that is enabled (a modal one over the
  // windows it disabled), or the report open over one.
  HWND takingInput() const;

  ApplicationWindow application_;
  std::vector<Win32Window*> windows_;
  std::vector<HWND> minimised_;
  bool trayIconMissing_ = false;
  bool hidingHeldBack_ = false;
};

}  // namespace murivane::win32
