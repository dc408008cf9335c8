#include "imaging/gif_frame.h"

#include <algorithm>
#include <stdexcept>

#include "imaging/gif_image.h"
#include "imaging/graphic_error.h"
#include "imaging/lzw_decoder.h"

namespace murivane {
namespace {

// Entries past the GIF's own table are filled with mid grey.
constexpr Rgb kFillerEntry{0x80, 0x80, 0x80};

// Bits per pixel of a frame's bitmap for the frame's colour depth; 0 when there is no table.
int bitmapBitsFor(int colorBits) {
  if (colorBits == 1) return 1;
  if (colorBits >= 2 && colorBits <= 4) return 4;
  if (colorBits >= 5 && colorBits <= 8) return 8;
  throw InvalidGraphicOperation("Wrong number of colors; must be a power of 2");
}

// The last comment extension of a frame's list, const or not; rend() for none.
template <typename Extensions>
auto lastComment(Extensions& extensions) {
  return std::find_if(extensions.rbegin(), extensions.rend(),
                      [](const TExtension& e) { return e.ExtKind == TExtension::Comment; });
}

}  // namespace

TGIFFrame::TGIFFrame(TGIFImage* owner) : owner_(owner), data_(std::make_shared<TGIFItem>()) {}

std::shared_ptr<const Bitmap> TGIFFrame::DecodedBitmap() {
  if (bitmap_ && !bitmap_->empty()) return bitmap_;
  bitmap_ = std::make_shared<const Bitmap>();
  if (data_->EncodedData.empty()) return bitmap_;
  auto built = std::make_shared<Bitmap>();
  BuildBmpImage(*built);
  bitmap_ = std::move(built);
  return bitmap_;
}

void TGIFFrame::BuildBmpImage(Bitmap& bitmap) {
  const TGIFItem& item = *data_;
  const int bits = bitmapBitsFor(item.BitsPerPixel);
  // The bitmap refuses a frame beyond its own size cap before allocating; the image then
  // checks what all its frames together would hold.
  bitmap = Bitmap(item.ImageWidth, item.ImageHeight, bits);
  // A frame without pixels is rebuilt at every demand: it keeps no palette and counts nothing,
  // so that its rebuilds cannot add up.
  const std::int64_t pixels =
      bitmap.empty() ? 0
                     : std::int64_t{item.ImageWidth} * item.ImageHeight +
                           static_cast<std::int64_t>((sizeof(Rgb) << bits) + sizeof(Bitmap));
  if (owner_) owner_->reserveDecodedPixels(pixels);
  try {
    if (!bitmap.empty()) {
      auto& palette = bitmap.palette();
      palette.assign(std::size_t{1} << bits, kFillerEntry);
      std::copy_n(item.ColorTable->entries.begin(),
                  std::min<std::size_t>(item.ColorTable->count, palette.size()), palette.begin());
    }
    const LzwRaster raster{item.ImageWidth, item.ImageHeight, bits, interlaced_};
    // Damage found while decoding still gives a bitmap of what was decoded.
    if (DecodeLzw(item.EncodedData, raster, bitmap.bits(), owner_ ? &owner_->OnProgress : nullptr))
      damaged_ = true;
  } catch (...) {
    if (owner_) owner_->reserveDecodedPixels(-pixels);
    throw;
  }
}

std::int32_t TGIFFrame::FrameWidth() {
  if (!bitmap_ && data_->EncodedData.empty()) return 0;
  return DecodedBitmap()->width();
}

std::int32_t TGIFFrame::FrameHeight() {
  if (!bitmap_ && data_->EncodedData.empty()) return 0;
  return DecodedBitmap()->height();
}

void TGIFFrame::DrawFrame(Bitmap& canvas24, Rect r, bool useTransparency) {
  if (canvas24.bitsPerPixel() != 24)
    throw std::invalid_argument("DrawFrame: the canvas must have 24 bits per pixel");
  auto frame = DecodedBitmap();
  if (frame->empty() || r.width <= 0 || r.height <= 0) return;
  const std::int64_t left = std::max<std::int64_t>(r.left, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{r.left} + r.width, canvas24.width());
  const std::int64_t top = std::max<std::int64_t>(r.top, 0);
  const std::int64_t bottom =
      std::min<std::int64_t>(std::int64_t{r.top} + r.height, canvas24.height());
  if (left >= right || top >= bottom) return;

  // The colour key leaves out every palette entry of that colour, not only the GIF's index.
  const auto& palette = frame->palette();
  const bool keyed = useTransparency && transColor_ != kNoColor;
  const Rgb key{redOf(transColor_), greenOf(transColor_), blueOf(transColor_)};
  std::vector<bool> seeThrough(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) seeThrough[i] = keyed && palette[i] == key;

  // Nearest-neighbour stretch: the source column of each canvas column, computed once.
  std::vector<std::int32_t> sourceColumn(static_cast<std::size_t>(right - left));
  for (std::int64_t x = left; x < right; ++x)
    sourceColumn[x - left] = static_cast<std::int32_t>((x - r.left) * frame->width() / r.width);
  const int bits = frame->bitsPerPixel();
  const int mask = (1 << bits) - 1;
  for (std::int64_t y = top; y < bottom; ++y) {
    const auto in = frame->row(static_cast<std::int32_t>((y - r.top) * frame->height() / r.height));
    auto out = canvas24.row(static_cast<std::int32_t>(y));
    for (std::int64_t x = left; x < right; ++x) {
      const std::int32_t sx = sourceColumn[x - left];
      const int shift = 8 - bits - (sx * bits) % 8;  // leftmost pixel in the high bits
      const int index = (in[sx * bits / 8] >> shift) & mask;
      if (seeThrough[index]) continue;
      out[3 * x] = palette[index].blue;
      out[3 * x + 1] = palette[index].green;
      out[3 * x + 2] = palette[index].red;
    }
  }
}

Color TGIFFrame::AssignTo(std::shared_ptr<const Bitmap>& dest) {
  dest = DecodedBitmap();
  // The bitmap's palette holds the transparent entry itself, so the nearest colour it can
  // hold is TransColor exactly.
  return transColor_;
}

void TGIFFrame::copyFrom(const TGIFFrame& source) {
  data_ = source.data_;
  hasLocalTable_ = source.owner_ == owner_ ? source.hasLocalTable_ : true;
  imageLeft_ = source.imageLeft_;
  imageTop_ = source.imageTop_;
  interlaced_ = source.interlaced_;
  bitmap_ = source.bitmap_;  // shared, not decoded again
  transColor_ = source.transColor_;
  delayMs_ = source.delayMs_;
  disposal_ = source.disposal_;
  damaged_ = source.damaged_;
  // Graphic control blocks are not copied: the fields above carry their content.
  if (auto comment = source.Comment(); !comment.empty()) setComment(comment);
}

void TGIFFrame::Assign(const TGIFFrame* source) {
  if (source == this) return;
  if (source) {
    copyFrom(*source);
  } else {
    data_ = std::make_shared<TGIFItem>();
    bitmap_.reset();
    transColor_ = kNoColor;
    imageLeft_ = imageTop_ = 0;
    delayMs_ = 0;
    disposal_ = 0;
    interlaced_ = damaged_ = hasLocalTable_ = false;
  }
  if (owner_) owner_->RecomputeExtent();
}

std::vector<std::string> TGIFFrame::Comment() const {
  auto last = lastComment(extensions_);
  return last == extensions_.rend() ? std::vector<std::string>{} : last->SubBlockTexts;
}

void TGIFFrame::setComment(const std::vector<std::string>& lines) {
  auto last = lastComment(extensions_);
  if (last != extensions_.rend()) {
    last->SubBlockTexts = lines;
    return;
  }
  TExtension comment;
  comment.ExtKind = TExtension::Comment;
  comment.SubBlockTexts = lines;
  extensions_.push_back(std::move(comment));
}

}  // namespace murivane
