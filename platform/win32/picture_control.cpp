/*
 * Draws bitmaps either through GDI, every pixel as stored, or pixel by pixel into the surface's
 * memory, leaving out those of the key colour. DeviceBitmap joins the picture to the header GDI
 * needs; PictureControl gives it a place and a window. Painting reads rect_ and picture_, so a
 * change updates these first and then asks for a redraw.
 */
#include "platform/win32/picture_control.h"

#include <algorithm>
#include <utility>

namespace murivane::win32 {
namespace {

// Indexes past the bitmap's palette show black rather than reading outside the table.
std::vector<RGBQUAD> colourTable(const Bitmap& bitmap) {
  // Above 8 bits the pixels hold colours themselves and need no table. Up to 8, the table has an
  // entry for each possible index, 16 for 4 bits, even when the palette holds fewer.
  if (bitmap.bitsPerPixel() > 8) return {};
  std::vector<RGBQUAD> table(std::size_t{1} << bitmap.bitsPerPixel(), RGBQUAD{0, 0, 0, 0});
  const auto& palette = bitmap.palette();
  for (std::size_t i = 0; i < palette.size() && i < table.size(); ++i)
    table[i] = RGBQUAD{palette[i].blue, palette[i].green, palette[i].red, 0};
  return table;
}

std::uint32_t surfacePixel(const RGBQUAD& colour) {
  return std::uint32_t{colour.rgbRed} << 16 | std::uint32_t{colour.rgbGreen} << 8 | colour.rgbBlue;
}

}  // namespace

DeviceBitmap::DeviceBitmap(Bitmap bitmap, std::optional<Rgb> key)
    : bitmap_(std::move(bitmap)), key_(key) {
  const std::vector<RGBQUAD> table = colourTable(bitmap_);
  // A picture of 8 bits gets 40 + 256 * 4 = 1064 bytes, one of 24 bits the 40 of the header alone.
  header_.resize(sizeof(BITMAPINFOHEADER) + table.size() * sizeof(RGBQUAD));
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = bitmap_.width();
  info.biHeight = bitmap_.height();  // the Bitmap keeps its rows bottom-up, as the system does
  info.biPlanes = 1;
  info.biBitCount = static_cast<WORD>(bitmap_.bitsPerPixel());
  info.biCompression = BI_RGB;
  info.biClrUsed = static_cast<DWORD>(table.size());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&info), sizeof info, header_.begin());
  std::copy_n(reinterpret_cast<const std::uint8_t*>(table.data()), table.size() * sizeof(RGBQUAD),
              header_.begin() + sizeof info);
}

void DeviceBitmap::draw(Surface& surface, POINT at, const RECT& clip) const {
  if (key_)
    drawKeyed(surface, at, clip);
  else
    drawOpaque(surface.dc(), at, clip);
}

void DeviceBitmap::drawOpaque(HDC dc, POINT at, const RECT& clip) const {
  // Only the rows and columns within the clip are handed over, so that a repaint of a part of a
  // large picture works through that part alone.
  const int left = std::max(0, static_cast<int>(clip.left - at.x));
  // The range counts from the picture's top-left corner. With at.y 10, a height of 100 and a clip
  // from 30 to 50, rows 20 to 39 are drawn, and the source's y is 100 - 40 = 60.
  const int top = std::max(0, static_cast<int>(clip.top - at.y));
  const int right = std::min(width(), static_cast<int>(clip.right - at.x));
  const int bottom = std::min(height(), static_cast<int>(clip.bottom - at.y));
  if (left >= right || top >= bottom) return;
  // The rows are kept bottom-up: the source's y counts from the picture's bottom edge.
  SetDIBitsToDevice(dc, at.x + left, at.y + top, static_cast<DWORD>(right - left),
                    static_cast<DWORD>(bottom - top), left, height() - bottom, 0,
                    static_cast<UINT>(height()), bitmap_.bits().data(),
                    reinterpret_cast<const BITMAPINFO*>(header_.data()), DIB_RGB_COLORS);
}

