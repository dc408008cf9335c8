#include "imaging/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "hostfs/host_file_system.h"
#include "support/jpeg_samples.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using testing::encodeJpeg;
using testing::patternSamples;
using testing::Samples;

Samples solidSamples(int width, int height, std::vector<std::uint8_t> colour) {
  Samples s{width, height, static_cast<int>(colour.size()), {}};
  for (int i = 0; i < width * height; ++i)
    s.bytes.insert(s.bytes.end(), colour.begin(), colour.end());
  return s;
}

void expectNear(Rgb actual, Rgb expected) {
  EXPECT_NEAR(actual.red, expected.red, 3);
  EXPECT_NEAR(actual.green, expected.green, 3);
  EXPECT_NEAR(actual.blue, expected.blue, 3);
}

int errorCode(std::span<const std::uint8_t> data, JpegSettings settings = {}) {
  try {
    decodeJpeg(data, settings);
  } catch (const JpegError& e) {
    EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(e.code()));
    return e.code();
  }
  ADD_FAILURE() << "decoded without a failure";
  return -1;
}

TEST(JpegDecoder, ColourFileGives24BitRowsInBlueGreenRedOrder) {
  Bitmap small = decodeJpeg(encodeJpeg(patternSamples(3, 2, 3)), {});
  EXPECT_EQ(small.width(), 3);
  EXPECT_EQ(small.height(), 2);
  EXPECT_EQ(small.bitsPerPixel(), 24);
  EXPECT_TRUE(small.palette().empty());

  Bitmap red = decodeJpeg(encodeJpeg(solidSamples(16, 8, {255, 0, 0})), {});
  expectNear(red.pixel(5, 5), Rgb{255, 0, 0});
  EXPECT_LT(red.row(0)[0], 4);  // blue comes first
}

TEST(JpegDecoder, GrayFileGives236LevelsBlackToWhite) {
  for (bool eightBitMode : {false, true}) {
    SCOPED_TRACE(eightBitMode ? "eight-bit mode" : "full colour");
    Bitmap gray = decodeJpeg(encodeJpeg(patternSamples(40, 30, 1)), {.eightBitMode = eightBitMode});
    EXPECT_EQ(gray.bitsPerPixel(), 8);
    const auto& palette = gray.palette();
    ASSERT_EQ(palette.size(), 236u);
    EXPECT_EQ(palette.front(), (Rgb{0, 0, 0}));
    EXPECT_EQ(palette.back(), (Rgb{255, 255, 255}));
    for (std::size_t i = 1; i < palette.size(); ++i) {
      int step = palette[i].red - palette[i - 1].red;
      EXPECT_TRUE(step == 1 || step == 2) << i;
      EXPECT_EQ(palette[i].green, palette[i].red);
      EXPECT_EQ(palette[i].blue, palette[i].red);
    }
  }
}

TEST(JpegDecoder, EightBitModeQuantizesColourTo236AtMost) {
  Samples samples = patternSamples(64, 48, 3);
  Bitmap quantized = decodeJpeg(encodeJpeg(samples), {.eightBitMode = true});
  EXPECT_EQ(quantized.bitsPerPixel(), 8);
  EXPECT_GT(quantized.palette().size(), 16u);
  EXPECT_LE(quantized.palette().size(), 236u);
  for (std::int32_t y = 0; y < quantized.height(); ++y)
    for (std::int32_t x = 0; x < quantized.width(); ++x)
      ASSERT_LT(quantized.row(y)[x], quantized.palette().size());

  Bitmap solid =
      decodeJpeg(encodeJpeg(solidSamples(16, 16, {20, 200, 90})), {.eightBitMode = true});
  expectNear(solid.pixel(7, 7), Rgb{20, 200, 90});
}

TEST(JpegDecoder, ProgressiveFileDecodesWhole) {
  Samples samples = patternSamples(50, 37, 3);
  Bitmap baseline = decodeJpeg(encodeJpeg(samples), {});
  Bitmap progressive = decodeJpeg(encodeJpeg(samples, {.progressive = true}), {});
  // The same coefficients, entropy-coded differently: only the final pass gives these rows.
  EXPECT_EQ(progressive, baseline);
}

