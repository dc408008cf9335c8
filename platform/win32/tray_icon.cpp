#include "platform/win32/tray_icon.h"

#include <cstring>
#include <string>

#include "platform/win32/ansi_text.h"

namespace murivane::win32 {

Win32TrayIcon::Win32TrayIcon(HICON icon)
    : taskbarCreated_(RegisterWindowMessageA("TaskbarCreated")) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, "", WS_POPUP, 0, {0, 0, 0, 0}, nullptr));
  // The first layout of the structure, which every shell takes; its tooltip has 64 bytes.
  data_.cbSize = NOTIFYICONDATAA_V1_SIZE;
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
  // Without a taskbar yet the icon comes when the taskbar announces itself.
  Shell_NotifyIconA(NIM_ADD, &data_);
}

void Win32TrayIcon::setVisible(bool visible) {
  if (visible == shown_) return;
  shown_ = visible;
  if (visible)
    add();
  else
    Shell_NotifyIconA(NIM_DELETE, &data_);
}

void Win32TrayIcon::setTooltip(std::string_view text) {
  const std::string_view shown = wholeCharacters(text, kMaxTooltipBytes);
  std::memset(data_.szTip, 0, sizeof data_.szTip);
  std::memcpy(data_.szTip, shown.data(), shown.size());
  SetWindowTextA(window_.get(), data_.szTip);
  if (shown_) Shell_NotifyIconA(NIM_MODIFY, &data_);
}

LRESULT Win32TrayIcon::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage) {
    const UINT mouse = static_cast<UINT>(lParam);
    if ((mouse == WM_LBUTTONUP || mouse == WM_RBUTTONUP) && onClick) onClick();
    return 0;
  }
  if (message == taskbarCreated_) {
    if (shown_) add();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
