#pragma once

#include <vector>

#include "platform/qt/wallpaper/cover_screen.h"

struct _XDisplay;

namespace murivane::qt {

// The monitors of the X screen, in root window coordinates: RandR 1.5's monitors, or
// Xinerama's heads where RandR lists one monitor (or none) and Xinerama more (a nested or
// older server). Empty when neither extension lists any: the whole root is then one.
std::vector<ScreenArea> xMonitors(_XDisplay* display, int screen);

}  // namespace murivane::qt