TEST(JpegDecoder, FourChannelFilesBecomeRgb) {
  // Pure red: C=0 M=255 Y=255 K=0, stored inverted behind an Adobe marker, plainly without.
  std::vector<std::uint8_t> inverted = encodeJpeg(solidSamples(16, 16, {255, 0, 0, 255}));
  std::vector<std::uint8_t> plain =
      encodeJpeg(solidSamples(16, 16, {0, 255, 255, 0}), {.adobeMarker = false});
  for (bool eightBitMode : {false, true})
    for (const auto& jpeg : {inverted, plain}) {
      Bitmap red = decodeJpeg(jpeg, {.eightBitMode = eightBitMode});
      EXPECT_EQ(red.bitsPerPixel(), 24);
      expectNear(red.pixel(3, 3), Rgb{255, 0, 0});
    }
}

TEST(JpegDecoder, DataThatIsNoJpegFails) {
  std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
  EXPECT_EQ(errorCode({}), JERR_INPUT_EMPTY);
  EXPECT_EQ(errorCode(text), JERR_NO_SOI);
  std::vector<std::uint8_t> tablesOnly{0xFF, 0xD8, 0xFF, 0xD9};
  errorCode(tablesOnly);
}

TEST(JpegDecoder, TruncatedFileStillGivesThePicture) {
  Samples samples = patternSamples(64, 64, 3);
  std::vector<std::uint8_t> whole = encodeJpeg(samples);
  std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + whole.size() * 2 / 3);
  Bitmap picture = decodeJpeg(cut, {});
  EXPECT_EQ(picture.width(), 64);
  EXPECT_EQ(picture.height(), 64);
  // The top rows came from the data that is there.
  Bitmap full = decodeJpeg(whole, {});
  EXPECT_TRUE(std::ranges::equal(picture.row(0), full.row(0)));
}

// Rewrites the frame header's size fields (SOF0: FF C0, length, precision, height, width).
void declareSize(std::vector<std::uint8_t>& jpeg, std::uint16_t width, std::uint16_t height) {
  for (std::size_t i = 0; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = height >> 8, jpeg[i + 6] = height & 0xFF;
      jpeg[i + 7] = width >> 8, jpeg[i + 8] = width & 0xFF;
      return;
    }
  FAIL() << "no frame header";
}

TEST(JpegDecoder, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  std::vector<std::uint8_t> jpeg = encodeJpeg(patternSamples(16, 16, 3));
  declareSize(jpeg, 65500, 65500);
  EXPECT_EQ(errorCode(jpeg), JERR_IMAGE_TOO_BIG);
  declareSize(jpeg, 16, 16);
  EXPECT_EQ(errorCode(jpeg, {.maxPixels = 255}), JERR_IMAGE_TOO_BIG);
  EXPECT_EQ(decodeJpeg(jpeg, {.maxPixels = 256}).width(), 16);
}

std::string scanFailure(const std::vector<std::uint8_t>& jpeg, JpegSettings settings = {}) {
  try {
    decodeJpeg(jpeg, settings);
  } catch (const Error& e) {
    return e.what();
  }
  return "decoded";
}

