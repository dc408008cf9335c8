#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/error.h"
#include "core/file_system.h"
#include "imaging/exif_orientation.h"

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
Bitmap decodeWebP(std::span<const std::uint8_t> data, std::int64_t maxPixels = Bitmap::kMaxPixels);

// A WebP file held for playing: its canvas, its frames as the format places them, each
// decoded only when asked for. Holds the file and nothing decoded.
class WebPAnimation {
 public:
  struct Frame {
    std::int32_t left = 0, top = 0, width = 0, height = 0;  // within the canvas
    std::uint32_t delayMs = 0;
    bool disposeToBackground = false;  // after it is shown, its rectangle becomes background
    bool blend = false;                // alpha-blended over the canvas, else replacing it
  };

  // Demuxes the file; a canvas of more than maxPixels fails as decodeWebP does, and so does a
  // file that is no WebP. A still picture is an animation of one frame.
  explicit WebPAnimation(std::vector<std::uint8_t> file,
                         std::int64_t maxPixels = Bitmap::kMaxPixels);
  ~WebPAnimation();
  WebPAnimation(const WebPAnimation&) = delete;
  WebPAnimation& operator=(const WebPAnimation&) = delete;

  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }
  int frameCount() const { return static_cast<int>(frames_.size()); }
  const Frame& frame(int index) const { return frames_.at(static_cast<std::size_t>(index)); }
  // How often the whole animation plays; 0 for ever.
  int loopCount() const { return loopCount_; }
  Orientation orientation() const { return orientation_; }
  // The file itself, for a still picture's decoding (decodeWebP).
  std::span<const std::uint8_t> bytes() const { return file_; }

  // The frame's pixels, frame(index).width x height, rows top down, 4 bytes a pixel as blue,
  // green, red and alpha (not premultiplied). Throws WebPError for a frame that cannot be
  // decoded.
  std::vector<std::uint8_t> decodeFrame(int index) const;

 private:
  struct Demux;
  std::vector<std::uint8_t> file_;
  std::unique_ptr<Demux> demux_;
  std::int32_t width_ = 0, height_ = 0;
  int loopCount_ = 0;
  Orientation orientation_ = 1;
  std::vector<Frame> frames_;
};

// Reads a WebP file for playing, its header checked first, with the same bounds and failures as
// decodeWebPFile.
std::shared_ptr<const WebPAnimation> loadWebPAnimation(const FileSystem& files,
                                                       std::string_view name);

// Reads the file, then decodes it as decodeWebP does. A file that does not begin as a WebP
// (RIFF, then WEBP) fails before the rest of it is read; one larger than kMaxWebPFileBytes with
// "Picture too large: ...". FileOpenError or ReadError when the file cannot be read.
Bitmap decodeWebPFile(const FileSystem& files, std::string_view name);

}  // namespace murivane
