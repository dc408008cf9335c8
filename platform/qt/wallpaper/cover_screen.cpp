#include "platform/qt/wallpaper/cover_screen.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

// Shrinking by more than this is filtered by averaging; less, bilinear reads cleanly enough.
constexpr double kAveragingBelow = 0.75;
// The widest average taken, in picture pixels: wider costs more time than it shows.
constexpr double kWidestAverage = 16;
constexpr int kSubsampleBits = 2;

bool unscaled(const Placement& p) {
  return p.scaleX == 1 && p.scaleY == 1 && p.left == std::floor(p.left) &&
         p.top == std::floor(p.top);
}

// Per axis: the pixels a screen pixel covers averaged where the picture shrinks, the two
// nearest blended where it grows. One kernel for both kinds keeps Stretch's two axes apart.
void setFilter(pixman_image_t* source, const Placement& p) {
  if (p.scaleX >= kAveragingBelow && p.scaleY >= kAveragingBelow) {
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return;
  }
  auto kernel = [](double scale) {
    return scale < kAveragingBelow ? std::pair{PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX}
                                   : std::pair{PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_IMPULSE};
  };
  auto width = [](double scale) { return std::min(1 / scale, kWidestAverage); };
  const auto [reconstructX, sampleX] = kernel(p.scaleX);
  const auto [reconstructY, sampleY] = kernel(p.scaleY);
  int count = 0;
  pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
      &count, pixman_double_to_fixed(width(p.scaleX)), pixman_double_to_fixed(width(p.scaleY)),
      reconstructX, reconstructY, sampleX, sampleY, kSubsampleBits, kSubsampleBits);
  if (!parameters) failWallpaper("the picture cannot be scaled");
  const bool set = pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters,
                                           count);  // copies them
  free(parameters);
  if (!set) failWallpaper("the picture cannot be scaled");
}

// Draws the placed picture into the screen's rectangle [x0, x1) x [y0, y1) of `band`, whose
// first row is the screen's row `bandTop`. The source holds the picture from column
// `fromColumn` and row `fromRow` (counted from the top) on.
void drawPlaced(pixman_image_t* source, const Placement& p, int fromColumn, int fromRow,
                pixman_image_t* band, int bandTop, int x0, int y0, int x1, int y1) {
  pixman_image_set_repeat(source, p.tiled ? PIXMAN_REPEAT_NORMAL : PIXMAN_REPEAT_PAD);
  if (unscaled(p)) {
    pixman_image_set_transform(source, nullptr);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_composite32(
        PIXMAN_OP_SRC, source, nullptr, band, x0 - static_cast<int>(p.left) - fromColumn,
        y0 - static_cast<int>(p.top) - fromRow, 0, 0, x0, y0 - bandTop, x1 - x0, y1 - y0);
    return;
  }
  pixman_transform_t transform;
  pixman_transform_init_scale(&transform, pixman_double_to_fixed(1 / p.scaleX),
                              pixman_double_to_fixed(1 / p.scaleY));
  transform.matrix[0][2] = pixman_double_to_fixed(-p.left / p.scaleX - fromColumn);
  transform.matrix[1][2] = pixman_double_to_fixed(-p.top / p.scaleY - fromRow);
  pixman_image_set_transform(source, &transform);
  setFilter(source, p);
  pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, band, x0, y0, 0, 0, x0, y0 - bandTop,
                           x1 - x0, y1 - y0);
}

// The source pixels [from, to) that the filter reads for screen pixels [d0, d1) of a picture
// placed at `origin` with `scale`, with pixels to spare on either side.
std::pair<int, int> sourceSpan(int d0, int d1, double origin, double scale, int size) {
  const double reach = std::ceil(std::min(1 / scale, kWidestAverage) / 2) + 2;
  const double from = std::floor((d0 + 0.5 - origin) / scale) - reach;
  const double to = std::floor((d1 - 0.5 - origin) / scale) + 1 + reach;
  return {static_cast<int>(std::clamp(from, 0.0, static_cast<double>(size))),
          static_cast<int>(std::clamp(to, 0.0, static_cast<double>(size)))};
}

// Pixman's fast scaling reads 32-bit pixels: 24-bit rows are widened a few screen rows at a
// time, each time only the part of the picture that those rows read.
void drawWidened(const BitmapRows& picture, const Placement& p, pixman_image_t* band, int bandTop,
                 int x0, int y0, int x1, int y1) {
  constexpr int kWidenedRows = 16;
  const auto [fromColumn, toColumn] = sourceSpan(x0, x1, p.left, p.scaleX, picture.width);
  const int columns = toColumn - fromColumn;
  const std::size_t stride = Bitmap::strideFor(picture.width, 24);
  std::vector<std::uint32_t> widened;
  for (int r0 = y0; r0 < y1; r0 += kWidenedRows) {
    const int r1 = std::min(y1, r0 + kWidenedRows);
    const auto [fromRow, toRow] = sourceSpan(r0, r1, p.top, p.scaleY, picture.height);
    if (columns <= 0 || toRow <= fromRow) continue;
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
    drawPlaced(part.get(), p, fromColumn, fromRow, band, bandTop, x0, r0, x1, r1);
  }
}

