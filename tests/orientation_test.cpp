#include "imaging/orientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/exif_orientation.h"
#include "imaging/jpeg_decoder.h"
#include "support/fixtures.h"
#include "support/jpeg_samples.h"

namespace murivane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A big-endian TIFF block: header, then IFD0 at offset 8 with the entries given, each as
// tag, type, count and the first two bytes of its value.
struct Entry {
  std::uint16_t tag, type;
  std::uint32_t count;
  std::uint16_t value;
};
Bytes tiff(const std::vector<Entry>& entries, bool bigEndian = true) {
  Bytes block = bigEndian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
  auto put = [&](std::uint32_t v, int width) {
    for (int i = 0; i < width; ++i)
      block.push_back(std::uint8_t(v >> 8 * (bigEndian ? width - 1 - i : i)));
  };
  put(static_cast<std::uint32_t>(entries.size()), 2);
  for (const Entry& e : entries) {
    put(e.tag, 2), put(e.type, 2), put(e.count, 4), put(e.value, 2), put(0, 2);
  }
  put(0, 4);  // no next directory
  return block;
}

TEST(ExifOrientation, ReadsTheTagOfTheFirstDirectoryInEitherByteOrder) {
  EXPECT_EQ(exifOrientation(tiff({{0x010F, 2, 4, 0}, {0x0112, 3, 1, 6}})), 6);
  EXPECT_EQ(exifOrientation(tiff({{0x0112, 3, 1, 8}}, false)), 8);
  Bytes prefixed{'E', 'x', 'i', 'f', 0, 0};
  const Bytes block = tiff({{0x0112, 3, 1, 3}});
  prefixed.insert(prefixed.end(), block.begin(), block.end());
  EXPECT_EQ(exifOrientation(prefixed), 3);
}

// Whatever is wrong with the block, the picture is shown as stored.
TEST(ExifOrientation, ABrokenOrHostileBlockMeansAsStored) {
  Bytes pastTheEnd = tiff({{0x0112, 3, 1, 6}});
  pastTheEnd[7] = 0xF0;  // IFD0 beyond the block
  Bytes manyEntries = tiff({{0x0112, 3, 1, 6}});
  manyEntries[8] = manyEntries[9] = 0xFF;  // 65535 entries claimed, one there
  Bytes cut = tiff({{0x010F, 2, 4, 0}, {0x0112, 3, 1, 6}});
  cut.resize(8 + 2 + 12 + 6);  // the orientation entry cut off half-way
  Bytes wrongMagic = tiff({{0x0112, 3, 1, 6}});
  wrongMagic[3] = 43;
  for (const Bytes& block :
       {Bytes{}, Bytes{'M', 'M', 0}, pastTheEnd, cut, wrongMagic, tiff({{0x0112, 3, 1, 0}}),
        tiff({{0x0112, 3, 1, 9}}), tiff({{0x0112, 4, 1, 6}}), tiff({{0x0112, 3, 2, 6}}),
        tiff({{0x0110, 3, 1, 6}}), Bytes(100, 0xFF)})
    EXPECT_EQ(exifOrientation(block), 1);
  EXPECT_EQ(exifOrientation(manyEntries), 6);  // the entries that fit are read
}

