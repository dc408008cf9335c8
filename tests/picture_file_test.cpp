#include "imaging/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <jerror.h>

#include "hostfs/host_file_system.h"
#include "imaging/bmp_reader.h"
#include "imaging/bmp_writer.h"
#include "imaging/gif_image.h"
#include "imaging/jpeg_decoder.h"
#include "imaging/png_decoder.h"
#include "imaging/webp_decoder.h"
#include "support/gif_bytes.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

using testing::Bytes;

// Counts the whole-file reads.
class CountingFiles : public HostFileSystem {
 public:
  using HostFileSystem::HostFileSystem;
  std::vector<std::uint8_t> readFile(std::string_view name, std::size_t maxBytes) const override {
    ++wholeReads;
    return HostFileSystem::readFile(name, maxBytes);
  }
  mutable int wholeReads = 0;
};

struct Kind {
  const char* name;
  std::function<void(const FileSystem&, const std::string&)> read;
  Bytes header;         // the start of a valid file
  Bytes foreign;        // the start of a file that is no such picture
  std::string refusal;  // the failure for `foreign`
  std::uint64_t maxBytes;
};

std::vector<Kind> kinds() {
  Bytes bmp = bitmapFileHeader(Bitmap(1, 1, 24));
  Bytes huge = bmp;
  huge[18] = huge[22] = 0xFF, huge[19] = huge[23] = 0x3F;  // 16383 x 16383
  return {
      {"x.jpg", [](const FileSystem& f, const std::string& n) { DecodeJpegFile(f, n, {}); },
       Bytes{0xFF, 0xD8, 0xFF, 0xE0}, testing::text("no picture"),
       std::string("JPEG error #") + std::to_string(JERR_NO_SOI), kMaxJpegFileBytes},
      {"x.gif", [](const FileSystem& f, const std::string& n) { TGIFImage().LoadFromFile(f, n); },
       testing::text("GIF89a"), testing::text("GIF88a"), "Unknown GIF version",
       TGIFImage::kMaxFileBytes},
      {"x.png", [](const FileSystem& f, const std::string& n) { decodePngFile(f, n); },
       Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, testing::text("\x89PNG\r\n\x1A\r"),
       "PNG error: invalid signature", kMaxPngFileBytes},
      {"x.webp", [](const FileSystem& f, const std::string& n) { decodeWebPFile(f, n); },
       Bytes{'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'W', 'E', 'B', 'P'},
       Bytes{'R', 'I', 'F', 'F', 0x10, 0, 0, 0, 'W', 'A', 'V', 'E'}, "WebP error: bitstream error",
       kMaxWebPFileBytes},
      {"x.bmp", [](const FileSystem& f, const std::string& n) { decodeBmpFile(f, n); }, bmp,
       testing::text("MB"), "Not a bitmap file", kMaxBmpFileBytes},
      {"huge.bmp", [](const FileSystem& f, const std::string& n) { decodeBmpFile(f, n); }, bmp,
       huge, "Bitmap image is not valid: picture of 16383 x 16383 pixels is too large",
       kMaxBmpFileBytes},
      // The check alone, for a desktop that reads the file itself.
      {"checked.bmp", [](const FileSystem& f, const std::string& n) { checkBmpFile(f, n); }, bmp,
       huge, "Bitmap image is not valid: picture of 16383 x 16383 pixels is too large",
       kMaxBmpFileBytes},
  };
}

std::string failureOf(const Kind& kind, const FileSystem& files) {
  try {
    kind.read(files, kind.name);
  } catch (const Error& e) {
    return e.what();
  }
  return "no failure";
}

// A file whose start is no such picture fails with the format's own failure, and one larger
// than any picture within the bounds could be is refused, both before the whole file is read.
// (The files are sparse: they take no room on the disk.)
TEST(PictureFile, HeaderAndSizeAreCheckedBeforeTheFileIsRead) {
  testing::TempFolder folder;
  CountingFiles files(folder.str());
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.name);
    folder.write(kind.name, kind.foreign);
    std::filesystem::resize_file(folder / kind.name, std::uint64_t{64} << 20);
    EXPECT_EQ(failureOf(kind, files), kind.refusal);

    folder.write(kind.name, kind.header);
    std::filesystem::resize_file(folder / kind.name, kind.maxBytes + 1);
    EXPECT_EQ(failureOf(kind, files), std::string("Picture too large: ") + kind.name +
                                          " holds more than " + std::to_string(kind.maxBytes) +
                                          " bytes");
  }
  EXPECT_EQ(files.wholeReads, 0);
}

// A picture read as it goes is the whole file from its first byte, the checked start and the
// rest alike, and never more than the bound, even of a file that grows while it is read.
TEST(PictureFile, AStreamedPictureIsTheFileUpToTheBound) {
  testing::TempFolder folder;
  HostFileSystem files(folder.str());
  Bytes file(3 * kPictureHeaderBytes);
  for (std::size_t i = 0; i < file.size(); ++i)
    file[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  folder.write("x.png", file);
  const std::uint64_t bound = file.size() + 100;
  const auto noCheck = [](std::span<const std::uint8_t>, std::uint64_t) {};
  Bytes read(file.size() + 1000);
  read.resize(openPictureFile(files, "x.png", bound, noCheck)->read(read));
  EXPECT_EQ(read, file);

  const auto stream = openPictureFile(files, "x.png", bound, noCheck);
  std::ofstream(folder / "x.png", std::ios::binary | std::ios::app) << std::string(5000, 'x');
  read.assign(file.size() + 1000, 0);
  read.resize(stream->read(read));
  EXPECT_EQ(read.size(), bound);
  EXPECT_TRUE(std::equal(file.begin(), file.end(), read.begin()));
}

}  // namespace
}  // namespace murivane
