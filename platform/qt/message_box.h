#pragma once

#include <QWidget>

#include "platform/message_box.h"

namespace murivane::qt {

// A modal message box as the request describes it; returns the user's answer.
MessageResult showMessageBox(const MessageBoxRequest& request);

// Brings the open message box (the innermost) to the front with the focus, kept over `over`
// from now on when one is given; the focus goes back to `over` when the box is answered.
// False when no box is open.
bool bringMessageBoxForward(QWidget* over = nullptr);

}  // namespace murivane::qt