ScreenArea intersection(const ScreenArea& a, const ScreenArea& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width);
  const int y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

}  // namespace

Placement placePicture(int pictureWidth, int pictureHeight, const ScreenArea& monitor,
                       WallpaperFit fit) {
  const double across = static_cast<double>(monitor.width) / pictureWidth;
  const double down = static_cast<double>(monitor.height) / pictureHeight;
  Placement p{monitor, static_cast<double>(monitor.x), static_cast<double>(monitor.y)};
  auto centred = [&](double scale) {
    p.scaleX = p.scaleY = scale;
    p.left = p.shown.x + (p.shown.width - pictureWidth * scale) / 2;
    p.top = p.shown.y + (p.shown.height - pictureHeight * scale) / 2;
  };
  switch (fit) {
    case WallpaperFit::Desktop:
    case WallpaperFit::Fill:
      centred(std::max(across, down));
      break;
    case WallpaperFit::Fit: {
      // The bars are whole pixels; the picture's edge pixels reach the half pixel between.
      const double scale = std::min(across, down);
      const int width =
          std::clamp(static_cast<int>(std::lround(pictureWidth * scale)), 1, monitor.width);
      const int height =
          std::clamp(static_cast<int>(std::lround(pictureHeight * scale)), 1, monitor.height);
      p.shown = {monitor.x + (monitor.width - width) / 2, monitor.y + (monitor.height - height) / 2,
                 width, height};
      centred(scale);
      break;
    }
    case WallpaperFit::Stretch:
      p.scaleX = across;
      p.scaleY = down;
      break;
    case WallpaperFit::Center: {
      // Whole pixels, so that the picture is copied as it is.
      const int left = monitor.x + (monitor.width - pictureWidth) / 2;
      const int top = monitor.y + (monitor.height - pictureHeight) / 2;
      p.left = left;
      p.top = top;
      p.shown = intersection(monitor, {left, top, pictureWidth, pictureHeight});
      break;
    }
    case WallpaperFit::Tile:
      p.tiled = true;
      break;
  }
  return p;
}

struct ScreenCover::Source {
  Image image;
  pixman_indexed_t palette{};  // read by pixman for as long as the image lives
};

ScreenCover::ScreenCover(BitmapRows& picture, int screenWidth, int screenHeight,
                         const std::vector<ScreenArea>& monitors, WallpaperFit fit)
    : picture_(picture), width_(screenWidth), height_(screenHeight) {
  static_assert(std::endian::native == std::endian::little, "pixel orders assume little-endian");
  const ScreenArea screen{0, 0, screenWidth, screenHeight};
  for (const ScreenArea& monitor : monitors.empty() ? std::vector{screen} : monitors)
    if (monitor.width > 0 && monitor.height > 0)
      placements_.push_back(placePicture(picture.width, picture.height, monitor, fit));
  background_ = std::none_of(placements_.begin(), placements_.end(), [&](const Placement& p) {
    return intersection(p.shown, screen) == screen;
  });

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
  if (background_) {
    const pixman_color_t black{0, 0, 0, 0xFFFF};
    const pixman_box32_t box{0, 0, width_, rows};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, band, &black, 1, &box);
  }
  for (const Placement& p : placements_) drawPlacement(p, band, top, rows);
}

void ScreenCover::drawPlacement(const Placement& p, pixman_image_t* band, int top, int rows) const {
  const ScreenArea area =
      intersection(intersection(p.shown, {0, 0, width_, height_}), {0, top, width_, rows});
  if (area.width == 0 || area.height == 0) return;
  const int x1 = area.x + area.width, y1 = area.y + area.height;
  if (picture_.bitsPerPixel == 24 && !unscaled(p))
    return drawWidened(picture_, p, band, top, area.x, area.y, x1, y1);
  drawPlaced(source_->image.get(), p, 0, 0, band, top, area.x, area.y, x1, y1);
}

void coverScreen(BitmapRows& picture, pixman_image_t* screen,
                 const std::vector<ScreenArea>& monitors, WallpaperFit fit) {
  const int height = pixman_image_get_height(screen);
  ScreenCover(picture, pixman_image_get_width(screen), height, monitors, fit)
      .draw(screen, 0, height);
}

}  // namespace murivane::qt
