#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>

#include "platform/tray_icon.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// The program's icon in the taskbar's notification area. It belongs to a hidden window of
// class "MurivaneTrayIcon" whose window text is the tooltip as shown. The shell reports what
// happens on the icon to that window with kCallbackMessage, in the layout of the icon's fourth
// version (lParam's low word the event, wParam the icon's point on the screen): the left
// button released there (or the icon chosen with the keyboard) is the click, and the shell's
// context-menu event, for the right button or the menu key, opens the menu. When the taskbar
// starts again (after a crash of the shell, say) the icon is put back. A shell that fails to
// take the icon (busy at log-on, it times out) is asked again every kRetryMs until it does;
// `missingChanged` hears whether an icon that is wanted is missing from the tray.
class Win32TrayIcon : public TrayIcon, private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneTrayIcon";
  static constexpr UINT kCallbackMessage = WM_APP + 2;
  static constexpr UINT kIconId = 1;
  // The tooltip's room in the notification area's first layout (63 bytes and the
  // terminator), kept for every shell.
  static constexpr std::size_t kMaxTooltipBytes = 63;

  static constexpr UINT kRetryMs = 1000;

  Win32TrayIcon(HICON icon, std::function<void(bool missing)> missingChanged);
  ~Win32TrayIcon() override;

  void setVisible(bool visible) override;
  void setTooltip(std::string_view text) override;
  void setMenu(const Menu& menu) override { menu_ = menu; }

 private:
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void add();
  void setMissing(bool missing);
  void openMenu(POINT at);

  static constexpr UINT_PTR kRetryTimer = 1;

  UINT taskbarCreated_;
  NOTIFYICONDATAA data_{};
  bool shown_ = false;
  bool missing_ = false;
  std::function<void(bool)> missingChanged_;
  Menu menu_;
  WindowHandle window_;
};

}  // namespace murivane::win32
