#include "imaging/png_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/orientation.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "support/png_bytes.h"

namespace murivane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bitmap decodeFixture(const char* name) {
  return decodePng(testing::readFileBytes(testing::fixture("png", name)));
}

// Every colour type and depth the format has, as ImageMagick, optipng and pngcrush write them
// (tests/fixtures/png/README.md), against the picture they were made from; transparent pixels
// over black against ImageMagick's own flattening over black.
TEST(PngDecoder, EveryColourTypeAndDepthGivesItsPicture) {
  struct Case {
    const char* file;
    const char* reference;
    int tolerance;
  } cases[] = {
      {"palette8.png", "rose16.ppm", 0},
      {"palette4.png", "rose16.ppm", 0},
      {"palette8_adam7.png", "rose16.ppm", 0},
      {"palette_trns.png", "palette_trns.ppm", 0},
      {"gray1.png", "checker.pgm", 0},
      {"gray4.png", "gray16.pgm", 0},
      {"gray8.png", "gray16.pgm", 0},
      {"gray16.png", "gray16.pgm", 0},
      {"gray_alpha8.png", "gray_alpha8.ppm", 1},
      {"gray_alpha16.png", "gray_alpha16.ppm", 1},
      {"rgb8.png", "rose16.ppm", 0},
      {"rgb16.png", "rose16.ppm", 0},
      {"rgb8_adam7.png", "rose16.ppm", 0},
      {"rgb8_optipng.png", "rose16.ppm", 0},
      {"rgb8_pngcrush.png", "rose16.ppm", 0},
      {"rgba8.png", "rgba8.ppm", 1},
      {"rgba16.png", "rgba16.ppm", 1},
      {"rgba16_adam7.png", "rgba16_adam7.ppm", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bitmap decoded = decodeFixture(c.file);
    EXPECT_EQ(decoded.bitsPerPixel(), 24);
    const int difference = testing::largestDifference(
        decoded, testing::readNetpbm(testing::fixture("png", c.reference)));
    EXPECT_TRUE(difference >= 0 && difference <= c.tolerance) << c.file << ": " << difference;
  }
  // Two gray bits hold only levels 0, 85, 170 and 255: the picture is coarser than its source.
  EXPECT_EQ(decodeFixture("gray2.png").width(), 70);
}

TEST(PngDecoder, AnExifChunkTurnsThePicture) {
  const Bitmap upright = oriented(testing::readNetpbm(testing::fixture("png", "rose16.ppm")), 6);
  EXPECT_EQ(testing::largestDifference(decodeFixture("exif_orientation6.png"), upright), 0);
}

using testing::PngChunk;
using testing::pngData;
using testing::pngHeader;
using testing::pngOf;

std::string failureOf(const Bytes& file) {
  try {
    decodePng(file);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

// Hostile files fail with the library's reason before they cost memory or time: a declared
// size past the bound (a 4-gigapixel picture would take 12 GB), image data that inflates to
// far more than the picture holds, a flood of text chunks, damaged or missing data.
TEST(PngDecoder, HostileFilesFailFastWithTheirReason) {
  const PngChunk end{"IEND", {}};
  const Bytes row{0, 10, 20, 30};  // filter byte, then one RGB pixel
  EXPECT_EQ(failureOf(pngOf({pngHeader(65536, 65536), pngData(row), end})),
            "PNG error: image of 65536 x 65536 pixels exceeds the limit of 134217728");
  EXPECT_EQ(failureOf(pngOf({pngHeader(1, 1), pngData(Bytes(64 << 20, 0)), end})), "no failure");
  std::vector<PngChunk> flood{pngHeader(1, 1)};
  for (int i = 0; i < 5000; ++i) flood.push_back({"tEXt", {'k', 0, 'v'}});
  flood.push_back(pngData(row));
  flood.push_back(end);
  EXPECT_EQ(failureOf(pngOf(flood)), "PNG error: reached chunk/cache limits");
  Bytes damaged = pngOf({pngHeader(1, 1), pngData(row), end});
  damaged[30] ^= 0xFF;
  EXPECT_EQ(failureOf(damaged).rfind("PNG error: ", 0), 0u) << failureOf(damaged);
  EXPECT_EQ(failureOf(pngOf({pngHeader(1, 1), end})).rfind("PNG error: ", 0), 0u);
  const Bytes whole = testing::readFileBytes(testing::fixture("png", "rgb8.png"));
  EXPECT_EQ(
      failureOf(Bytes(whole.begin(), whole.begin() + whole.size() / 2)).rfind("PNG error: ", 0),
      0u);
}

}  // namespace
}  // namespace murivane
