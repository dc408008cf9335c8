#include "imaging/webp_decoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "imaging/orientation.h"
#include "support/fixtures.h"
#include "support/gif_bytes.h"
#include "support/jpeg_samples.h"
#include "support/webp_bytes.h"

namespace murivane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes fixtureBytes(const char* name) {
  return testing::readFileBytes(testing::fixture("webp", name));
}
Bitmap reference(const char* folder, const char* name) {
  return testing::readNetpbm(testing::fixture(folder, name));
}

// Lossy and lossless, with and without alpha, as cwebp writes them (tests/fixtures/webp): the
// lossless ones give the picture they were made from, the lossy ones what dwebp makes of them;
// transparent pixels over black.
TEST(WebPDecoder, LossyAndLosslessWithAndWithoutAlphaGiveTheirPicture) {
  struct Case {
    const char* file;
    const char* folder;
    const char* reference;
    int tolerance;
  } cases[] = {
      {"lossless.webp", "png", "rose16.ppm", 0},
      {"lossy.webp", "webp", "lossy.ppm", 0},
      {"lossless_alpha.webp", "png", "rgba8.ppm", 1},
      {"lossy_alpha.webp", "webp", "lossy_alpha.ppm", 1},
      // An animation's first frame, which the file stores whole.
      {"animated.webp", "png", "rose16.ppm", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Bitmap decoded = decodeWebP(fixtureBytes(c.file));
    EXPECT_EQ(decoded.bitsPerPixel(), 24);
    const int difference = testing::largestDifference(decoded, reference(c.folder, c.reference));
    EXPECT_TRUE(difference >= 0 && difference <= c.tolerance) << c.file << ": " << difference;
  }
}

// A still picture, and an animation's first frame (the wallpaper's), each the right way up.
TEST(WebPDecoder, AnExifChunkTurnsThePicture) {
  EXPECT_EQ(testing::largestDifference(decodeWebP(fixtureBytes("exif_orientation8.webp")),
                                       oriented(reference("png", "rose16.ppm"), 8)),
            0);
  EXPECT_EQ(testing::largestDifference(decodeWebP(fixtureBytes("animated_orientation6.webp")),
                                       reference("webp", "animated_orientation6_frame1.ppm")),
            0);
}

std::string failureOf(const Bytes& file, std::int64_t maxPixels = Bitmap::kMaxPixels) {
  try {
    decodeWebP(file, maxPixels);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

// A canvas past the bound fails before it is taken; damaged, cut or foreign data fails with the
// library's reason.
TEST(WebPDecoder, HostileFilesFailFastWithTheirReason) {
  const Bytes lossless = fixtureBytes("lossless.webp");
  EXPECT_EQ(failureOf(lossless, 70 * 46 - 1),
            "WebP error: canvas of 70 x 46 pixels exceeds the limit of 3219");
  // An animation of one small frame on a canvas of 65536 x 65535 pixels (VP8X, ANIM, ANMF),
  // just below the area the library itself refuses.
  auto le = [](std::uint32_t v, int width) {
    Bytes b;
    for (int i = 0; i < width; ++i) b.push_back(std::uint8_t(v >> 8 * i));
    return b;
  };
  auto chunk = [&](const char* type, const Bytes& data) {
    Bytes c(type, type + 4);
    const Bytes size = le(static_cast<std::uint32_t>(data.size()), 4);
    c.insert(c.end(), size.begin(), size.end());
    c.insert(c.end(), data.begin(), data.end());
    if (data.size() % 2) c.push_back(0);
    return c;
  };
  auto cat = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  const Bytes picture(lossless.begin() + 12, lossless.end());  // its VP8L chunk
  const Bytes body = cat(
      {testing::text("WEBP"), chunk("VP8X", cat({{0x02, 0, 0, 0}, le(65535, 3), le(65534, 3)})),
       chunk("ANIM", Bytes(6, 0)),
       chunk("ANMF", cat({le(0, 3), le(0, 3), le(69, 3), le(45, 3), le(100, 3), {0}, picture}))});
  const Bytes huge =
      cat({testing::text("RIFF"), le(static_cast<std::uint32_t>(body.size()), 4), body});
  EXPECT_EQ(failureOf(huge),
            "WebP error: canvas of 65536 x 65535 pixels exceeds the limit of 134217728");
  EXPECT_EQ(failureOf(huge, std::int64_t{1} << 50).rfind("Picture too large", 0), 0u);
  EXPECT_EQ(failureOf(Bytes(lossless.begin(), lossless.begin() + lossless.size() / 2))
                .rfind("WebP error: ", 0),
            0u);
  Bytes damaged = lossless;
  for (std::size_t i = 40; i < damaged.size(); ++i) damaged[i] = 0xFF;
  EXPECT_EQ(failureOf(damaged).rfind("WebP error: ", 0), 0u) << failureOf(damaged);
  EXPECT_EQ(failureOf(Bytes(20, 0)), "WebP error: bitstream error");
  // 34 bytes that declare 16383 x 16383 pixels, twice the bound: refused before 768 MiB are
  // taken; one within the bound decodes.
  EXPECT_EQ(failureOf(testing::flatWebP(16383, 16383, 1, 2, 3)),
            "WebP error: canvas of 16383 x 16383 pixels exceeds the limit of 134217728");
  const Bitmap flat = decodeWebP(testing::flatWebP(5, 3, 50, 100, 200));
  EXPECT_EQ(flat.pixel(4, 2), (Rgb{50, 100, 200}));
}

}  // namespace
}  // namespace murivane
