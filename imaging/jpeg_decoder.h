#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/bitmap.h"
#include "core/error.h"
#include "core/file_system.h"

namespace murivane {

// A fault the JPEG library reported: "JPEG error #<the library's message code>".
class JpegError : public Error {
 public:
  explicit JpegError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// A progressive file of more scans is refused: real files have about ten, and each scan makes
// the library pass over the whole picture once more.
inline constexpr int kMaxJpegScans = 300;

// The scans' work together is bounded too, counted in samples (a scan passes over every sample
// of the components it holds): at most this many passes over a picture of the largest size
// allowed, so a large picture may have fewer scans than a small one. The usual progressive
// script of a four-channel picture with full-size channels takes 24 such passes; empty scans
// cost about 20 ms a pass at the largest size.
inline constexpr std::int64_t kMaxJpegScanPasses = 32;

// The largest JPEG file read: five bytes per pixel at the pixel bound (noise at the highest
// quality takes about four), and room for its other segments.
inline constexpr std::uint64_t kMaxJpegFileBytes = 5 * Bitmap::kMaxPixels + (1 << 20);

// How a JPEG is turned into a bitmap. The 8-bit mode is fixed once at start-up from the
// display's depth (8 bits per pixel or fewer).
struct JpegSettings {
  bool eightBitMode = false;
  // Pictures with more pixels are refused with the library's "image too big" code before
  // anything of their size is allocated. The scans' work is bounded by kMaxJpegScanPasses
  // passes over this many pixels.
  std::int64_t maxPixels = Bitmap::kMaxPixels;
};

// The settings for a display of that many bits per pixel; the rotation and the viewer decode
// alike.
inline JpegSettings jpegSettingsForDisplay(int bitsPerPixel) {
  return {.eightBitMode = bitsPerPixel <= 8};
}

// Decodes one JPEG held in memory at full size, accurate integer IDCT, block smoothing on,
// in one final pass (progressive files included):
// - three-channel files give a 24-bit bitmap, or in the 8-bit mode an 8-bit one with at most
//   236 colours chosen by two-pass quantization;
// - gray files give an 8-bit bitmap over 236 gray levels from black to white;
// - CMYK and YCCK files give a 24-bit bitmap, converted to RGB, in either mode;
// - an Exif orientation (APP1) turns the picture the right way up (see oriented).
// Library warnings are ignored, so truncated data still gives a picture. Throws JpegError, or
// Error "JPEG error: more than 300 scans" for a file of more than kMaxJpegScans scans, or
// "JPEG error: too many scans for a picture of <width> x <height>" for scans whose work exceeds
// the bound, before the scan that would exceed it is read.
Bitmap decodeJpeg(std::span<const std::uint8_t> data, const JpegSettings& settings);

// Reads the file, then decodes it as decodeJpeg does. A file that does not begin as a JPEG
// fails before the rest of it is read, with the library's code for that start; one larger than
// kMaxJpegFileBytes with "Picture too large: ...". FileOpenError or ReadError when the file
// cannot be read; JpegError when it is no picture the library can decode (an empty file among
// them).
Bitmap DecodeJpegFile(const FileSystem& files, std::string_view name, const JpegSettings& settings);

}  // namespace murivane
