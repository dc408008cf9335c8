// A 32-bit process has about 2 GiB of address space: the largest picture the bounds allow
// (Bitmap::kMaxPixels, 2^27 pixels) must still convert there, and running out of memory must
// reach the user as a message, not end the program.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// psapi.h needs the types of windows.h first.
#include <psapi.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "hostfs/host_file_system.h"
#include "imaging/conversion.h"
#include "platform/fake/fake_platform.h"
#include "support/gif_bytes.h"
#include "support/png_bytes.h"
#include "support/temp_folder.h"
#include "support/webp_bytes.h"
#include "ui/application.h"

namespace murivane {
namespace {

using testing::Bytes;
using ::testing::ElementsAre;

constexpr int kWidth = 16384;
constexpr int kHeight = 8192;
static_assert(std::int64_t{kWidth} * kHeight == Bitmap::kMaxPixels);

// The Exif block's TIFF data of a photograph with that orientation: a big-endian header, then
// a directory of the one tag 0x0112 (a SHORT).
Bytes orientationTiff(int orientation) {
  return {'M',  'M',  0, 42, 0, 0, 0, 8, 0, 1,
          0x01, 0x12, 0, 3,  0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation),
          0,    0,    0, 0,  0, 0};
}

// A colour JPEG of a smooth gradient (red along its rows, green down its columns), encoded a
// row at a time so that the test itself holds no picture of that size; with an Exif block of
// `orientation` where one is given.
Bytes gradientJpeg(int width, int height, bool progressive, int orientation = 0) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 50, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  if (orientation != 0) {
    const Bytes exif = testing::cat({testing::text("Exif"), {0, 0}, orientationTiff(orientation)});
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
  }
  std::vector<JSAMPLE> row(std::size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    for (int x = 0; x < width; ++x) {
      row[3 * x] = static_cast<JSAMPLE>(x >> 6);
      row[3 * x + 1] = static_cast<JSAMPLE>(cinfo.next_scanline >> 5);
      row[3 * x + 2] = 128;
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

Bytes largestJpeg() {
  return gradientJpeg(kWidth, kHeight, false);
}

// A raster of `count` pixels of one colour as an LZW encoder codes a run: strings one pixel
// longer each time (each one the code the decoder is about to define), cleared before the
// table fills. A few hundred kilobytes for 2^27 pixels.
Bytes lzwRun(int codeSize, int colour, std::uint64_t count) {
  const int clear = 1 << codeSize;
  Bytes payload;
  std::uint32_t buffer = 0;
  int bits = 0, width = 0, next = 0;
  bool first = true;
  auto put = [&](int code) {
    buffer |= static_cast<std::uint32_t>(code) << bits;
    for (bits += width; bits >= 8; bits -= 8, buffer >>= 8)
      payload.push_back(static_cast<std::uint8_t>(buffer));
  };
  std::uint64_t length = 1;
  auto reset = [&] {
    width = codeSize + 1;
    put(clear);
    next = clear + 2;
    first = true;
    length = 1;
  };
  reset();
  while (count > 0) {
    if (next >= 4095) reset();
    const std::uint64_t run = std::min(length++, count);
    put(run == 1 ? colour : clear + static_cast<int>(run));
    if (!first && ++next >= (1 << width) && width < 12) ++width;
    first = false;
    count -= run;
  }
  put(clear + 1);
  if (bits > 0) payload.push_back(static_cast<std::uint8_t>(buffer));
  return testing::cat({{static_cast<std::uint8_t>(codeSize)}, testing::subBlocks(payload)});
}

// A GIF of one 8-bit frame as large as the bounds allow, with a 256-colour table, all of colour
// kGifColour.
constexpr int kGifColour = 7;

Bytes largestGif() {
  Bytes table(768);
  for (int i = 0; i < 256; ++i) table[3 * i] = table[3 * i + 1] = table[3 * i + 2] = i;
  const auto w0 = static_cast<std::uint8_t>(kWidth), w1 = static_cast<std::uint8_t>(kWidth >> 8);
  const auto h0 = static_cast<std::uint8_t>(kHeight), h1 = static_cast<std::uint8_t>(kHeight >> 8);
  return testing::cat({testing::text("GIF89a"),
                       {w0, w1, h0, h1, 0xF7, 0, 0},
                       table,
                       {',', 0, 0, 0, 0, w0, w1, h0, h1, 0},
                       lzwRun(8, kGifColour, Bitmap::kMaxPixels),
                       {';'}});
}

// An RGBA PNG as large as the bound allows, every pixel (200, 100, 50) at alpha 128, deflated a
// row at a time so that the test itself holds no picture of that size. With an eXIf chunk of
// `orientation` where one is given, and then its last row opaque.
Bytes largestPng(int orientation = 0) {
  Bytes row(1 + std::size_t{kWidth} * 4);
  for (int x = 0; x < kWidth; ++x) {
    row[1 + 4 * x] = 200, row[2 + 4 * x] = 100, row[3 + 4 * x] = 50, row[4 + 4 * x] = 128;
  }
  z_stream z{};
  deflateInit(&z, 6);
  Bytes deflated, out(1 << 16);
  for (int y = 0; y <= kHeight; ++y) {
    if (orientation != 0 && y == kHeight - 1)
      for (int x = 0; x < kWidth; ++x) row[4 + 4 * x] = 255;
    z.next_in = row.data();
    z.avail_in = y < kHeight ? static_cast<uInt>(row.size()) : 0;
    int status = Z_OK;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      status = deflate(&z, y < kHeight ? Z_NO_FLUSH : Z_FINISH);
      deflated.insert(deflated.end(), out.data(), z.next_out);
    } while (z.avail_out == 0 || (y == kHeight && status != Z_STREAM_END));
  }
  deflateEnd(&z);
  if (orientation == 0)
    return testing::pngOf(
        {testing::pngHeader(kWidth, kHeight, 6), {"IDAT", deflated}, {"IEND", {}}});
  return testing::pngOf({testing::pngHeader(kWidth, kHeight, 6),
                         {"eXIf", orientationTiff(orientation)},
                         {"IDAT", deflated},
                         {"IEND", {}}});
}

std::uint64_t fileSizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::size_t peakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakPagefileUsage >> 20;
}

struct AddressSpaceTest : ::testing::Test {
  testing::TempFolder pictures, temporary;
  HostFileSystem files{pictures.str(), temporary.str()};
  ConversionState state;

