#pragma once

#include <windows.h>

#include "platform/message_box.h"

namespace murivane::win32 {

// The system's flags for a request: its buttons (OK the default), its icon.
UINT messageBoxFlags(const MessageBoxRequest& request);

// A message box owned by the program's active window, which takes no input meanwhile; with no
// active window (the program in the tray) every window of the program waits for it.
MessageResult showMessageBox(const MessageBoxRequest& request);

}  // namespace murivane::win32
