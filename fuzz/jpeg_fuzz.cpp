// Any bytes given to the JPEG decoder give a bitmap (and its BMP header) or a JpegError.
#include <cstddef>
#include <cstdint>

#include "imaging/bmp_writer.h"
#include "imaging/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  // A small picture bound keeps each run fast; the bound itself is tested elsewhere.
  for (bool eightBitMode : {false, true}) {
    try {
      Bitmap bitmap =
          decodeJpeg({data, size}, {.eightBitMode = eightBitMode, .maxPixels = 1 << 22});
      bitmapFileHeader(bitmap);
    } catch (const JpegError&) {
    }
  }
  return 0;
}
