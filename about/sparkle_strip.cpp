/*
 * Decodes and cuts the embedded bitmap on the first call; later calls share that strip.
 */
#include "about/sparkle_strip.h"

#include "artwork/artwork.h"
#include "imaging/bmp_reader.h"

namespace murivane {

const GlyphStrip& sparkleStrip() {
  static const GlyphStrip strip = cutGlyphStrip(decodeBmp(artwork::sparkleStripBmp()));
  return strip;
}

}  // namespace murivane
