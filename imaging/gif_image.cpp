/*
 * Keeps a GIF picture's frame list, active frame index and decoded pixel total, answers picture
 * queries through the active frame, and copies whole images. Frames decode on demand, so asking
 * for a size, a palette or a drawing can decode and throw. A decoding frame calls back into
 * reserveDecodedPixels, which holds all frames to one bound. The index can be -1 while frames
 * exist: sizes are then 0 and drawing does nothing, but the palette and bitmap come from frame 0.
 */
#include "imaging/gif_image.h"

#include <algorithm>
#include <string>

#include "core/error.h"
#include "imaging/graphic_error.h"

namespace murivane {
namespace {

// Widens an extent to hold the frame at its offset; asking the frame's size decodes it.
void extendOver(TGIFFrame& frame, std::int32_t& width, std::int32_t& height) {
  width = std::max(width, frame.FrameWidth() + frame.ImageLeft());
  height = std::max(height, frame.FrameHeight() + frame.ImageTop());
}

}  // namespace

TGIFImage::TGIFImage(std::int64_t maxDecodedPixels) : maxDecodedPixels_(maxDecodedPixels) {
  ResetImage();
}

TGIFImage::~TGIFImage() = default;

void TGIFImage::ResetImage() {
  // A fresh object, never null, because SharedData dereferences it and Equals compares the
  // pointers.
  shared_ = std::make_shared<const TGIFData>();
  frames_.clear();
  activeFrame_ = -1;
  gifVersion_ = 0;
  logicalWidth_ = logicalHeight_ = 0;
  backColor_ = kNoColor;
  hasLoopBlock_ = false;
  loopCount_ = 1;
  decodedPixels_ = 0;
}

void TGIFImage::Changed() {
  // Calling an empty std::function would throw, so an unset handler is skipped.
  if (OnChange) OnChange();
}

// A frame whose decoding throws passes its number again, negated, to give it back. The sum is
// tested before it is stored: with a bound of 100 and 60 held, 50 more throws and leaves 60, while
// 40 more just fits.
void TGIFImage::reserveDecodedPixels(std::int64_t pixels) {
  // The count only grows until the next reset, so it bounds what the frames can hold.
  if (decodedPixels_ + pixels > maxDecodedPixels_)
    throw InvalidGraphicOperation("Picture too large: the frames of this GIF exceed " +
                                  std::to_string(maxDecodedPixels_) + " pixels");
  decodedPixels_ += pixels;
}

TGIFFrame& TGIFImage::Frame(int index) {
  if (index < 0 || index >= FrameCount()) throw ListIndexError(index);
  return *frames_[index];
}

bool TGIFImage::GetEmpty() const {
  // With no active frame, frame 0 decides; an empty list makes index 0 out of range and so counts
  // as empty.
  const auto index = static_cast<std::size_t>(std::max(activeFrame_, 0));
  if (index >= frames_.size()) return true;
  const TGIFFrame& f = *frames_[index];
  return !f.bitmap_ && f.data_->EncodedData.empty();
}

std::int32_t TGIFImage::GetWidth() {
  if (GetEmpty() || activeFrame_ < 0 || activeFrame_ >= FrameCount()) return 0;
  return frames_[activeFrame_]->FrameWidth();
}

std::int32_t TGIFImage::GetHeight() {
  if (GetEmpty() || activeFrame_ < 0 || activeFrame_ >= FrameCount()) return 0;
  return frames_[activeFrame_]->FrameHeight();
}

// Needs at least one frame; callers rule out an empty list first.
std::shared_ptr<const Bitmap> TGIFImage::CurrentBitmap() {
  const bool inRange = activeFrame_ >= 0 && activeFrame_ < FrameCount();
  return frames_[inRange ? activeFrame_ : 0]->DecodedBitmap();
}

std::vector<Rgb> TGIFImage::GetPalette() {
  if (frames_.empty()) return {};
  return CurrentBitmap()->palette();
}

bool TGIFImage::GetTransparent() const {
  return Transparent && std::any_of(frames_.begin(), frames_.end(),
                                    [](const auto& f) { return f->TransColor() != kNoColor; });
}

void TGIFImage::SetWidth(std::int32_t) {
  throw InvalidGraphicOperation("Cannot change the Size of a GIF image");
}

void TGIFImage::SetHeight(std::int32_t) {
  throw InvalidGraphicOperation("Cannot change the Size of a GIF image");
}

void TGIFImage::Draw(Bitmap& canvas24, Rect r) {
  if (activeFrame_ < 0 || activeFrame_ >= FrameCount()) return;
  // One frame with a transparent colour turns this on for the image, but DrawFrame still paints
  // frames without one in full.
  frames_[activeFrame_]->DrawFrame(canvas24, r, GetTransparent());
}

Color TGIFImage::AssignTo(std::shared_ptr<const Bitmap>& dest) {
  if (GetEmpty()) {
    dest = std::make_shared<const Bitmap>();
    return kNoColor;
  }
  // GetEmpty has already ruled out an index past the end, so only -1 is left to fall through to
  // frame 0.
  if (activeFrame_ >= 0) return frames_[activeFrame_]->AssignTo(dest);
  dest = CurrentBitmap();
  return kNoColor;
}

Color TGIFImage::AssignTo(Bitmap& dest) {
  std::shared_ptr<const Bitmap> shared;
  const Color transparent = AssignTo(shared);
  dest = *shared;
  return transparent;
}

void TGIFImage::RecomputeExtent() {
  std::int32_t width = 0, height = 0;
  for (const auto& f : frames_) extendOver(*f, width, height);
  logicalWidth_ = static_cast<std::uint16_t>(width);
  logicalHeight_ = static_cast<std::uint16_t>(height);
}

void TGIFImage::Assign(const TGIFImage* source) {
  // Copying onto itself would clear the very frames being read.
  if (source == this) return;
  if (!source) {
    ResetImage();
    Changed();
    return;
  }
  shared_ = source->shared_;
  gifVersion_ = source->gifVersion_;
  backColor_ = source->backColor_;
  loopCount_ = source->loopCount_;
  hasLoopBlock_ = source->hasLoopBlock_;
  frames_.clear();
  decodedPixels_ = 0;

  // Each copied frame recomputes the extent over the frames listed before it, which decodes
  // them. The frames before the last listed one were covered by the previous step, so only
  // that one is new: folding it into a running maximum gives the same result in linear time.
  std::int32_t width = 0, height = 0;
  for (const auto& sourceFrame : source->frames_) {
    auto f = std::make_unique<TGIFFrame>(this);
    f->copyFrom(*sourceFrame);
    // copyFrom sets this flag for a frame from another image, so the source's own value is put
    // back.
    f->hasLocalTable_ = sourceFrame->hasLocalTable_;
    if (!frames_.empty()) extendOver(*frames_.back(), width, height);
    logicalWidth_ = static_cast<std::uint16_t>(width);
    logicalHeight_ = static_cast<std::uint16_t>(height);
    frames_.push_back(std::move(f));
  }
  // The running extent leaves out the last frame and stays only if a copy throws; on success the
  // source's values replace it.
  logicalWidth_ = source->logicalWidth_;
  logicalHeight_ = source->logicalHeight_;
  activeFrame_ = source->activeFrame_;
  Changed();
}

}  // namespace murivane
