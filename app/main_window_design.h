#pragma once

#include "platform/design.h"

namespace murivane {

// The main window `Form1` as designed: caption, size and every visible control.
WindowDesign mainWindowDesign();

}  // namespace murivane
