#include "platform/qt/wallpaper/cover_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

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

// How the picture covers the screen: its scale, and how far the scaled picture reaches past the
// screen's left and top edges (what overflows is split evenly between the two sides).
struct Cover {
  double scale, left, top;
};

// Scales `source` into the screen's rows [y0, y1) of `band`, whose first row is the screen's row
// `bandTop`. The source holds the picture from column `fromColumn` and row `fromRow` (counted
// from the top) on.
void drawScaled(pixman_image_t* source, const Cover& c, int fromColumn, int fromRow,
                pixman_image_t* band, int bandTop, int y0, int y1) {
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / c.scale),
                              pixman_double_to_fixed(1 / c.scale));
  transform.matrix[0][2] = pixman_double_to_fixed(c.left / c.scale - fromColumn);
  transform.matrix[1][2] = pixman_double_to_fixed(c.top / c.scale - fromRow);
  pixman_image_set_transform(source, &transform);
  pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, band, 0, y0, 0, 0, 0, y0 - bandTop,
                           pixman_image_get_width(band), y1 - y0);
}

// The source pixels [from, to) that the filter reads for screen pixels [d0, d1), with a pixel
// to spare on either side.
std::pair<int, int> sourceSpan(int d0, int d1, double offset, double scale, int size) {
  const double from = std::floor((d0 + 0.5 + offset) / scale - 0.5) - 1;
  const double to = std::floor((d1 - 0.5 + offset) / scale - 0.5) + 3;
  return {static_cast<int>(std::clamp(from, 0.0, static_cast<double>(size))),
          static_cast<int>(std::clamp(to, 0.0, static_cast<double>(size)))};
}

// Pixman's fast scaling reads 32-bit pixels: 24-bit rows are widened a few screen rows at a
// time, each time only the part of the picture that those rows read.
void coverWidened(const BitmapRows& picture, const Cover& c, pixman_image_t* band, int top,
                  int rows) {
  constexpr int kWidenedRows = 16;
  const int width = pixman_image_get_width(band);
  const auto [fromColumn, toColumn] = sourceSpan(0, width, c.left, c.scale, picture.width);
  const int columns = toColumn - fromColumn;
  const std::size_t stride = Bitmap::strideFor(picture.width, 24);
  std::vector<std::uint32_t> widened;
  for (int y0 = top; y0 < top + rows; y0 += kWidenedRows) {
    const int y1 = std::min(top + rows, y0 + kWidenedRows);
    const auto [fromRow, toRow] = sourceSpan(y0, y1, c.top, c.scale, picture.height);
    widened.resize(static_cast<std::size_t>(columns) * (toRow - fromRow));
    std::uint32_t* out = widened.data();
    for (int y = fromRow; y < toRow; ++y) {
      const std::uint8_t* in = picture.bits.data() +
                               static_cast<std::size_t>(picture.height - 1 - y) * stride +
                               std::size_t{3} * fromColumn;
      for (int x = 0; x < columns; ++x, in += 3)
        *out++ = 0xFF000000u | in[2] << 16 | in[1] << 8 | in[0];
    }
    Image part(pixman_image_create_bits(PIXMAN_x8r8g8b8, columns, toRow - fromRow, widened.data(),
                                        columns * 4));
    if (!part) failWallpaper("the picture cannot be scaled");
    drawScaled(part.get(), c, fromColumn, fromRow, band, top, y0, y1);
  }
}

}  // namespace

struct ScreenCover::Source {
  Image image;
  pixman_indexed_t palette{};  // read by pixman for as long as the image lives
};

ScreenCover::ScreenCover(BitmapRows& picture, int screenWidth, int screenHeight)
    : picture_(picture),
      width_(screenWidth),
      scaled_(picture.width != screenWidth || picture.height != screenHeight),
      scale_(std::max(static_cast<double>(screenWidth) / picture.width,
                      static_cast<double>(screenHeight) / picture.height)),
      overflowLeft_((picture.width * scale_ - screenWidth) / 2),
      overflowTop_((picture.height * scale_ - screenHeight) / 2) {
  static_assert(std::endian::native == std::endian::little, "pixel orders assume little-endian");
  if (scaled_ && picture.bitsPerPixel == 24) return;

  toPixmanPixelOrder(picture);
  const auto stride = static_cast<int>(Bitmap::strideFor(picture.width, picture.bitsPerPixel));
  // Rows are stored bottom-up: pixman starts at the top row and steps back.
  auto* top = picture.bits.data() + static_cast<std::size_t>(stride) * (picture.height - 1);
  source_ = std::make_unique<Source>();
  source_->image.reset(pixman_image_create_bits(sourceFormat(picture.bitsPerPixel), picture.width,
                                                picture.height,
                                                reinterpret_cast<std::uint32_t*>(top), -stride));
  if (!source_->image) failWallpaper("the picture cannot be scaled");
  if (picture.bitsPerPixel <= 8) {
    source_->palette.color = true;
    for (std::size_t i = 0; i < picture.palette.size() && i < 256; ++i) {
      const Rgb c = picture.palette[i];
      source_->palette.rgba[i] = 0xFF000000u | std::uint32_t{c.red} << 16 | c.green << 8 | c.blue;
    }
    pixman_image_set_indexed(source_->image.get(), &source_->palette);
  }
}

ScreenCover::~ScreenCover() = default;

void ScreenCover::draw(pixman_image_t* band, int top, int rows) const {
  const Cover cover{scale_, overflowLeft_, overflowTop_};
  if (!source_) return coverWidened(picture_, cover, band, top, rows);
  if (scaled_) return drawScaled(source_->image.get(), cover, 0, 0, band, top, top, top + rows);
  pixman_image_composite32(PIXMAN_OP_SRC, source_->image.get(), nullptr, band, 0, top, 0, 0, 0, 0,
                           width_, rows);
}

void coverScreen(BitmapRows& picture, pixman_image_t* screen) {
  const int height = pixman_image_get_height(screen);
  ScreenCover(picture, pixman_image_get_width(screen), height).draw(screen, 0, height);
}

}  // namespace murivane::qt
