// Any bytes given to the PNG decoder give a bitmap (and its BMP header) or a PngError; an
// allocation past the small bound below would show as a sanitizer report.
#include <cstddef>
#include <cstdint>

#include "imaging/bmp_writer.h"
#include "imaging/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  // A small picture bound keeps each run fast; the bound itself is tested elsewhere.
  try {
    bitmapFileHeader(decodePng({data, size}, 1 << 22));
  } catch (const PngError&) {
  }
  return 0;
}
