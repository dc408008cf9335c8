#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/error.h"
#include "core/file_system.h"

namespace murivane {

// A file that is not a bitmap this reader takes, with the reason as its message.
class BmpError : public Error {
 public:
  using Error::Error;
};

// Reads a Windows bitmap file held whole in memory. Takes the 12-byte core header and the
// 40-byte information header with its later extensions (52, 56, 108, 124 bytes); 1, 4 and 8
// bits with a palette (uncompressed, or run-length coded at 8 and 4 bits), 16 and 32 bits
// (plain or with colour masks) and 24 bits; rows bottom-up or, uncompressed, top-down.
// Indexed pictures stay indexed, with the palette filled up to 2^bits entries with black so
// that every pixel value names a colour; 16 and 32 bits become 24 bits.
// Every size and offset is checked against the data before it is used, and the picture's size
// against maxPixels before anything is allocated; failures throw BmpError.
Bitmap decodeBmp(std::span<const std::uint8_t> file, std::int64_t maxPixels = Bitmap::kMaxPixels);

// The largest BMP file read: four bytes per pixel at the pixel bound (32 bits uncompressed, or
// run-length coded rows one pixel wide), and room for headers, palette and a colour profile.
inline constexpr std::uint64_t kMaxBmpFileBytes = 4 * Bitmap::kMaxPixels + (1 << 20);

// Reads a BMP file through the file layer, its header checked as decodeBmp checks it before
// the rest of the file is read.
std::vector<std::uint8_t> readBmpFile(const FileSystem& files, std::string_view name);

// Checks a BMP file as readBmpFile does, reading only its start: for a desktop that reads the
// file itself.
void checkBmpFile(const FileSystem& files, std::string_view name);

// Reads a BMP file through the file layer and decodes it.
Bitmap decodeBmpFile(const FileSystem& files, std::string_view name);

// A picture's rows laid out as a Bitmap keeps them, held by someone else.
struct BitmapRows {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitsPerPixel = 24;
  std::vector<Rgb> palette;      // 2^bitsPerPixel colours for 8 bits or fewer
  std::span<std::uint8_t> bits;  // bottom row first, Bitmap::strideFor apart
};

// The picture of a BMP file without a copy of its pixels where the file stores the rows as a
// Bitmap keeps them (uncompressed and bottom-up at 1, 4, 8 or 24 bits, as the BMP writer
// makes them): the rows then lie in `file`. Any other layout is decoded as decodeBmp does into
// `decoded`, where the rows then lie. The same checks and failures as decodeBmp.
BitmapRows readBmpRows(std::span<std::uint8_t> file, Bitmap& decoded,
                       std::int64_t maxPixels = Bitmap::kMaxPixels);

}  // namespace murivane
