/*
 * Checks decodeBmp and readBmpRows on bitmap files put together in memory. Many start as a BmpFile
 * whose fields a test changes before bytes() lays them out as a file. A decoded picture goes
 * through colours(), which turns it into rows of Rgb from the top, so files of different depth and
 * row order can be compared with one expected Picture. Refused files are compared by the text of
 * the BmpError they raise.
 */
#include "imaging/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "artwork/artwork.h"
#include "core/little_endian.h"
#include "imaging/bmp_writer.h"

namespace murivane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A bitmap file with a 40-byte header: `extra` (masks) and the palette follow the header,
// then `pixels` as given. The colours-used field counts the palette unless set.
struct BmpFile {
  std::int32_t width = 2, height = 2;
  int bits = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::vector<Rgb> palette;
  Bytes extra;
  Bytes pixels;

  // Writes the fields in file order, little-endian: 14 bytes of file header, 40 of info header,
  // then masks, palette and pixels. Nothing is checked or padded here, so a test can describe a
  // broken file and must pad its own rows to 4 bytes.
  Bytes bytes() const {
    Bytes out{'B', 'M'};
    // The pixels begin after 14 + 40 = 54 bytes, the masks and 4 bytes per palette entry: four
    // colours give 54 + 16 = 70, three masks give 54 + 12 = 66.
    const auto offset = static_cast<std::uint32_t>(54 + extra.size() + 4 * palette.size());
    appendLe32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    appendLe32(out, 0);
    appendLe32(out, offset);
    appendLe32(out, 40);
    appendLe32(out, static_cast<std::uint32_t>(width));
    // A negative height marks rows stored from the top; the cast keeps its two's complement bits,
    // so -2 is written as FE FF FF FF.
    appendLe32(out, static_cast<std::uint32_t>(height));
    appendLe16(out, 1);
    appendLe16(out, bits);
    appendLe32(out, compression);
    appendLe32(out, static_cast<std::uint32_t>(pixels.size()));
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, colorsUsed ? colorsUsed : static_cast<std::uint32_t>(palette.size()));
    appendLe32(out, 0);
    out.insert(out.end(), extra.begin(), extra.end());
    for (Rgb c : palette) out.insert(out.end(), {c.blue, c.green, c.red, 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255},
    kBlack{0, 0, 0};

// The colours of a decoded picture, row by row from the top.
std::vector<std::vector<Rgb>> colours(const Bitmap& b) {
  std::vector<std::vector<Rgb>> rows;
  for (int y = 0; y < b.height(); ++y) {
    rows.emplace_back();
    for (int x = 0; x < b.width(); ++x) rows.back().push_back(b.pixel(x, y));
  }
  return rows;
}

using Picture = std::vector<std::vector<Rgb>>;
// Every 2 x 2 case below shows red, green on top and blue, white below.
const Picture kSquare{{kRed, kGreen}, {kBlue, kWhite}};

TEST(BmpReader, ReadsEveryUncompressedDepthBottomUpAndTopDown) {
  const std::vector<Rgb> palette{kRed, kGreen, kBlue, kWhite};
  struct Case {
    const char* name;
    int bits;
    // bottomRow shows blue, white and topRow red, green, except at 1 bit, where both are red,
    // green. At 4 bits the high nibble is the left pixel: 0x23 is index 2, then 3.
    Bytes bottomRow, topRow;  // each padded to 4 bytes
    std::uint32_t compression = 0;
    Bytes masks = {};
  };
  // Colours are stored blue first, so 255, 0, 0 is blue at 24 bits. The 16-bit words are
  // little-endian: 0x00, 0x7C is 0x7C00, the five red bits of 5-5-5, while under the 5-6-5 masks
  // red is 0xF800. The fourth byte of a 32-bit pixel is 9 to show that it does not reach the
  // colour.
  const std::vector<Case> cases{
      {"1 bit", 1, {0b0100'0000, 0, 0, 0}, {0b0100'0000, 0, 0, 0}},
      {"4 bits", 4, {0x23, 0, 0, 0}, {0x01, 0, 0, 0}},
      {"8 bits", 8, {2, 3, 0, 0}, {0, 1, 0, 0}},
      {"24 bits", 24, {255, 0, 0, 255, 255, 255, 0, 0}, {0, 0, 255, 0, 255, 0, 0, 0}},
      {"32 bits", 32, {255, 0, 0, 9, 255, 255, 255, 9}, {0, 0, 255, 9, 0, 255, 0, 9}},
      {"16 bits 5-5-5", 16, {0x1F, 0x00, 0xFF, 0x7F}, {0x00, 0x7C, 0xE0, 0x03}},
      {"16 bits 5-6-5 masks",
       16,
       {0x1F, 0x00, 0xFF, 0xFF},
       {0x00, 0xF8, 0xE0, 0x07},
       3,
       {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
      BmpFile file{.height = topDown ? -2 : 2, .bits = c.bits, .compression = c.compression};
      file.extra = c.masks;
      // The 1-bit case has only two colours: red/green on top, red/green below too.
      if (c.bits == 1) file.palette = {kRed, kGreen};
      if (c.bits == 4 || c.bits == 8) file.palette = palette;
      const Bytes& first = topDown ? c.topRow : c.bottomRow;
      const Bytes& second = topDown ? c.bottomRow : c.topRow;
      file.pixels = first;
      file.pixels.insert(file.pixels.end(), second.begin(), second.end());
      const Bitmap b = decodeBmp(file.bytes());
      const Picture want = c.bits == 1 ? Picture{{kRed, kGreen}, {kRed, kGreen}} : kSquare;
      EXPECT_EQ(colours(b), want) << c.name << (topDown ? " top-down" : " bottom-up");
      EXPECT_EQ(b.bitsPerPixel(), c.bits <= 8 ? c.bits : 24);
    }
  }
}

TEST(BmpReader, ShortPaletteIsFilledUpWithBlack) {
  // Two colours listed for 8 bits; the pixel value 200 names none of them.
  BmpFile file{.width = 2, .height = 1, .bits = 8, .colorsUsed = 2, .palette = {kRed, kGreen}};
  file.pixels = {1, 200, 0, 0};
  const Bitmap b = decodeBmp(file.bytes());
  EXPECT_EQ(b.palette().size(), 256u);
  EXPECT_EQ(colours(b), (Picture{{kGreen, kBlack}}));
}

TEST(BmpReader, ReadsTheCoreHeader) {
  Bytes file{'B', 'M'};
  appendLe32(file, 0);
  appendLe32(file, 0);
  // The 12-byte header holds 16-bit sizes and is followed by palette entries of 3 bytes without a
  // fourth, so two colours put the pixels at 14 + 12 + 6 = 32.
  appendLe32(file, 14 + 12 + 2 * 3);
  appendLe32(file, 12);
  appendLe16(file, 1);  // width
  appendLe16(file, 2);  // height
  appendLe16(file, 1);
  appendLe16(file, 1);
  file.insert(file.end(), {0, 0, 255, /**/ 255, 0, 0});  // red, blue as blue, green, red
  // Each row has one pixel in its top bit, padded to 4 bytes. The bottom row comes first: 0x80 is
  // index 1, blue, and 0x00 above it is index 0, red.
  file.insert(file.end(), {0x80, 0, 0, 0, 0x00, 0, 0, 0});
  EXPECT_EQ(colours(decodeBmp(file)), (Picture{{kRed}, {kBlue}}));
}

TEST(BmpReader, ReadsRunLengthCodedRows) {
  const std::vector<Rgb> palette{kBlack, kRed, kGreen, kBlue};
  // 4 x 3 at 8 bits, bottom row first: a run of 2 red and 2 green; end of line; a delta of
  // (1, 1) over the middle row; 3 stored pixels (padded) green, blue, red; end of bitmap.
  BmpFile rle8{.width = 4, .height = 3, .bits = 8, .compression = 1, .palette = palette};
  rle8.pixels = {2, 1, 2, 2, 0, 0, 0, 2, 1, 1, 0, 3, 2, 3, 1, 0, 0, 1};
  // The end of line leaves the position at column 0 of the middle row; the delta moves it to
  // column 1 of the top row. The skipped pixels keep index 0, black here, which is why the top row
  // starts black and the middle row is black throughout.
  const Picture want{{kBlack, kGreen, kBlue, kRed},
                     {kBlack, kBlack, kBlack, kBlack},
                     {kRed, kRed, kGreen, kGreen}};
  EXPECT_EQ(colours(decodeBmp(rle8.bytes())), want);

  // The same at 4 bits: runs alternate two nibbles.
  BmpFile rle4{.width = 4, .height = 3, .bits = 4, .compression = 2, .palette = palette};
  // The three stored pixels fill the nibbles 2, 3, 1 of two bytes and the last nibble is ignored.
  // Two bytes are already an even count, so no padding byte follows, unlike at 8 bits.
  rle4.pixels = {2, 0x11, 2, 0x22, 0, 0, 0, 2, 1, 1, 0, 3, 0x23, 0x10, 0, 1};
  EXPECT_EQ(colours(decodeBmp(rle4.bytes())), want);

  // Runs past the right edge and past the top are cut off; missing data leaves index 0.
  BmpFile wild{.width = 2, .height = 1, .bits = 8, .compression = 1, .palette = palette};
  // The run of 255 stops at the edge after two red pixels. The delta of (200, 200) then leaves the
  // picture, so the run of 9 green draws nothing, and the data ends without an end-of-bitmap code.
  wild.pixels = {255, 1, 0, 2, 200, 200, 9, 2};
  EXPECT_EQ(colours(decodeBmp(wild.bytes())), (Picture{{kRed, kRed}}));
}

TEST(BmpReader, RefusesBadFilesWithTheirReason) {
  const BmpFile good{.pixels = Bytes(16, 0)};
  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  };
  auto changed = [](BmpFile f, auto change) {
    change(f);
    return f.bytes();
  };
  auto cut = [&](std::size_t n) {
    Bytes b = good.bytes();
    b.resize(n);
    return b;
  };
  Bytes farPixels = good.bytes();
  farPixels[10] = 0xFF;
  farPixels[11] = 0xFF;
  Bytes headerSize = good.bytes();
  headerSize[14] = 64;
  // The size cases guard the arithmetic. The lowest height has magnitude 2147483648, one more than
  // a 32-bit int holds, so it has to be negated in a wider type. 100000 rows of 8 bytes need
  // 800000 bytes where 16 are present, and a row of 2^27 pixels at 32 bits needs 2^29.
  const std::vector<Case> cases{
      {"empty", {}, "Not a bitmap file"},
      {"signature", {'G', 'I', 'F', '8', '9', 'a'}, "Not a bitmap file"},
      {"cut in the header", cut(30), "Bitmap image is not valid: the file is truncated"},
      {"cut in the pixels", cut(60), "Bitmap image is not valid: the file is truncated"},
      {"pixels past the end", farPixels,
       "Bitmap image is not valid: the pixels lie past the end of the file"},
      {"header size", headerSize, "Unsupported bitmap format: header of 64 bytes"},
      {"width 0", changed(good, [](BmpFile& f) { f.width = 0; }),
       "Bitmap image is not valid: no pixels"},
      {"height 0", changed(good, [](BmpFile& f) { f.height = 0; }),
       "Bitmap image is not valid: no pixels"},
      {"negative width", changed(good, [](BmpFile& f) { f.width = -2; }),
       "Bitmap image is not valid: no pixels"},
      {"2 bits", changed(good, [](BmpFile& f) { f.bits = 2; }),
       "Unsupported bitmap format: 2 bits per pixel"},
      {"JPEG inside", changed(good, [](BmpFile& f) { f.compression = 4; }),
       "Unsupported bitmap format: compression 4 at 24 bits"},
      {"RLE8 at 4 bits", changed(good, [](BmpFile& f) { f.bits = 4, f.compression = 1; }),
       "Unsupported bitmap format: compression 1 at 4 bits"},
      {"top-down RLE",
       changed(good, [](BmpFile& f) { f.bits = 8, f.height = -2, f.compression = 1; }),
       "Bitmap image is not valid: run-length coded rows must be stored bottom-up"},
      {"stored run past the end",
       changed(good,
               [](BmpFile& f) {
                 f.bits = 8, f.compression = 1, f.colorsUsed = 1, f.palette = {kRed};
                 f.pixels = {0, 9, 1};
               }),
       "Bitmap image is not valid: a run reaches past the end of the file"},
      {"palette past the end", changed(good, [](BmpFile& f) { f.bits = 8, f.pixels = {}; }),
       "Bitmap image is not valid: the file is truncated"},
      // Refused from the header alone, before anything is allocated.
      {"huge", changed(good, [](BmpFile& f) { f.width = 65536, f.height = -65536; }),
       "Bitmap image is not valid: picture of 65536 x 65536 pixels is too large"},
      {"lowest height", changed(good, [](BmpFile& f) { f.width = 1, f.height = INT32_MIN; }),
       "Bitmap image is not valid: picture of 1 x 2147483648 pixels is too large"},
      {"many rows, few bytes", changed(good, [](BmpFile& f) { f.height = 100000; }),
       "Bitmap image is not valid: the file is truncated"},
      {"widest 32-bit row, few bytes",
       changed(good, [](BmpFile& f) { f.width = 1 << 27, f.height = 1, f.bits = 32; }),
       "Bitmap image is not valid: the file is truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      decodeBmp(c.bytes);
      ADD_FAILURE() << c.name << ": no failure";
    } catch (const BmpError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(BmpReader, ReadsWhatTheWriterWrites) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits");
    Bitmap b(5, 3, bits);
    if (bits <= 8) b.palette() = {kRed, kGreen, kBlue, kWhite, kBlack};
    for (std::size_t i = 0; i < b.bits().size(); ++i)
      b.bits()[i] = static_cast<std::uint8_t>(i * 37);
    // The five colours are cut to 2 at 1 bit and filled up with default ones to 16 or 256 at 4 and
    // 8 bits, since the byte pattern there uses indices past the fifth.
    if (bits <= 8) b.palette().resize(std::size_t{1} << bits);  // every value names a colour
    Bytes file = bitmapFileHeader(b);
    file.insert(file.end(), b.bits().begin(), b.bits().end());
    const Bitmap read = decodeBmp(file);
    EXPECT_EQ(colours(read), colours(b));
    EXPECT_EQ(read.bitsPerPixel(), bits);
  }
}

TEST(BmpReader, RowsStoredAsABitmapKeepsThemAreReadWhereTheyLie) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(::testing::Message() << bits << " bits");
    Bitmap b(5, 3, bits);
    if (bits <= 8) b.palette() = {kRed, kGreen, kBlue};
    for (std::size_t i = 0; i < b.bits().size(); ++i)
      b.bits()[i] = static_cast<std::uint8_t>(i * 37);
    Bytes file = bitmapFileHeader(b);
    const std::size_t offset = file.size();
    file.insert(file.end(), b.bits().begin(), b.bits().end());
    // Receives the pixels only when the file's own rows cannot be used; the returned rows then
    // point into it, otherwise into file. Both must therefore outlive rows.
    Bitmap decoded;
    const BitmapRows rows = readBmpRows(file, decoded);
    // Equal addresses, not just equal bytes, show that nothing was copied.
    EXPECT_EQ(rows.bits.data(), file.data() + offset);
    EXPECT_TRUE(std::ranges::equal(rows.bits, b.bits()));
    EXPECT_EQ(rows.width, 5);
    EXPECT_EQ(rows.height, 3);
    EXPECT_EQ(rows.bitsPerPixel, bits);
    EXPECT_EQ(rows.palette, decodeBmp(file).palette());
    EXPECT_TRUE(decoded.empty());
  }

  // Other layouts are decoded, and their rows are the decoded bitmap's.
  BmpFile topDown{.height = -2,
                  .pixels = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}};
  BmpFile rle8{.width = 2, .height = 1, .bits = 8, .compression = 1, .palette = {kBlack, kRed}};
  rle8.pixels = {2, 1, 0, 1};
  for (const BmpFile& f : {topDown, rle8}) {
    SCOPED_TRACE(f.compression ? "RLE8" : "top-down");
    Bytes file = f.bytes();
    Bitmap decoded;
    const BitmapRows rows = readBmpRows(file, decoded);
    EXPECT_EQ(rows.bits.data(), decoded.bits().data());
    EXPECT_EQ(colours(decoded), colours(decodeBmp(file)));
  }

  // The same bound as every other path, before anything of that size is allocated.
  BmpFile huge{.width = 16383, .height = 16383, .bits = 8, .compression = 1};
  huge.palette.resize(256);
  huge.pixels = {0, 1};
  Bytes file = huge.bytes();
  ASSERT_EQ(file.size(), 1080u);
  Bitmap decoded;
  EXPECT_THROW(readBmpRows(file, decoded), BmpError);
}

TEST(BmpReader, ReadsTheSparkleStrip) {
  const Bitmap strip = decodeBmp(artwork::sparkleStripBmp());
  EXPECT_EQ(strip.width(), 144);
  EXPECT_EQ(strip.height(), 16);
  EXPECT_EQ(strip.bitsPerPixel(), 8);
  // The bottom-left pixel, from which cutGlyphStrip takes the transparent key.
  EXPECT_EQ(strip.pixel(0, 15), (Rgb{0, 198, 198}));
}

}  // namespace
}  // namespace murivane
