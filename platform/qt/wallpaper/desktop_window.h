#pragma once

#include <optional>

#include "platform/qt/wallpaper/desktop_choice.h"

namespace murivane::qt {

// The desktop whose file manager draws the desktop in a window over the X root window of the
// display named by DISPLAY: pcmanfm (LXDE) or pcmanfm-qt (LXQt), found by the WM_CLASS of a
// window of the desktop type, in a session that does not announce itself. None where no such
// window is shown or no display can be opened.
std::optional<Desktop> fileManagerDrawingTheDesktop();

}  // namespace murivane::qt