  // Converts, checks the bitmap file's size and deletes it, as a tick does.
  void convert(const char* name, PictureKind kind, std::uint64_t expectedSize) {
    const std::string bitmap = ConvertToTempBitmap(files, name, kind, state);
    EXPECT_EQ(fileSizeOf(bitmap), expectedSize) << name;
    EXPECT_TRUE(files.deleteFile(bitmap));
  }
};

TEST_F(AddressSpaceTest, TheLargestJpegAndGifConvertOneAfterTheOther) {
  pictures.write("large.jpg", largestJpeg());
  pictures.write("large.gif", largestGif());
  const std::uint64_t jpegBitmap = 54 + std::uint64_t{kWidth} * 3 * kHeight;
  const std::uint64_t gifBitmap = 54 + 1024 + std::uint64_t{kWidth} * kHeight;
  // The order of a rotation that keeps the last picture of each kind while it decodes the next.
  convert("large.jpg", PictureKind::Jpeg, jpegBitmap);
  convert("large.gif", PictureKind::Gif, gifBitmap);
  convert("large.jpg", PictureKind::Jpeg, jpegBitmap);
  convert("large.gif", PictureKind::Gif, gifBitmap);
  // Decoded to the last pixel.
  EXPECT_EQ(state.bitmap->row(0)[0], kGifColour);
  EXPECT_EQ(state.bitmap->row(kHeight - 1)[kWidth - 1], kGifColour);
  std::printf("peak committed memory: %zu MiB\n", peakMegabytes());
}

// Orientation 6 swaps the sides: 8192 x 16384, the stored rows turned a quarter clockwise.
// Converted twice, as a rotation of two such photos does, the last bitmap held meanwhile.
TEST_F(AddressSpaceTest, TheLargestJpegTurnedAQuarterConverts) {
  pictures.write("turned.jpg", gradientJpeg(kWidth, kHeight, false, 6));
  for (int pass = 0; pass < 2; ++pass) {
    convert("turned.jpg", PictureKind::Jpeg, 54 + std::uint64_t{kHeight} * 3 * kWidth);
    const Bitmap& shown = *state.bitmap;
    ASSERT_EQ(shown.width(), kHeight);
    ASSERT_EQ(shown.height(), kWidth);
    // The stored bottom left is shown top left, the stored top left top right, the stored
    // bottom right bottom left.
    auto expectNear = [](Rgb pixel, int red, int green) {
      EXPECT_NEAR(pixel.red, red, 4);
      EXPECT_NEAR(pixel.green, green, 4);
      EXPECT_NEAR(pixel.blue, 128, 4);
    };
    expectNear(shown.pixel(0, 0), 0, 255);
    expectNear(shown.pixel(kHeight - 1, 0), 0, 0);
    expectNear(shown.pixel(0, kWidth - 1), 255, 255);
  }
  std::printf("peak committed memory: %zu MiB\n", peakMegabytes());
}

// A PNG turned a quarter: its last row, opaque, becomes the left column.
TEST_F(AddressSpaceTest, TheLargestPngTurnedAQuarterConverts) {
  pictures.write("turned.png", largestPng(6));
  for (int pass = 0; pass < 2; ++pass) {
    convert("turned.png", PictureKind::Png, 54 + std::uint64_t{kHeight} * 3 * kWidth);
    const Bitmap& shown = *state.bitmap;
    ASSERT_EQ(shown.width(), kHeight);
    EXPECT_EQ(shown.pixel(0, kWidth - 1), (Rgb{200, 100, 50}));
    EXPECT_EQ(shown.pixel(1, kWidth - 1), (Rgb{100, 50, 25}));
  }
  std::printf("peak committed memory: %zu MiB\n", peakMegabytes());
}

// Each as a tick converts it, the last picture let go first. The WebP format's widest picture
// is 16383 pixels: one column less than the bound's 16384 there.
TEST_F(AddressSpaceTest, TheLargestPngAndWebPConvert) {
  pictures.write("large.png", largestPng());
  pictures.write("large.webp", testing::flatWebP(kWidth - 1, kHeight, 50, 100, 200));
  const std::uint64_t webpStride = (std::uint64_t{kWidth - 1} * 3 + 3) / 4 * 4;
  for (int pass = 0; pass < 2; ++pass) {
    convert("large.png", PictureKind::Png, 54 + std::uint64_t{kWidth} * 3 * kHeight);
    // Over black, alpha 128 halves each channel.
    EXPECT_EQ(state.bitmap->pixel(kWidth - 1, kHeight - 1), (Rgb{100, 50, 25}));
    state.release();
    convert("large.webp", PictureKind::WebP, 54 + webpStride * kHeight);
    EXPECT_EQ(state.bitmap->pixel(kWidth - 2, kHeight - 1), (Rgb{50, 100, 200}));
    state.release();
  }
  std::printf("peak committed memory: %zu MiB\n", peakMegabytes());
}

// Fills the address space with blocks until an allocation fails, then gives back `spare`
// bytes; the destructor gives back the rest.
class Ballast {
 public:
  explicit Ballast(std::size_t spare) {
    constexpr std::size_t kBlock = std::size_t{8} << 20;
    while (void* block = std::malloc(kBlock)) blocks_.push_back(block);
    for (std::size_t freed = 0; freed < spare && !blocks_.empty(); freed += kBlock) {
      std::free(blocks_.back());
      blocks_.pop_back();
    }
  }
  ~Ballast() {
    for (void* block : blocks_) std::free(block);
  }
  Ballast(const Ballast&) = delete;
  Ballast& operator=(const Ballast&) = delete;

