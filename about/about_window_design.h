#pragma once

#include "platform/design.h"

namespace murivane {

// The About window `Form2` as designed: title, credit, the four sparkle places and "OK".
WindowDesign aboutWindowDesign();

}  // namespace murivane
