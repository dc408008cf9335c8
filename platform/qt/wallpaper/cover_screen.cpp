#include "platform/qt/wallpaper/cover_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {
namespace {

struct ImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using Image = std::unique_ptr<pixman_image_t, ImageUnref>;

// Bitmaps keep the leftmost pixel in the high bits of a byte; pixman on a little-endian host
// reads it from the low bits.
void toPixmanPixelOrder(BitmapRows& picture) {
  if (picture.bitsPerPixel > 4) return;
  std::array<std::uint8_t, 256> turned{};
  for (int b = 0; b < 256; ++b) {
    int t = 0;
    if (picture.bitsPerPixel == 4) {
      t = (b << 4 | b >> 4) & 0xFF;
    } else {
      for (int bit = 0; bit < 8; ++bit) t |= (b >> bit & 1) << (7 - bit);
    }
    turned[b] = static_cast<std::uint8_t>(t);
  }
  for (std::uint8_t& byte : picture.bits) byte = turned[byte];
}

pixman_format_code_t sourceFormat(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1:
      return PIXMAN_g1;  // grey formats read their colours from the index table too
    case 4:
      return PIXMAN_c4;
    case 8:
      return PIXMAN_c8;
    default:
      return PIXMAN_r8g8b8;  // blue, green, red in memory, as bitmaps keep them
  }
}

}  // namespace

void coverScreen(BitmapRows& picture, pixman_image_t* screen) {
  static_assert(std::endian::native == std::endian::little, "pixel orders assume little-endian");
  toPixmanPixelOrder(picture);
  const auto stride = static_cast<int>(Bitmap::strideFor(picture.width, picture.bitsPerPixel));
  // Rows are stored bottom-up: pixman starts at the top row and steps back.
  auto* top = picture.bits.data() + static_cast<std::size_t>(stride) * (picture.height - 1);
  Image source(pixman_image_create_bits(sourceFormat(picture.bitsPerPixel), picture.width,
                                        picture.height, reinterpret_cast<std::uint32_t*>(top),
                                        -stride));
  if (!source) failWallpaper("the picture cannot be scaled");
  pixman_indexed_t palette{};
  if (picture.bitsPerPixel <= 8) {
    palette.color = true;
    for (std::size_t i = 0; i < picture.palette.size() && i < 256; ++i) {
      const Rgb c = picture.palette[i];
      palette.rgba[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | c.green << 8 | c.blue;
    }
    pixman_image_set_indexed(source.get(), &palette);
  }

  const int width = pixman_image_get_width(screen), height = pixman_image_get_height(screen);
  if (picture.width != width || picture.height != height) {
    const double scale = std::max(static_cast<double>(width) / picture.width,
                                  static_cast<double>(height) / picture.height);
    // What the cover scaling puts beyond the screen is split evenly between the two sides.
    const double left = (picture.width * scale - width) / 2;
    const double top = (picture.height * scale - height) / 2;
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / scale),
                                pixman_double_to_fixed(1 / scale));
    transform.matrix[0][2] = pixman_double_to_fixed(left / scale);
    transform.matrix[1][2] = pixman_double_to_fixed(top / scale);
    pixman_image_set_transform(source.get(), &transform);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
  }
  pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, screen, 0, 0, 0, 0, 0, 0, width,
                           height);
}

}  // namespace murivane::qt
