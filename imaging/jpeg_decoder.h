#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "imaging/bitmap.h"
#include "platform/error.h"
#include "platform/file_system.h"

namespace murivane {

// A fault the JPEG library reported: "JPEG error #<the library's message code>".
class JpegError : public Error {
 public:
  explicit JpegError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

// How a JPEG is turned into a bitmap. The 8-bit mode is fixed once at start-up from the
// display's depth (8 bits per pixel or fewer).
struct JpegSettings {
  bool eightBitMode = false;
  // Pictures with more pixels are refused with the library's "image too big" code before
  // anything of their size is allocated.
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
// - CMYK and YCCK files give a 24-bit bitmap, converted to RGB, in either mode.
// Library warnings are ignored, so truncated data still gives a picture. Throws JpegError.
Bitmap DecodeJpeg(std::span<const std::uint8_t> data, const JpegSettings& settings);

// Reads the whole file, then decodes it as DecodeJpeg does. FileOpenError or ReadError when
// the file cannot be read; JpegError when it is no picture the library can decode (an empty
// file among them).
Bitmap DecodeJpegFile(const FileSystem& files, std::string_view name, const JpegSettings& settings);

}  // namespace murivane
