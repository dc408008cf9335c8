#include "platform/win32/window_registry.h"

#include <algorithm>

#include "platform/win32/win32_window.h"

namespace murivane::win32 {

void WindowRegistry::remove(Win32Window& window) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &window), windows_.end());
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

bool WindowRegistry::runUntil(const std::function<bool()>& done) const {
  MSG message;
  while (!done()) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      PostQuitMessage(got == 0 ? static_cast<int>(message.wParam) : 0);
      return false;
    }
    dispatch(message);
  }
  return true;
}

void WindowRegistry::dispatch(MSG& message) const {
  if (message.message == WM_KEYDOWN) {
    const HWND root = GetAncestor(message.hwnd, GA_ROOT);
    for (Win32Window* window : windows_)
      if (window->hwnd() == root && window->handleDialogKey(message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

}  // namespace murivane::win32
