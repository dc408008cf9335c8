#pragma once

#include <windows.h>

#include "platform/message_box.h"

namespace murivane::win32 {

// The system's flags for a request: its buttons (OK the default), its icon.
UINT messageBoxFlags(const MessageBoxRequest& request);

// A message box owned by the program's active window, else by the main window, shown or
// hidden: the owner takes no input meanwhile, the box stays above it and shares its taskbar
// button, and the owner has the focus again when the box closes.
MessageResult showMessageBox(const MessageBoxRequest& request);

// Brings the open message box (the one the main window's input goes to) to the front; false
// when none is open.
bool bringMessageBoxForward();

// The main window, the owner of last resort; null when there is none (any more).
void setMainWindow(HWND window);
// The window that takes the input meant for `window`: the shown box or window it owns that
// keeps it disabled, else the window itself.
HWND inputWindowFor(HWND window);

}  // namespace murivane::win32
