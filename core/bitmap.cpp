/*
 * Builds pictures of a checked size and reads single pixels as colours. Both constructors share
 * the checks and the allocation in the Unfilled one. pixel() takes the colour straight from the
 * row at 24 bits and through the palette below that.
 */
#include "core/bitmap.h"

#include <algorithm>
#include <string>

#include "core/error.h"

namespace murivane {

Bitmap::Bitmap(std::int32_t width, std::int32_t height, int bitsPerPixel)
    : Bitmap(width, height, bitsPerPixel, Unfilled{}) {
  // The allocator leaves resized bytes unset, so zeroing needs its own step.
  std::fill(bits_.begin(), bits_.end(), std::uint8_t{0});
}

Bitmap::Bitmap(std::int32_t width, std::int32_t height, int bitsPerPixel, Unfilled)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel) {
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
    throw Error("Unsupported bit count " + std::to_string(bitsPerPixel));
  if (width < 0 || height < 0 || std::int64_t{width} * height > kMaxPixels)
    throw Error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels");
  // A picture with one side of 0 becomes 0 x 0.
  if (empty()) {
    width_ = height_ = 0;
    return;
  }
  bits_.resize(stride() * static_cast<std::size_t>(height));
}

Rgb Bitmap::pixel(std::int32_t x, std::int32_t y) const {
  auto r = row(y);
  switch (bitsPerPixel_) {
    case 24:
      return Rgb{r[3 * x + 2], r[3 * x + 1], r[3 * x]};
    case 8:
      return palette_.at(r[x]);
    case 4:
      return palette_.at(x % 2 == 0 ? r[x / 2] >> 4 : r[x / 2] & 0x0F);
    default:
      // Pixel 10 is in byte 1, shifted right by 5. An index beyond the palette makes at() throw.
      return palette_.at((r[x / 8] >> (7 - x % 8)) & 1);
  }
}

}  // namespace murivane
