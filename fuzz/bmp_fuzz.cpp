// Arbitrary bytes as a BMP file: a bitmap whose every pixel can be read, or a BmpError; and the
// same through the rows the X root window reads in place, which must lie inside the file or the
// decoded copy. Anything else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/bmp_reader.h"

namespace {
// Where the sums go, so that no read of a pixel is optimised away.
volatile unsigned sink = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  // A small picture bound keeps each run fast; the bound itself is tested elsewhere.
  constexpr std::int64_t kBound = 1 << 20;
  try {
    const Bitmap bitmap = decodeBmp({data, size}, kBound);
    unsigned sum = 0;
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
      for (std::int32_t x = 0; x < bitmap.width(); ++x) sum += bitmap.pixel(x, y).red;
    sink = sum;
  } catch (const BmpError&) {
  }
  try {
    std::vector<std::uint8_t> file(data, data + size);
    Bitmap decoded;
    const BitmapRows rows = readBmpRows(file, decoded, kBound);
    const std::size_t stride = Bitmap::strideFor(rows.width, rows.bitsPerPixel);
    if (rows.bits.size() != stride * static_cast<std::size_t>(rows.height) ||
        (rows.bitsPerPixel <= 8 && rows.palette.size() != std::size_t{1} << rows.bitsPerPixel))
      std::abort();
    unsigned sum = 0;
    for (std::uint8_t byte : rows.bits) sum += byte;
    sink = sum;
  } catch (const BmpError&) {
  }
  return 0;
}
