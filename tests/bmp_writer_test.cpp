/*
 * Checks the bytes that WriteBitmapFile puts on disk. writtenFile() writes a bitmap through a
 * HostFileSystem in a temporary folder and reads the file back raw, and fieldAt() picks header
 * numbers out of it, so these tests do not rely on the reader. The last two cover a bitmap without
 * pixels and a path that cannot be created.
 */
#include "imaging/bmp_writer.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "hostfs/host_file_system.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

// Builds a little-endian number from its last byte down: the bytes 36 04 00 00 give 0x436 = 1078.
// at() throws when the file is too short.
std::uint32_t fieldAt(const std::vector<std::uint8_t>& file, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | file.at(at + i);
  return value;
}

std::vector<std::uint8_t> writtenFile(const Bitmap& bitmap) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  WriteBitmapFile(files, bitmap, "out.bmp");
  std::string file = folder.read("out.bmp");
  return {file.begin(), file.end()};
}

TEST(BmpWriter, HeaderFollowsTheBitCount) {
  struct Case {
    int bits;
    std::uint32_t offset, colours;
  };
  // The offset is 54 plus 4 bytes per palette entry: 54 + 4 x 256 = 1078 at 8 bits, 54 + 4 x 2 =
  // 62 at 1 bit.
  for (auto c : {Case{24, 54, 0}, Case{8, 1078, 256}, Case{4, 118, 16}, Case{1, 62, 2}}) {
    SCOPED_TRACE(c.bits);
    Bitmap bitmap(13, 5, c.bits);
    for (std::size_t i = 0; i < bitmap.bits().size(); ++i) bitmap.bits()[i] = i * 7 % 251;
    if (c.bits <= 8) bitmap.palette() = {Rgb{1, 2, 3}, Rgb{4, 5, 6}};
    std::vector<std::uint8_t> file = writtenFile(bitmap);
    std::uint32_t stride = (13 * c.bits + 31) / 32 * 4;
    ASSERT_EQ(file.size(), c.offset + stride * 5);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(fieldAt(file, 2, 4), file.size());
    EXPECT_EQ(fieldAt(file, 6, 4), 0u);
    EXPECT_EQ(fieldAt(file, 10, 4), c.offset);
    EXPECT_EQ(fieldAt(file, 14, 4), 40u);
    EXPECT_EQ(fieldAt(file, 18, 4), 13u);
    EXPECT_EQ(fieldAt(file, 22, 4), 5u);
    EXPECT_EQ(fieldAt(file, 26, 2), 1u);
    EXPECT_EQ(fieldAt(file, 28, 2), static_cast<std::uint32_t>(c.bits));
    EXPECT_EQ(fieldAt(file, 30, 4), 0u);
    EXPECT_EQ(fieldAt(file, 34, 4), stride * 5);
    EXPECT_EQ(fieldAt(file, 38, 8), 0u);
    EXPECT_EQ(fieldAt(file, 46, 4), c.colours);
    EXPECT_EQ(fieldAt(file, 50, 4), 0u);
    if (c.bits <= 8) {
      // Two colours were given, so the table starts with them as blue, green, red, 0 and the rest
      // up to the pixels is zero; at 1 bit two entries are the whole table.
      std::vector<std::uint8_t> table(file.begin() + 54, file.begin() + 62);
      EXPECT_EQ(table, (std::vector<std::uint8_t>{3, 2, 1, 0, 6, 5, 4, 0}));
      EXPECT_TRUE(
          std::all_of(file.begin() + 62, file.begin() + c.offset, [](auto b) { return b == 0; }));
    }
    EXPECT_TRUE(std::equal(bitmap.bits().begin(), bitmap.bits().end(), file.begin() + c.offset));
  }
}

TEST(BmpWriter, ThreeByTwoColourPictureIs78BytesBottomRowFirst) {
  Bitmap bitmap(3, 2, 24);
  // Rows take 9 bytes plus 3 of padding, 12 in all. The bottom row comes first, so the top row
  // begins at 54 + 12.
  bitmap.row(0)[0] = 0xAA;  // blue of the top-left pixel
  bitmap.row(1)[8] = 0xBB;  // red of the bottom-right pixel
  std::vector<std::uint8_t> file = writtenFile(bitmap);
  ASSERT_EQ(file.size(), 78u);
  EXPECT_EQ(file[54 + 8], 0xBB);
  EXPECT_EQ(file[54 + 12], 0xAA);
  for (std::size_t pad : {63u, 64u, 65u, 75u, 76u, 77u}) EXPECT_EQ(file[pad], 0) << pad;
}

TEST(BmpWriter, BitmapWithoutPixelsGivesEmptyFile) {
  testing::TempFolder folder;
  // An older file is put there first, so the test shows that its 3 bytes are dropped.
  folder.write("out.bmp", std::vector<std::uint8_t>{1, 2, 3});
  HostFileSystem files(folder.str());
  WriteBitmapFile(files, Bitmap(0, 7, 8), "out.bmp");
  EXPECT_TRUE(folder.read("out.bmp").empty());
}

TEST(BmpWriter, FailuresCarryTheSystemsMessages) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  Bitmap bitmap(4, 4, 24);
  try {
    WriteBitmapFile(files, bitmap, "no/such/folder.bmp");
    ADD_FAILURE();
  } catch (const FileCreateError& e) {
    EXPECT_STREQ(e.what(), "Cannot create file no/such/folder.bmp");
  }
}

}  // namespace
}  // namespace murivane
