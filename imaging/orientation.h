#pragma once

#include "core/bitmap.h"
#include "imaging/exif_orientation.h"

namespace murivane {

// The picture shown the right way up for its orientation (see Orientation): 2 to 4 keep its
// size, 5 to 8 swap width and height. Works on 8- and 24-bit bitmaps, the palette kept; any
// other bitmap, and orientation 1, comes back as it is.
Bitmap oriented(Bitmap picture, Orientation orientation);

}  // namespace murivane
