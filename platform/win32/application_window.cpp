/*
 * Runs the window that stands for the program on the taskbar, turning system messages into the
 * owner's callbacks. Activation takes two steps: WM_ACTIVATE posts a private message, whose
 * handler asks activationTarget where the foreground should go. Close and restore requests call
 * onClose and onRestore. An unset callback is skipped.
 */
#include "platform/win32/application_window.h"

#include <string>

namespace murivane::win32 {

ApplicationWindow::ApplicationWindow(HICON icon, HICON smallIcon) {
  registerClass(kClassName, 0, icon, smallIcon);
  window_.reset(createWindow(this, kClassName, "",
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {0, 0, 0, 0},
                             nullptr));
}

void ApplicationWindow::setTitle(std::string_view title) {
  SetWindowTextA(hwnd(), std::string(title).c_str());
}

void ApplicationWindow::setShown(bool shown) {
  if (shown == (IsWindowVisible(hwnd()) != FALSE)) return;
  ShowWindow(hwnd(), shown ? SW_SHOWNA : SW_HIDE);
}

LRESULT ApplicationWindow::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // Handed on once this activation has been dealt with.
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageA(hwnd, kHandOnActivation, 0, 0);
      return 0;
    case kHandOnActivation:
      // The activation may have moved elsewhere while the message was queued; then nothing is
      // taken from the window that has it.
      if (GetActiveWindow() == hwnd && activationTarget)
        if (HWND target = activationTarget()) SetForegroundWindow(target);
      return 0;
    case WM_CLOSE:
      if (onClose) onClose();
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off.
      if ((wParam & 0xFFF0) == SC_RESTORE) {
        const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
        if (onRestore) onRestore();
        return result;
      }
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
