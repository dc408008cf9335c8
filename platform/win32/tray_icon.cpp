#include "platform/win32/tray_icon.h"

#include <cstring>
#include <string>
#include <utility>

#include <windowsx.h>

#include "platform/win32/ansi_text.h"
#include "platform/win32/tray_menu.h"

namespace murivane::win32 {

Win32TrayIcon::Win32TrayIcon(HICON icon, std::function<void(bool missing)> missingChanged)
    : taskbarCreated_(RegisterWindowMessageA("TaskbarCreated")),
      missingChanged_(std::move(missingChanged)) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, "", WS_POPUP, 0, {0, 0, 0, 0}, nullptr));
  // The layout that carries the version: the fourth one reports the menu key as well as the
  // mouse, and where on the screen the icon is.
  data_.cbSize = NOTIFYICONDATAA_V3_SIZE;
  data_.hWnd = window_.get();
  data_.uID = kIconId;
  data_.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
  data_.uCallbackMessage = kCallbackMessage;
  data_.hIcon = icon;
}

Win32TrayIcon::~Win32TrayIcon() {
  setVisible(false);
}

void Win32TrayIcon::add() {
  // A shell that timed out may have taken the icon all the same: then it can be modified.
  if (!Shell_NotifyIconA(NIM_ADD, &data_) && !Shell_NotifyIconA(NIM_MODIFY, &data_)) {
    SetTimer(window_.get(), kRetryTimer, kRetryMs, nullptr);
    setMissing(true);
    return;
  }
  KillTimer(window_.get(), kRetryTimer);
  data_.uVersion = NOTIFYICON_VERSION_4;
  Shell_NotifyIconA(NIM_SETVERSION, &data_);
  setMissing(false);
}

void Win32TrayIcon::setMissing(bool missing) {
  if (missing == missing_) return;
  missing_ = missing;
  if (missingChanged_) missingChanged_(missing);
}

void Win32TrayIcon::setVisible(bool visible) {
  if (visible == shown_) return;
  shown_ = visible;
  if (visible) {
    add();
    return;
  }
  KillTimer(window_.get(), kRetryTimer);
  Shell_NotifyIconA(NIM_DELETE, &data_);
  setMissing(false);
}

void Win32TrayIcon::setTooltip(std::string_view text) {
  const std::string_view shown = wholeCharacters(text, kMaxTooltipBytes);
  std::memset(data_.szTip, 0, sizeof data_.szTip);
  std::memcpy(data_.szTip, shown.data(), shown.size());
  SetWindowTextA(window_.get(), data_.szTip);
  if (shown_) Shell_NotifyIconA(NIM_MODIFY, &data_);
}

void Win32TrayIcon::openMenu(POINT at) {
  if (menu_.empty()) return;
  // The menu shown is a copy: the logic may set another one from its choice.
  PopupMenu shown(menu_);
  if (const std::optional<int> id = shown.track(window_.get(), at); id && onMenuChoice)
    onMenuChoice(*id);
}

LRESULT Win32TrayIcon::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage) {
    // A shell that took the version request lays the message out as for the fourth version
    // (the icon's ID in lParam's high word); one that has not (yet) sends the mouse messages
    // alone, and no context-menu event.
    const bool fourthVersion = HIWORD(lParam) == kIconId;
    switch (LOWORD(lParam)) {
      case WM_LBUTTONUP:
      case NIN_KEYSELECT:
        if (onClick) onClick();
        break;
      case WM_CONTEXTMENU:
        openMenu({GET_X_LPARAM(wParam), GET_Y_LPARAM(wParam)});
        break;
      case WM_RBUTTONUP:
        if (!fourthVersion) {
          POINT at{};
          GetCursorPos(&at);
          openMenu(at);
        }
        break;
    }
    return 0;
  }
  if (message == taskbarCreated_ || (message == WM_TIMER && wParam == kRetryTimer)) {
    if (shown_) add();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
