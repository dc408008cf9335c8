/*
 * Checks toImage against tiny bitmaps built in memory. paletteBitmap packs indexed pixels by hand,
 * and the parameterised test compares each image pixel with Bitmap::pixel at 1, 4 and 8 bits. The
 * other tests write raw row bytes, or none for the empty bitmap, and expect fixed results.
 */
#include <gtest/gtest.h>

#include "platform/qt/bitmap_image.h"

namespace murivane::qt {
namespace {

// A 3 x 2 bitmap whose pixel (x, y) takes palette entry `index(x, y)`.
Bitmap paletteBitmap(int bits) {
  Bitmap bitmap(3, 2, bits);
  bitmap.palette() = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  auto put = [&](int x, int y, int value) {
    const int perByte = 8 / bits;
    // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0; at 1
    // bit, x = 2 shifts by 5. The OR below needs rows that start at zero.
    const int shift = 8 - bits * (x % perByte + 1);
    bitmap.row(y)[x / perByte] |= static_cast<std::uint8_t>(value << shift);
  };
  // One bit holds only entries 0 and 1, so the third colour appears at 4 and 8 bits alone.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) put(x, y, bits == 1 ? (x + y) % 2 : (x + y) % 3);
  return bitmap;
}

class PaletteImageTest : public ::testing::TestWithParam<int> {};

TEST_P(PaletteImageTest, EveryPixelKeepsItsColourTopRowFirst) {
  const Bitmap bitmap = paletteBitmap(GetParam());
  const QImage image = toImage(bitmap);
  ASSERT_EQ(image.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const Rgb want = bitmap.pixel(x, y);
      EXPECT_EQ(image.pixel(x, y), qRgb(want.red, want.green, want.blue)) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(BitCounts, PaletteImageTest, ::testing::Values(1, 4, 8));

TEST(BitmapImageTest, TrueColourRowsAreBottomUpBlueGreenRed) {
  Bitmap bitmap(2, 2, 24);
  auto top = bitmap.row(0);
  top[0] = 10, top[1] = 20, top[2] = 30;  // B, G, R of (0, 0)
  bitmap.row(1)[3 + 2] = 200;             // red of (1, 1)
  const QImage image = toImage(bitmap);
  EXPECT_EQ(image.pixel(0, 0), qRgb(30, 20, 10));
  EXPECT_EQ(image.pixel(1, 1), qRgb(200, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

TEST(BitmapImageTest, IndexesPastThePaletteShowBlack) {
  Bitmap bitmap(1, 1, 8);
  bitmap.palette() = {{255, 255, 255}};
  bitmap.row(0)[0] = 200;
  EXPECT_EQ(toImage(bitmap).pixel(0, 0), qRgb(0, 0, 0));
}

TEST(BitmapImageTest, EmptyBitmapGivesANullImage) {
  EXPECT_TRUE(toImage(Bitmap()).isNull());
}

}  // namespace
}  // namespace murivane::qt
