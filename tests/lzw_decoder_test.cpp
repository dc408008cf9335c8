#include "imaging/lzw_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/bitmap.h"
#include "imaging/graphic_error.h"
#include "support/gif_bytes.h"

namespace murivane {
namespace {

using testing::Bytes;
using testing::lzwLiteral;

// Decodes into a zero-filled bitmap of the raster's size and bit count.
struct Decoded {
  Bitmap bitmap;
  bool damaged = false;
};
Decoded decode(const Bytes& encoded, LzwRaster raster) {
  Decoded d{Bitmap(raster.width, raster.height, raster.bitsPerPixel)};
  d.damaged = DecodeLzw(encoded, raster, d.bitmap.bits());
  return d;
}

std::string failureOf(const Bytes& encoded, LzwRaster raster) {
  try {
    decode(encoded, raster);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

TEST(LzwDecoder, CodeSizeMustBeTwoToNine) {
  const Bytes pixels(4, 1);
  for (int size : {1, 10, 0, 255}) {
    Bytes raster = lzwLiteral(4, pixels);
    raster[0] = static_cast<std::uint8_t>(size);
    EXPECT_EQ(failureOf(raster, {2, 2, 8, false}), "GIF code size not in range 2 to 9") << size;
  }
  for (int size : {2, 9})
    EXPECT_EQ(decode(lzwLiteral(size, pixels), {2, 2, 8, false}).bitmap.row(1)[1], 1) << size;
}

TEST(LzwDecoder, PacksOneFourAndEightBitRows) {
  // 10 pixels wide, so the 1-bit row spills into a second byte and the 4-bit row has an odd end.
  const Bytes pixels = {1, 0, 1, 1, 0, 0, 0, 1, 1, 0};
  auto one = decode(lzwLiteral(2, pixels), {10, 1, 1, false}).bitmap;
  EXPECT_EQ(one.row(0)[0], 0b10110001);  // leftmost pixel in the most significant bit
  EXPECT_EQ(one.row(0)[1], 0b10000000);

  const Bytes nibbles = {0xA, 0x3, 0xF, 0x0, 0x7};
  auto four = decode(lzwLiteral(4, nibbles), {5, 1, 4, false}).bitmap;
  EXPECT_EQ(four.row(0)[0], 0xA3);  // even columns in the high half
  EXPECT_EQ(four.row(0)[1], 0xF0);
  EXPECT_EQ(four.row(0)[2], 0x70);

  const Bytes bytes = {200, 3, 255, 0, 17, 90};
  auto eight = decode(lzwLiteral(8, bytes), {3, 2, 8, false}).bitmap;
  EXPECT_EQ(eight.row(0)[0], 200);  // top row, stored last (rows are bottom-up)
  EXPECT_EQ(eight.bits()[0], 0);    // bottom row first in memory
  EXPECT_EQ(eight.row(1)[2], 90);
  EXPECT_EQ(eight.bits()[2], 90);
}

TEST(LzwDecoder, LongRasterSpansManySubBlocksAndTableResets) {
  Bytes pixels(70000);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  auto b = decode(lzwLiteral(8, pixels), {350, 200, 8, false}).bitmap;
  for (int y : {0, 100, 199})
    for (int x : {0, 1, 349}) EXPECT_EQ(b.row(y)[x], pixels[y * 350 + x]) << x << "," << y;
}

TEST(LzwDecoder, InterlacedRowsComeInFourPasses) {
  struct Case {
    int height;
    std::vector<int> rowOrder;  // the row that receives the n-th row of the stream
  };
  for (const auto& c : {Case{4, {0, 2, 1, 3}}, Case{1, {0}}, Case{3, {0, 2, 1}},
                        Case{10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}}}) {
    Bytes pixels;
    for (int i = 0; i < c.height; ++i) pixels.push_back(static_cast<std::uint8_t>(i + 1));
    // One extra pixel: for height 1, pass 3 would be row 1, which must be ignored.
    pixels.push_back(99);
    auto b = decode(lzwLiteral(7, pixels), {1, c.height, 8, true}).bitmap;
    for (int n = 0; n < c.height; ++n)
      EXPECT_EQ(b.row(c.rowOrder[n])[0], n + 1) << "height " << c.height << " row " << n;
  }
}

TEST(LzwDecoder, DataEndingBeforeTheLastPixelFails) {
  const Bytes pixels(64, 5);
  Bytes cut = lzwLiteral(3, pixels);
  cut.resize(cut.size() / 2);  // the sub-block now claims more than there is
  EXPECT_EQ(failureOf(cut, {8, 8, 4, false}), "Stream read error");
  // Half the pixels and no end code: the data runs out between two sub-blocks.
  const Bytes half = lzwLiteral(3, Bytes(32, 5), false);
  EXPECT_THROW(decode(half, {8, 8, 4, false}), InvalidGraphicOperation);
  // Without its end code but with every pixel: complete.
  auto b = decode(lzwLiteral(3, pixels, false), {8, 8, 4, false}).bitmap;
  EXPECT_EQ(b.row(7)[3], 0x55);
  // An end code before the last pixel leaves the rest at index 0 without failure.
  auto early = decode(lzwLiteral(3, Bytes(8, 5)), {8, 8, 4, false}).bitmap;
  EXPECT_EQ(early.row(0)[0], 0x55);
  EXPECT_EQ(early.row(1)[0], 0);
}

TEST(LzwDecoder, StreamWithoutClearCodeStartsFromTheInitialState) {
  // Code size 2, no clear code: codes 1 and 6 (3 bits each), then the end code 5 (4 bits).
  // From the initial state (previous code 0) code 1 already enters code 6 as "0 then 1", so
  // code 6 gives 0, 1 rather than 1, 1. Packed: 1 | 6 << 3 | 5 << 6 = 0x171.
  const Bytes raster = {0x02, 0x02, 0x71, 0x01, 0x00};
  auto b = decode(raster, {3, 1, 8, false}).bitmap;
  EXPECT_EQ(b.row(0)[0], 1);
  EXPECT_EQ(b.row(0)[1], 0);
  EXPECT_EQ(b.row(0)[2], 1);
}

TEST(LzwDecoder, EndlessCodeChainIsDamageNotFailure) {
  // Code size 2: codes 7, 7 (3 bits each), then 7 (4 bits). The second 7 enters code 7 as its
  // own prefix, so the third one never reaches a pixel.
  const Bytes raster = {0x02, 0x02, 0xFF, 0x01, 0x00};
  auto d = decode(raster, {100, 100, 4, false});
  EXPECT_TRUE(d.damaged);
  EXPECT_EQ(d.bitmap.row(99)[0], 0);
}

TEST(LzwDecoder, CodesBelowTheClearCodeArePixelsMaskedToTheRows) {
  // A 1-bit destination coded with code size 2: codes 2 and 3 are pixels too, of which the
  // rows keep the low bit.
  const Bytes raster = testing::lzwLiteral(2, Bytes{1, 3, 1, 2});
  auto b = decode(raster, {4, 1, 1, false}).bitmap;
  EXPECT_EQ(b.row(0)[0], 0b11100000);
}

TEST(LzwDecoder, ReportsProgressOnlyWhenAsked) {
  std::vector<std::pair<ProgressStage, int>> reports;
  ProgressHandler handler = [&](ProgressStage s, int percent, std::string_view) {
    reports.emplace_back(s, percent);
  };
  Bitmap b(4, 1, 8);
  DecodeLzw(lzwLiteral(2, Bytes{1, 2, 3, 0}), {4, 1, 8, false}, b.bits(), &handler);
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports.front(), std::pair(ProgressStage::Starting, 0));
  EXPECT_EQ(reports[1].first, ProgressStage::Running);
  EXPECT_EQ(reports.back(), std::pair(ProgressStage::Ending, 100));

  reports.clear();
  Bytes bad = {1};
  EXPECT_THROW(DecodeLzw(bad, {4, 1, 8, false}, b.bits(), &handler), InvalidGraphicOperation);
  EXPECT_EQ(reports.back(), std::pair(ProgressStage::Ending, 0));
}

}  // namespace
}  // namespace murivane
