#pragma once

#include <pixman.h>

#include "imaging/bmp_reader.h"

namespace murivane::qt {

// Draws the picture into `screen` (an image of the screen's size, in any format pixman writes)
// scaled to cover it keeping its proportions, centred, what overflows cropped; bilinear, with
// the edge pixels extended rather than faded. A picture of the screen's own size is copied
// unscaled, row by row. Pixman reads the rows where they are: 1- and 4-bit rows are turned in
// place to its pixel order, so the picture's rows are changed.
void coverScreen(BitmapRows& picture, pixman_image_t* screen);

}  // namespace murivane::qt
