#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "core/types.h"
#include "imaging/gif_data.h"

namespace murivane {

class TGIFImage;

// One frame of a GIF image, owned by its image's frame list. The raster stays LZW-encoded
// until the frame's bitmap is first wanted; the bitmap is then kept.
class TGIFFrame {
 public:
  explicit TGIFFrame(TGIFImage* owner);
  TGIFFrame(const TGIFFrame&) = delete;
  TGIFFrame& operator=(const TGIFFrame&) = delete;

  // The decoded frame at its own size (1, 4 or 8 bits with a palette of 2^bits entries, those
  // past the GIF's table mid grey), built on first demand and kept. An empty bitmap, without
  // palette, when the frame has no raster or no pixels. Throws the decoding failure, leaving
  // an empty bitmap to retry later.
  std::shared_ptr<const Bitmap> DecodedBitmap();
  // Size of DecodedBitmap(); 0 without decoding when the frame has no bitmap and no raster.
  std::int32_t FrameWidth();
  std::int32_t FrameHeight();

  // Stretch-draws the whole decoded frame into r of a 24-bit canvas (clipped to the canvas).
  // With useTransparency and a TransColor, pixels of that colour are left out and the canvas
  // keeps what it had there. The frame's offset is not applied: to compose a frame on the
  // logical screen, draw it into {ImageLeft(), ImageTop(), FrameWidth(), FrameHeight()}.
  // Throws the decoding failure; std::invalid_argument for a canvas of another bit count.
  void DrawFrame(Bitmap& canvas24, Rect r, bool useTransparency);

  // Lets dest take the decoded frame; returns the colour a drawing of dest should leave out
  // (TransColor; kNoColor for none). The pixels keep their indexes and the palette keeps the
  // transparent entry's colour.
  Color AssignTo(std::shared_ptr<const Bitmap>& dest);
  // Makes this frame a copy of source (shared raster and bitmap); null empties the frame.
  // Recomputes the owner's logical extent over its listed frames, decoding them as needed.
  void Assign(const TGIFFrame* source);

  // The texts of the last comment extension before the frame; empty for none.
  std::vector<std::string> Comment() const;

  TGIFImage* OwnerImage() const { return owner_; }
  const TGIFItem& FrameData() const { return *data_; }
  const std::vector<TExtension>& FrameExtensions() const { return extensions_; }
  bool HasFrameBitmap() const { return bitmap_ != nullptr; }

  std::int32_t ImageLeft() const { return imageLeft_; }
  std::int32_t ImageTop() const { return imageTop_; }
  bool InterlaceFlag() const { return interlaced_; }
  bool Damaged() const { return damaged_; }
  Color TransColor() const { return transColor_; }
  std::uint16_t DelayMs() const { return delayMs_; }
  std::uint8_t Disposal() const { return disposal_; }
  bool HasLocalTable() const { return hasLocalTable_; }

 private:
  friend class TGIFImage;  // the reader fills a frame while parsing

  // Fills bitmap with the decoded frame, in the bitmap's own (BMP) layout.
  void BuildBmpImage(Bitmap& bitmap);
  // Assign without the extent recomputation, which the image's copy does its own way.
  void copyFrom(const TGIFFrame& source);
  void setComment(const std::vector<std::string>& lines);

  TGIFImage* owner_;
  std::shared_ptr<const Bitmap> bitmap_;  // none, or the decoded frame (empty after a failure)
  std::shared_ptr<const TGIFItem> data_;
  std::vector<TExtension> extensions_;
  std::int32_t imageLeft_ = 0;
  std::int32_t imageTop_ = 0;
  bool interlaced_ = false;
  bool damaged_ = false;
  Color transColor_ = kNoColor;
  std::uint16_t delayMs_ = 0;
  std::uint8_t disposal_ = 0;
  bool hasLocalTable_ = false;
};

}  // namespace murivane
