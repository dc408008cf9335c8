#include "imaging/orientation.h"

#include <cstring>

namespace murivane {

Bitmap oriented(Bitmap picture, Orientation orientation) {
  const int bits = picture.bitsPerPixel();
  if (orientation < 2 || orientation > 8 || (bits != 8 && bits != 24) || picture.empty())
    return picture;
  const std::int32_t width = picture.width(), height = picture.height();
  const bool swapped = orientation >= 5;
  Bitmap turned(swapped ? height : width, swapped ? width : height, bits);
  turned.palette() = picture.palette();
  const std::size_t pixel = static_cast<std::size_t>(bits / 8);
  const std::int32_t outWidth = turned.width(), outHeight = turned.height();
  for (std::int32_t y = 0; y < outHeight; ++y) {
    auto out = turned.row(y);
    for (std::int32_t x = 0; x < outWidth; ++x) {
      // Where the shown pixel (x, y) lies in the stored picture.
      std::int32_t sx = x, sy = y;
      switch (orientation) {
        case 2:
          sx = width - 1 - x;
          break;
        case 3:
          sx = width - 1 - x, sy = height - 1 - y;
          break;
        case 4:
          sy = height - 1 - y;
          break;
        case 5:
          sx = y, sy = x;
          break;
        case 6:
          sx = y, sy = height - 1 - x;
          break;
        case 7:
          sx = width - 1 - y, sy = height - 1 - x;
          break;
        default:
          sx = width - 1 - y, sy = x;
          break;  // 8
      }
      std::memcpy(&out[static_cast<std::size_t>(x) * pixel],
                  &picture.row(sy)[static_cast<std::size_t>(sx) * pixel], pixel);
    }
  }
  return turned;
}

}  // namespace murivane
