#pragma once

#include <vector>

#include "core/bitmap.h"

namespace murivane {

// A strip of square frames laid left to right, as the animated glyph images show them: frame
// n is the square at columns n * height to n * height + height - 1. Pixels of the key colour,
// the colour of the strip's bottom-left pixel, are see-through.
struct GlyphStrip {
  std::vector<Bitmap> glyphs;
  Rgb key;
};

// Cuts a strip of 8 or 24 bits into its width / height frames (each keeps the palette).
GlyphStrip cutGlyphStrip(const Bitmap& strip);

}  // namespace murivane
