#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/bitmap.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace murivane {

// A WebP file the library refuses: "WebP error: <the library's reason>".
class WebPError : public Error {
 public:
  explicit WebPError(std::string_view reason);
};

// The largest WebP file read: four bytes per pixel at the pixel bound (more than lossless
// coding of noise takes) and room for the other chunks.
inline constexpr std::uint64_t kMaxWebPFileBytes = 4 * Bitmap::kMaxPixels + (1 << 20);

// Decodes a WebP held in memory, lossy or lossless, with or without alpha, into a 24-bit bitmap
// of its canvas: transparent pixels composited over black, turned the right way up as an EXIF
// chunk says. An animated file gives its first frame, on the canvas as the format places it. A
// canvas of more than maxPixels fails before anything of that size is taken. Throws WebPError.
Bitmap DecodeWebP(std::span<const std::uint8_t> data, std::int64_t maxPixels = Bitmap::kMaxPixels);

// Reads the file, then decodes it as DecodeWebP does. A file that does not begin as a WebP
// (RIFF, then WEBP) fails before the rest of it is read; one larger than kMaxWebPFileBytes with
// "Picture too large: ...". FileOpenError or ReadError when the file cannot be read.
Bitmap DecodeWebPFile(const FileSystem& files, std::string_view name);

}  // namespace murivane