// A 3 x 2 picture whose every pixel differs, turned by each orientation: where its top left,
// top right and bottom left pixels end up.
TEST(Oriented, TurnsAndMirrorsAsEachTagSays) {
  Bitmap stored(3, 2, 24);
  for (std::int32_t y = 0; y < 2; ++y)
    for (std::int32_t x = 0; x < 3; ++x) stored.row(y)[3 * x] = std::uint8_t(10 * y + x);
  auto at = [](const Bitmap& b, std::int32_t x, std::int32_t y) { return b.pixel(x, y).blue; };
  struct Case {
    Orientation orientation;
    std::int32_t width;
    std::uint8_t topLeft, topRight, bottomLeft;
  } cases[] = {{1, 3, 0, 2, 10}, {2, 3, 2, 0, 12},  {3, 3, 12, 10, 2}, {4, 3, 10, 12, 0},
               {5, 2, 0, 10, 2}, {6, 2, 10, 0, 12}, {7, 2, 12, 2, 10}, {8, 2, 2, 12, 0},
               {0, 3, 0, 2, 10}, {9, 3, 0, 2, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "orientation " << c.orientation);
    const Bitmap shown = oriented(stored, c.orientation);
    ASSERT_EQ(shown.width(), c.width);
    const std::int32_t right = shown.width() - 1, bottom = shown.height() - 1;
    EXPECT_EQ(at(shown, 0, 0), c.topLeft);
    EXPECT_EQ(at(shown, right, 0), c.topRight);
    EXPECT_EQ(at(shown, 0, bottom), c.bottomLeft);
  }
}

// JPEG files that exiftool tagged with each orientation over rows stored accordingly
// (tests/fixtures/orientation): each decodes to the same upright picture, red top left, lime
// top right, blue bottom left, white bottom right, in colour and in the 8-bit mode.
TEST(Oriented, ExifTaggedJpegsComeOutTheRightWayUp) {
  for (const char* name : {"orientation1.jpg", "orientation2.jpg", "orientation3.jpg",
                           "orientation4.jpg", "orientation5.jpg", "orientation6.jpg",
                           "orientation7.jpg", "orientation8.jpg", "orientation6_intel.jpg"}) {
    const Bytes file = testing::readFileBytes(testing::fixture("orientation", name));
    for (bool eightBitMode : {false, true}) {
      SCOPED_TRACE(eightBitMode ? "eight-bit mode" : "full colour");
      const Bitmap shown = decodeJpeg(file, {.eightBitMode = eightBitMode});
      ASSERT_EQ(shown.width(), 32) << name;
      ASSERT_EQ(shown.height(), 16) << name;
      auto near = [](Rgb c, Rgb want) {
        return std::abs(c.red - want.red) < 40 && std::abs(c.green - want.green) < 40 &&
               std::abs(c.blue - want.blue) < 40;
      };
      EXPECT_TRUE(near(shown.pixel(4, 4), {255, 0, 0})) << name;
      EXPECT_TRUE(near(shown.pixel(28, 4), {0, 255, 0})) << name;
      EXPECT_TRUE(near(shown.pixel(4, 12), {0, 0, 255})) << name;
      EXPECT_TRUE(near(shown.pixel(28, 12), {255, 255, 255})) << name;
    }
  }
}

// APP1 segments as files may hold them: an XMP segment before the Exif one, a million tiny
// segments (read in one pass, none of them kept), a segment whose length runs past the file.
TEST(Oriented, JpegApp1SegmentsAreReadInPlaceWhateverTheirNumber) {
  const Bytes turned = testing::readFileBytes(testing::fixture("orientation", "orientation6.jpg"));
  auto withAfterStart = [&](const Bytes& inserted) {
    Bytes file(turned.size() + inserted.size());
    std::copy(turned.begin(), turned.begin() + 2, file.begin());
    std::copy(inserted.begin(), inserted.end(), file.begin() + 2);
    std::copy(turned.begin() + 2, turned.end(), file.begin() + 2 + inserted.size());
    return file;
  };
  const Bytes xmp{0xFF, 0xE1, 0x00, 0x0A, 'h', 't', 't', 'p', ':', '/', '/', 'n'};
  EXPECT_EQ(decodeJpeg(withAfterStart(xmp), {}).width(), 32);
  Bytes flood;
  for (int i = 0; i < (1 << 20); ++i) flood.insert(flood.end(), {0xFF, 0xE1, 0x00, 0x02});
  EXPECT_EQ(decodeJpeg(withAfterStart(flood), {}).width(), 32);
  const Bytes cut{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M'};
  EXPECT_THROW(decodeJpeg(cut, {}), JpegError);
}

}  // namespace
}  // namespace murivane