 private:
  std::vector<void*> blocks_;
};

TEST_F(AddressSpaceTest, RunningOutOfMemoryIsReportedAndTheNextTickWorks) {
  pictures.write("large.jpg", largestJpeg());
  FakePlatform fake(pictures.str(), temporary.str());
  Application application(fake);
  application.setTitle("Murivane V1");
  auto tick = application.guard(
      [&] { files.deleteFile(ConvertToTempBitmap(files, "large.jpg", PictureKind::Jpeg, state)); });
  {
    Ballast ballast(std::size_t{64} << 20);
    tick();
  }
  ASSERT_EQ(fake.messageBoxes().size(), 1u);
  EXPECT_EQ(fake.messageBoxes()[0].text, "Out of memory.");
  EXPECT_EQ(fake.messageBoxes()[0].caption, "Murivane V1");
  EXPECT_TRUE(temporary.names().empty());
  convert("large.jpg", PictureKind::Jpeg, 54 + std::uint64_t{kWidth} * 3 * kHeight);
}

// A progressive picture's coefficients are the library's own allocation, made after the
// bitmap's: the library running out of memory is running out of memory as well.
TEST_F(AddressSpaceTest, TheJpegLibraryRunningOutOfMemoryIsOutOfMemory) {
  constexpr int kSide = 8192;
  pictures.write("progressive.jpg", gradientJpeg(kSide, kSide, true));
  const std::size_t bitmapBytes = std::size_t{kSide} * kSide * 3;
  std::string failure;
  {
    Ballast ballast(bitmapBytes + (std::size_t{16} << 20));
    void* room = std::malloc(bitmapBytes);
    ASSERT_NE(room, nullptr) << "no room left for the bitmap itself";
    std::free(room);
    try {
      decodePicture(files, "progressive.jpg", PictureKind::Jpeg, state);
      ADD_FAILURE() << "decoded without the room for its coefficients";
    } catch (const std::exception& e) {
      failure = messageOf(e);
    }
    state.release();
  }
  EXPECT_EQ(failure, "Out of memory");
}

}  // namespace
}  // namespace murivane
