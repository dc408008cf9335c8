// Arbitrary bytes as a BMP file: a bitmap whose every pixel can be read, or a BmpError.
// Anything else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>

#include "imaging/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  try {
    // A small picture bound keeps each run fast; the bound itself is tested elsewhere.
    const Bitmap bitmap = decodeBmp({data, size}, 1 << 20);
    unsigned sum = 0;
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
      for (std::int32_t x = 0; x < bitmap.width(); ++x) sum += bitmap.pixel(x, y).red;
    static_cast<void>(sum);
  } catch (const BmpError&) {
  }
  return 0;
}