// Each scan makes the library pass over the whole picture: 20,000 empty ones in 200 KB kept a
// tick busy for minutes.
TEST(JpegDecoder, AFileOfMoreScansThanTheBoundFailsEarly) {
  const std::vector<std::uint8_t> jpeg =
      encodeJpeg(patternSamples(64, 48, 1), {.progressive = true});
  EXPECT_EQ(scanFailure(testing::withEmptyScans(jpeg, kMaxJpegScans)), "decoded");
  for (int scans : {kMaxJpegScans + 1, 20'000})
    EXPECT_EQ(scanFailure(testing::withEmptyScans(jpeg, scans)), "JPEG error: more than 300 scans")
        << scans;
}

// The scans' work is bounded by passes over the largest picture allowed: at the largest size
// 20,000 empty scans kept the conversion busy for over 5 s under the count alone.
TEST(JpegDecoder, ScansOfALargePictureAreBoundedByTheirWork) {
  const Samples black{16384, 8192, 1, std::vector<std::uint8_t>(16384 * 8192, 0)};
  const std::vector<std::uint8_t> jpeg = encodeJpeg(black, {.progressive = true});
  EXPECT_EQ(scanFailure(testing::withEmptyScans(jpeg, 20'000)),
            "JPEG error: too many scans for a picture of 16384 x 8192");
}

// The bound scales with the pixel bound, so each picture here meets it as a picture of the
// largest size would: the gray file's six scans are six passes, so 32 scans fit and 33 do not.
TEST(JpegDecoder, TheScanWorkBoundAdmitsEveryUsualProgressiveScript) {
  const std::vector<std::uint8_t> gray =
      encodeJpeg(patternSamples(64, 48, 1), {.progressive = true});
  const JpegSettings atTheBound{.maxPixels = 64 * 48};
  EXPECT_EQ(scanFailure(testing::withEmptyScans(gray, kMaxJpegScanPasses), atTheBound), "decoded");
  EXPECT_EQ(scanFailure(testing::withEmptyScans(gray, kMaxJpegScanPasses + 1), atTheBound),
            "JPEG error: too many scans for a picture of 64 x 48");
  struct Case {
    int components;
    bool fullSizeChroma;
  };
  for (Case c : {Case{1, false}, Case{3, false}, Case{3, true}, Case{4, true}}) {
    const std::vector<std::uint8_t> jpeg =
        encodeJpeg(patternSamples(64, 48, c.components),
                   {.progressive = true, .fullSizeChroma = c.fullSizeChroma});
    EXPECT_EQ(scanFailure(jpeg, atTheBound), "decoded")
        << c.components << " channels, full size " << c.fullSizeChroma;
  }
}

TEST(JpegDecoder, ReadsTheWholeFileThroughTheFileSystem) {
  testing::TempFolder folder;
  folder.write("a.jpg", encodeJpeg(patternSamples(9, 7, 3)));
  HostFileSystem files(folder.str());
  EXPECT_EQ(DecodeJpegFile(files, "a.jpg", {}).height(), 7);
  try {
    DecodeJpegFile(files, "missing.jpg", {});
    ADD_FAILURE();
  } catch (const FileOpenError& e) {
    EXPECT_STREQ(e.what(), "Cannot open file missing.jpg");
  }
}

// The reference decoder of the same library must give the same 24-bit rows: djpeg of
// libjpeg-turbo-progs on Linux, the cross-built one for the Windows build.
TEST(JpegDecoder, RowsEqualTheReferenceDecoderByteForByte) {
  testing::TempFolder folder;
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    std::vector<std::uint8_t> jpeg =
        encodeJpeg(patternSamples(45, 29, 3), {.progressive = progressive, .quality = 75});
    folder.write("in.jpg", jpeg);
    // Both shells (sh, cmd) keep double quotes around an argument that is not the first.
    std::string command = MURIVANE_DJPEG " -bmp -outfile \"" + folder.file("ref.bmp") + "\" \"" +
                          folder.file("in.jpg") + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::uint8_t> reference = testing::readFileBytes((folder / "ref.bmp").string());
    ASSERT_GT(reference.size(), 54u);
    std::size_t offset = reference[10] | reference[11] << 8 | reference[12] << 16;
    Bitmap decoded = decodeJpeg(jpeg, {});
    ASSERT_EQ(reference.size() - offset, decoded.bits().size());
    EXPECT_TRUE(
        std::equal(decoded.bits().begin(), decoded.bits().end(), reference.begin() + offset))
        << "progressive " << progressive;
  }
}

}  // namespace
}  // namespace murivane
