#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "platform/win32/message_target.h"

namespace murivane::win32 {

// The program's taskbar button: a window of class "MurivaneApplication" without a size,
// captioned with the application's title, that owns the main window. It is shown while some
// window of the program is, so that hiding the last one removes the button. Activated from the
// taskbar, it hands the activation on to the window that takes input; closed from there, it
// closes the main window. Minimised, it stands for the whole program until it is restored.
class ApplicationWindow : private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneApplication";

  ApplicationWindow(HICON icon, HICON smallIcon);

  HWND hwnd() const { return window_.get(); }
  void setTitle(std::string_view title);
  void setShown(bool shown);

  // The window to activate in its place, or null.
  std::function<HWND()> activationTarget;
  std::function<void()> onClose;
  std::function<void()> onRestore;

 private:
  static constexpr UINT kHandOnActivation = WM_APP + 1;
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  WindowHandle window_;
};

}  // namespace murivane::win32
