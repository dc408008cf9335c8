#include "imaging/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <utility>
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

// The Exif block of a photograph turned a quarter clockwise: a big-endian TIFF header, then
// IFD0 with the one entry 0x0112 (orientation, SHORT) = 6.
const Bytes kTurnedExif{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0,
                        3,   0,   0, 0,  1, 0, 6, 0, 0, 0, 0,    0,    0};

// Every orientation, as the rows arrive (opaque and composited over black) and on an
// interlaced picture, which is turned once whole: an eXIf chunk put after a fixture's header.
TEST(PngDecoder, EveryOrientationTurnsOpaqueTransparentAndInterlacedPictures) {
  struct Case {
    const char* file;
    const char* reference;
    int tolerance;
  } cases[] = {{"rgb8.png", "rose16.ppm", 0},
               {"rgba8.png", "rgba8.ppm", 1},
               {"rgb8_adam7.png", "rose16.ppm", 0}};
  for (const Case& c : cases) {
    const Bytes file = testing::readFileBytes(testing::fixture("png", c.file));
    const Bitmap reference = testing::readNetpbm(testing::fixture("png", c.reference));
    for (std::uint8_t orientation = 2; orientation <= 8; ++orientation) {
      SCOPED_TRACE(std::string(c.file) + ", orientation " + std::to_string(orientation));
      Bytes exif = kTurnedExif;
      exif[19] = orientation;
      const Bytes chunk = pngOf({{"eXIf", exif}});
      constexpr std::size_t kAfterHeader = 8 + 25;  // the signature, then IHDR
      Bytes turned(file.begin(), file.begin() + kAfterHeader);
      turned.insert(turned.end(), chunk.begin() + 8, chunk.end());
      turned.insert(turned.end(), file.begin() + kAfterHeader, file.end());
      const int difference =
          testing::largestDifference(decodePng(turned), oriented(reference, orientation));
      EXPECT_TRUE(difference >= 0 && difference <= c.tolerance) << difference;
    }
  }
}

