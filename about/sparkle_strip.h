#pragma once

#include "imaging/glyph_strip.h"

namespace murivane {

// The About window's sparkle: nine frames of 16 x 16, from the program's embedded artwork.
const GlyphStrip& sparkleStrip();

}  // namespace murivane
