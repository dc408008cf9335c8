/*
 * Copies each square of a strip, row by row, into its own bitmap.
 */
#include "imaging/glyph_strip.h"

#include <algorithm>

#include "core/error.h"

namespace murivane {

GlyphStrip cutGlyphStrip(const Bitmap& strip) {
  const int bits = strip.bitsPerPixel();
  // Whole-byte pixels let each frame's row be cut as a byte range.
  if ((bits != 8 && bits != 24) || strip.empty())
    throw Error("A glyph strip needs 8 or 24 bits per pixel");
  const std::int32_t side = strip.height();
  const std::size_t bytesPerPixel = bits / 8;
  GlyphStrip cut{{}, strip.pixel(0, side - 1)};
  // Leftover columns are dropped: 50 x 16 gives three glyphs.
  for (std::int32_t n = 0; n < strip.width() / side; ++n) {
    Bitmap glyph(side, side, bits);
    glyph.palette() = strip.palette();
    for (std::int32_t y = 0; y < side; ++y) {
      // With side 16 at 24 bits, frame 2 starts at byte 96.
      auto from = strip.row(y).subspan(n * side * bytesPerPixel, side * bytesPerPixel);
      std::copy(from.begin(), from.end(), glyph.row(y).begin());
    }
    cut.glyphs.push_back(std::move(glyph));
  }
  return cut;
}

}  // namespace murivane