std::string failureOf(const Bytes& file) {
  try {
    decodePng(file);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

// The picture patternPng's pixels give, transparency over black.
Bitmap patternPicture(std::int32_t width, std::int32_t height, bool transparent) {
  Bitmap picture(width, height, 24);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const auto p = testing::patternPngPixel(std::uint32_t(x), std::uint32_t(y));
      const int alpha = transparent ? p[3] : 255;
      std::uint8_t* out = &picture.row(y)[std::size_t(x) * 3];
      for (int c = 0; c < 3; ++c) out[2 - c] = std::uint8_t((p[c] * alpha + 127) / 255);
    }
  return picture;
}

// A picture of a few megabytes is converted on a second thread while it is decoded: it gives
// the same pixels as a small one, opaque or transparent, upright or turned, and an upright one
// is told in order, from the top, in rows that are final when told (the last column of each
// checked then). A turned one is told nothing: its rows are not the file's. The rows' padding
// is zero, as the file's must be.
TEST(PngDecoder, LargePicturesGiveTheirRowsAsTheyAreDone) {
  // More than two megabytes of rows, each with a byte of padding.
  constexpr std::int32_t kWidth = 701, kHeight = 1100;
  for (const std::uint8_t colourType : {2, 6}) {
    for (const std::uint8_t orientation : {1, 6}) {
      SCOPED_TRACE("colour type " + std::to_string(colourType) + ", orientation " +
                   std::to_string(orientation));
      Bytes file = testing::patternPng(kWidth, kHeight, colourType);
      if (orientation != 1) {
        Bytes exif = kTurnedExif;
        exif[19] = orientation;
        const Bytes chunk = pngOf({{"eXIf", exif}});
        file.insert(file.begin() + 8 + 25, chunk.begin() + 8, chunk.end());
      }
      const Bitmap expected =
          oriented(patternPicture(kWidth, kHeight, colourType == 6), orientation);
      std::int32_t told = 0;
      bool final = true;
      SpanSource source(file);
      const Bitmap picture =
          decodePng(source, Bitmap::kMaxPixels,
                    [&](const Bitmap& done, std::int32_t top, std::int32_t count) {
                      final = final && top == told && count > 0;
                      for (std::int32_t y = top; y < top + count; ++y)
                        final = final && done.pixel(kWidth - 1, y) == expected.pixel(kWidth - 1, y);
                      told = top + count;
                    });
      EXPECT_EQ(testing::largestDifference(picture, expected), 0);
      EXPECT_TRUE(std::ranges::equal(picture.bits(), expected.bits()));  // padding too
      EXPECT_TRUE(final);
      EXPECT_EQ(told, orientation == 1 ? kHeight : 0);
    }
  }
}

// A large picture whose file ends midway fails as a small one does, with the second thread at
// work; what the receiver of the rows throws (a full disk) fails the decode as it was thrown.
TEST(PngDecoder, ALargePictureFailsMidwayWithItsReasonOrTheReceiversFailure) {
  Bytes file = testing::patternPng(1500, 2000);
  const Bitmap whole = decodePng(file);
  EXPECT_EQ(whole.pixel(1499, 1999), patternPicture(1500, 2000, false).pixel(1499, 1999));
  SpanSource source(file);
  EXPECT_THROW(decodePng(source, Bitmap::kMaxPixels,
                         [](const Bitmap&, std::int32_t top, std::int32_t) {
                           if (top > 0) throw WriteError();
                         }),
               WriteError);
  file.resize(file.size() * 9 / 10);
  EXPECT_EQ(failureOf(file), "PNG error: end of stream");
}

// The format puts eXIf before the image data, and only there does it turn the picture: one
// after the data (which a streamed decode has not read when the picture is done) leaves it
// upright, and fails nothing.
TEST(PngDecoder, OnlyAnExifChunkBeforeTheImageDataTurnsThePicture) {
  const Bytes rows{0, 10, 20, 30, 40, 50, 60};  // filter byte, then two RGB pixels
  const PngChunk exif{"eXIf", kTurnedExif}, end{"IEND", {}};
  const Bitmap before = decodePng(pngOf({pngHeader(2, 1), exif, pngData(rows), end}));
  EXPECT_EQ(before.width(), 1);
  EXPECT_EQ(before.height(), 2);
  const Bitmap after = decodePng(pngOf({pngHeader(2, 1), pngData(rows), exif, end}));
  EXPECT_EQ(after.width(), 2);
  EXPECT_EQ(after.pixel(1, 0), (Rgb{40, 50, 60}));
}

// Gives the file's bytes up to `failAt`, then fails as `failure` says.
class FailingSource : public ByteSource {
 public:
  FailingSource(Bytes bytes, std::size_t failAt, std::function<void()> failure)
      : bytes_(std::move(bytes)), failAt_(failAt), failure_(std::move(failure)) {}
  std::size_t read(std::span<std::uint8_t> into) override {
    if (given_ + into.size() > failAt_) failure_();
    std::copy_n(bytes_.begin() + given_, into.size(), into.begin());
    given_ += into.size();
    return into.size();
  }

 private:
  Bytes bytes_;
  std::size_t failAt_, given_ = 0;
  std::function<void()> failure_;
};

// A file that cannot be read to its end fails as a PNG the library could not read, in the
// header or in the middle of the image data alike; a failure that is no read error (memory
// running out) is not turned into one.
TEST(PngDecoder, ASourceThatFailsMidFileFailsTheDecode) {
  const Bytes file = testing::readFileBytes(testing::fixture("png", "rgb8.png"));
  for (std::size_t failAt : {std::size_t{20}, file.size() / 2}) {
    FailingSource unreadable(file, failAt, [] { throw ReadError(); });
    try {
      decodePng(unreadable);
      ADD_FAILURE() << failAt << ": no failure";
    } catch (const PngError& e) {
      EXPECT_STREQ(e.what(), "PNG error: stream error") << failAt;
    }
  }
  FailingSource exhausted(file, file.size() / 2, [] { throw std::bad_alloc(); });
  EXPECT_THROW(decodePng(exhausted), std::bad_alloc);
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
