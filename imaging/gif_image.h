#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/bitmap.h"
#include "core/file_system.h"
#include "core/types.h"
#include "imaging/gif_data.h"
#include "imaging/gif_frame.h"
#include "imaging/lzw_decoder.h"

namespace murivane {

// A GIF picture (versions 87a and 89a): the data its frames share and the frames in file
// order. Loading keeps each raster encoded and decodes frame 0 only; other frames decode on
// first use. Copies made with Assign share the loaded data and the bitmaps decoded so far.
//
// Failures are exceptions with the system's own messages: InvalidGraphicOperation ("Unknown
// GIF version", "Unrecognized extension block: 02", "Stream read error", "GIF code size not
// in range 2 to 9", "Wrong number of colors; must be a power of 2", "Picture too large: ..."),
// ReadError ("Stream read error") for data that ends inside a fixed-size structure, and
// ListIndexError for a frame index out of range.
class TGIFImage {
 public:
  // The loop block's repetition count is kept at most this.
  static constexpr std::uint16_t kMaxLoopCount = 30000;
  // All frames of one image together decode to at most this many pixels, the bound of one
  // picture and room for the frames' palettes: a small hostile file cannot make the viewer,
  // which keeps every frame it has shown, hold more than a 32-bit process can. A frame also
  // counts a pixel for each byte of its palette and of its bitmap object: with many tiny
  // frames, those hold the memory.
  static constexpr std::int64_t kMaxDecodedPixels = Bitmap::kMaxPixels + (1 << 20);
  // The largest file read: two bytes per pixel of that bound (a coder that spends a full
  // 12-bit code on every pixel needs 1.5), and room for tables and extensions.
  static constexpr std::uint64_t kMaxFileBytes = 2 * kMaxDecodedPixels + (1 << 20);

  // The version a file's first six bytes give: 1 for "87a", 2 for "89a", letter case ignored.
  // Throws InvalidGraphicOperation "Unknown GIF version" for any other start.
  static std::uint8_t VersionOf(std::span<const std::uint8_t> header);

  TGIFImage() : TGIFImage(kMaxDecodedPixels) {}
  // `maxDecodedPixels` replaces the bound above, for tests.
  explicit TGIFImage(std::int64_t maxDecodedPixels);
  ~TGIFImage();
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  // Loading. Each replaces the whole content; the first frame is decoded before returning and
  // is removed again if that fails. A failure leaves the frames read before it, no active frame
  // and no change notification. A file's header is checked before the rest of it is read, and
  // a file larger than kMaxFileBytes fails with "Picture too large: ...".
  void LoadFromFile(const FileSystem& files, std::string_view name);
  void LoadFromStream(std::span<const std::uint8_t> bytes);
  // A picture stored inside a resource: a signed 32-bit little-endian byte count, then the file.
  void ReadData(std::span<const std::uint8_t> bytes);
  void ParseGifData(std::span<const std::uint8_t> bytes, bool decodeFirst);

  // The picture operations.
  bool GetEmpty() const;
  std::int32_t GetWidth();   // the active frame's width (not the logical screen's); 0 if empty
  std::int32_t GetHeight();  // the active frame's height; 0 if empty
  std::vector<Rgb> GetPalette();
  bool GetTransparent() const;
  bool Equals(const TGIFImage& other) const { return other.shared_ == shared_; }
  [[noreturn]] void SetWidth(std::int32_t width);
  [[noreturn]] void SetHeight(std::int32_t height);
  // Draws the active frame stretched into r of a 24-bit canvas, see-through if GetTransparent.
  void Draw(Bitmap& canvas24, Rect r);

  // Lets dest take the active frame's decoded bitmap, shared, at the frame's own size and
  // without its offset; an empty image gives dest an empty bitmap. Returns the colour a
  // drawing of dest should leave out, kNoColor for none.
  Color AssignTo(std::shared_ptr<const Bitmap>& dest);
  // The same into a bitmap of the caller's (a copy of the pixels).
  Color AssignTo(Bitmap& dest);
  void AssignTo(TGIFImage& dest) { dest.Assign(this); }
  // Makes this image a copy of source, sharing its data; null resets it. A failure leaves the
  // frames copied so far and sends no change notification.
  void Assign(const TGIFImage* source);

  // The frame model.
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  TGIFFrame& Frame(int index);  // ListIndexError when out of range
  std::int32_t ActiveFrame() const { return activeFrame_; }
  std::uint8_t GifVersion() const { return gifVersion_; }  // 0 none, 1 "87a", 2 "89a"
  std::uint16_t LogicalWidth() const { return GetEmpty() ? 0 : logicalWidth_; }
  std::uint16_t LogicalHeight() const { return GetEmpty() ? 0 : logicalHeight_; }
  Color BackColor() const { return backColor_; }
  bool HasLoopBlock() const { return hasLoopBlock_; }
  std::uint16_t LoopCount() const { return loopCount_; }
  const TGIFData& SharedData() const { return *shared_; }

  // The graphic's switches and notifications.
  bool Transparent = true;
  bool PaletteModified = false;
  std::function<void()> OnChange;  // after every successful load and Assign
  ProgressHandler OnProgress;      // reports of each frame decoding; usually unset

 private:
  friend class TGIFFrame;
  class Reader;

  void ResetImage();
  void Changed();
  void parse(std::shared_ptr<const std::vector<std::uint8_t>> file, bool decodeFirst);
  std::shared_ptr<const Bitmap> CurrentBitmap();
  void RecomputeExtent();
  // Called by a frame before it decodes into its bitmap: refuses a decoding that would take
  // the image's decoded pixels past its bound.
  void reserveDecodedPixels(std::int64_t pixels);

  std::shared_ptr<const TGIFData> shared_;
  std::vector<std::unique_ptr<TGIFFrame>> frames_;
  std::int32_t activeFrame_ = -1;
  std::uint8_t gifVersion_ = 0;
  std::uint16_t logicalWidth_ = 0;
  std::uint16_t logicalHeight_ = 0;
  Color backColor_ = kNoColor;
  bool hasLoopBlock_ = false;
  std::uint16_t loopCount_ = 1;
  std::int64_t decodedPixels_ = 0;
  std::int64_t maxDecodedPixels_;
};

}  // namespace murivane
