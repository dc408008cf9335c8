#pragma once

#include "platform/message_box.h"

namespace murivane::qt {

// A modal message box as the request describes it; returns the user's answer.
MessageResult showMessageBox(const MessageBoxRequest& request);

}  // namespace murivane::qt
