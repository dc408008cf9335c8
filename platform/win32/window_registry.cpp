/*
 * Keeps the program's windows in creation order and works out from that list which one is main,
 * which takes input and whether the taskbar button shows. Minimising hides windows behind their
 * backs and remembers their handles until restore. The main loop and modal loops share runUntil,
 * which hands each message to dispatch.
 */
#include "platform/win32/window_registry.h"

#include <algorithm>
#include <utility>

#include "platform/win32/message_box.h"
#include "platform/win32/win32_window.h"

namespace murivane::win32 {

// The callbacks capture this, so the registry must stay at one address.
WindowRegistry::WindowRegistry(HICON icon, HICON smallIcon) : application_(icon, smallIcon) {
  application_.activationTarget = [this] { return takingInput(); };
  application_.onClose = [this] {
    // Not while a modal window is open: that one is to be answered first.
    if (Win32Window* first = main(); first && IsWindowEnabled(first->hwnd())) first->close();
  };
  application_.onRestore = [this] { restore(); };
}

void WindowRegistry::remove(Win32Window& window) {
  // Erased first, because forget ends by asking each listed window whether it is visible.
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
  forget(window.hwnd());
}

void WindowRegistry::minimise() {
  if (!minimised_.empty()) return;
  for (const Win32Window* window : windows_) {
    if (!window->visible()) continue;
    minimised_.push_back(window->hwnd());
    // Hidden directly and not through hide, which would drop the handle from minimised_ again.
    ShowWindow(window->hwnd(), SW_HIDE);
  }
  if (!minimised_.empty()) ShowWindow(application_.hwnd(), SW_MINIMIZE);
}

void WindowRegistry::restore() {
  if (IsIconic(application_.hwnd())) ShowWindow(application_.hwnd(), SW_RESTORE);
  if (minimised_.empty()) return;
  // The list is emptied before any window shows, so a nested restore finds nothing to do.
  // SW_SHOWNA leaves activation to the single call below.
  for (HWND window : std::exchange(minimised_, {})) ShowWindow(window, SW_SHOWNA);
  if (HWND target = takingInput()) SetForegroundWindow(target);
}

void WindowRegistry::setTrayIconMissing(bool missing) {
  trayIconMissing_ = missing;
  if (missing || !hidingHeldBack_) return;
  hidingHeldBack_ = false;
  if (Win32Window* first = main()) first->hide();
}

bool WindowRegistry::holdBackHiding() {
  hidingHeldBack_ = trayIconMissing_;
  return hidingHeldBack_;
}

void WindowRegistry::forget(HWND window) {
  minimised_.erase(std::remove(minimised_.begin(), minimised_.end(), window), minimised_.end());
  visibilityChanged();
}

std::vector<HWND> WindowRegistry::disableAllBut(const Win32Window& modal) const {
  std::vector<HWND> disabled;
  for (const Win32Window* window : windows_) {
    if (window == &modal || !IsWindowEnabled(window->hwnd())) continue;
    EnableWindow(window->hwnd(), FALSE);
    disabled.push_back(window->hwnd());
  }
  return disabled;
}

void WindowRegistry::visibilityChanged() {
  // Minimised windows count as shown, or the button needed to restore them would vanish.
  bool anyShown = !minimised_.empty();
  for (const Win32Window* window : windows_) anyShown = anyShown || window->visible();
  application_.setShown(anyShown);
}

HWND WindowRegistry::takingInput() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if ((*it)->visible()) {
      const HWND input = inputWindowFor((*it)->hwnd());
      if (IsWindowEnabled(input)) return input;
    }
  return nullptr;
}

bool WindowRegistry::runUntil(const std::function<bool()>& done) const {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      // GetMessageA has taken the quit message off the queue, so it is posted again with its exit
      // code.
      PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 0);
      return false;
    }
    dispatch(message);
  }
  return true;
}

void WindowRegistry::dispatch(MSG& message) const {
  if (message.message == WM_KEYDOWN) {
    // The message usually names the focused control; its root is the top-level window to ask.
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    for (Win32Window* window : windows_)
      if (window->hwnd() == root && window->handleDialogKey(message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

}  // namespace murivane::win32