void DeviceBitmap::drawKeyed(Surface& surface, POINT at, const RECT& clip) const {
  // Pixels are written straight into memory, where GDI does no clipping, so the range is also cut
  // to the surface: an at.x of -5 starts at column 5.
  const int left = std::max({0, static_cast<int>(clip.left - at.x), static_cast<int>(-at.x)});
  const int right = std::min(
      {width(), static_cast<int>(clip.right - at.x), static_cast<int>(surface.width() - at.x)});
  const int top = std::max({0, static_cast<int>(clip.top - at.y), static_cast<int>(-at.y)});
  const int bottom = std::min(
      {height(), static_cast<int>(clip.bottom - at.y), static_cast<int>(surface.height() - at.y)});
  const auto* table = reinterpret_cast<const RGBQUAD*>(header_.data() + sizeof(BITMAPINFOHEADER));
  const RGBQUAD key{key_->blue, key_->green, key_->red, 0};
  const int bits = bitmap_.bitsPerPixel();
  // GDI may batch its calls; the pending ones must be finished before the surface's memory is
  // touched directly.
  GdiFlush();
  for (int y = top; y < bottom; ++y) {
    const auto source = bitmap_.row(y);
    std::uint32_t* target = surface.row(at.y + y) + at.x;
    for (int x = left; x < right; ++x) {
      RGBQUAD colour;
      if (bits == 24) {
        colour = RGBQUAD{source[3 * x], source[3 * x + 1], source[3 * x + 2], 0};
      } else {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits: with 4 bits a pixel, x = 0 shifts by 4 and
        // x = 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        colour = table[(source[x / perByte] >> shift) & ((1 << bits) - 1)];
      }
      // Colours are compared, not indexes, so two palette entries of the key colour are both
      // see-through.
      if (colour.rgbRed == key.rgbRed && colour.rgbGreen == key.rgbGreen &&
          colour.rgbBlue == key.rgbBlue)
        continue;
      target[x] = surfacePixel(colour);
    }
  }
}

PictureControl::PictureControl(const ControlDesign& design, int id, HWND parent,
                               GraphicLayer& layer, bool showsHint)
    : GraphicControl(design, layer), rect_(rectOf(design.bounds)), visible_(design.visible) {
  // Without CS_DBLCLKS the system would not send the WM_LBUTTONDBLCLK that otherMessage handles.
  registerClass(kClassName, CS_DBLCLKS);
  window_.reset(createWindow(this, kClassName, design.caption.c_str(), childStyle(design), 0, rect_,
                             parent, id));
  if (showsHint) hint_ = std::make_unique<Tooltip>(hwnd());
}

void PictureControl::setBitmap(Bitmap bitmap, std::optional<Rgb> transparentKey) {
  // The frames of an animation are one picture; a picture where there was none is new.
  if (!picture_) showsAnew();
  // An empty bitmap leaves no picture, so the next one set counts as new.
  picture_ =
      bitmap.empty() ? nullptr : std::make_unique<DeviceBitmap>(std::move(bitmap), transparentKey);
  redraw(rect_);
}

void PictureControl::clear() {
  picture_.reset();
  showsAnew();
  redraw(rect_);
}

void PictureControl::setBounds(Rect bounds) {
  const RECT before = rect_;
  rect_ = rectOf(bounds);
  // The move itself repaints nothing; the redraw below covers the old and the new place together.
  // A control 10 wide going from x = 0 to x = 20 redraws from 0 to 30.
  MoveWindow(hwnd(), bounds.left, bounds.top, bounds.width, bounds.height, FALSE);
  RECT changed;
  UnionRect(&changed, &before, &rect_);
  redraw(changed);
}

void PictureControl::rescale(const ControlDesign& scaled, DpiScale, HFONT) {
  setDesign(scaled);
  const Rect now = bounds();
  setBounds({scaled.bounds.left, scaled.bounds.top, now.width, now.height});
}

Rect PictureControl::bounds() const {
  return {rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top};
}

void PictureControl::setVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  ShowWindow(hwnd(), visible ? SW_SHOWNA : SW_HIDE);
  redraw(rect_);
}

void PictureControl::setHint(std::string_view text) {
  if (hint_) hint_->setText(text);
}

void PictureControl::draw(Surface& surface, POINT origin) {
  if (!picture_) return;
  // The control's own rectangle is the clip: a larger picture is cut at its edges, and a smaller
  // one leaves the rest as it was.
  const RECT clip{rect_.left - origin.x, rect_.top - origin.y, rect_.right - origin.x,
                  rect_.bottom - origin.y};
  picture_->draw(surface, {clip.left, clip.top}, clip);
}

RECT PictureControl::opaqueArea() const {
  if (!picture_ || picture_->keyed()) return {0, 0, 0, 0};
  // Only the part the picture covers counts: one 80 wide, in a control 100 wide at left 50, ends
  // at 130 and not at 150.
  return {rect_.left, rect_.top, std::min(rect_.right, rect_.left + picture_->width()),
          std::min(rect_.bottom, rect_.top + picture_->height())};
}

// Needs a picture, as a non-empty opaqueArea implies. The clip comes in the coordinates of rect_
// and is shifted by the origin to those of the device context.
void PictureControl::drawOpaque(HDC dc, POINT origin, const RECT& clip) {
  const RECT at{clip.left - origin.x, clip.top - origin.y, clip.right - origin.x,
                clip.bottom - origin.y};
  picture_->drawOpaque(dc, {rect_.left - origin.x, rect_.top - origin.y}, at);
}

LRESULT PictureControl::otherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDBLCLK) {
    if (onDoubleClick) onDoubleClick();
    return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
