#pragma once

#include "platform/design.h"

namespace murivane {

// The viewer window `Form3` as designed: a black tool window with the two picture controls
// on the same place, Image1 for bitmaps and Gif for animated GIF pictures.
WindowDesign viewerWindowDesign();

}  // namespace murivane
