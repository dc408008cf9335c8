#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/bitmap.h"
#include "platform/error.h"
#include "platform/file_system.h"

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

// Reads a BMP file through the file layer and decodes it. Its header is checked first, as
// decodeBmp checks it, before the rest of the file is read.
Bitmap decodeBmpFile(const FileSystem& files, std::string_view name);

}  // namespace murivane
