/*
 * Wraps the GDI objects the controls draw with: colours, shared fonts, regions and off-screen
 * surfaces. Fonts are shared through a map of weak pointers, which finds a live font without
 * keeping it alive; the last handle to go deletes the font and its map entry. The map has no lock,
 * so font handles must stay on one thread.
 */
#include "platform/win32/gdi.h"

#include <map>
#include <string>
#include <tuple>

#include "core/error.h"

namespace murivane::win32 {

COLORREF colorRef(Color color) {
  switch (color) {
    case kWindowTextColor:
      return GetSysColor(COLOR_WINDOWTEXT);
    case kWindowColor:
      return GetSysColor(COLOR_WINDOW);
    case kButtonFaceColor:
      return GetSysColor(COLOR_BTNFACE);
    default:
      // The design's layout is the system's: red in the low byte.
      return RGB(redOf(color), greenOf(color), blueOf(color));
  }
}

namespace {

HFONT createFont(const Font& font) {
  // A negative height asks for the character height; a positive one would mean the cell height,
  // which includes internal leading, and give smaller letters.
  const HFONT made = CreateFontA(-font.pixelHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL,
                                 font.italic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH | FF_DONTCARE, font.family.c_str());
  // The system always finds some font for a name; without one the stock font stands in.
  return made ? made : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

using FontKey = std::tuple<std::string, int, bool, bool>;

FontKey keyOf(const Font& font) {
  return {font.family, font.pixelHeight, font.bold, font.italic};
}

// The fonts in use, by what makes them; the user interface runs on one thread.
std::map<FontKey, std::weak_ptr<FontHandle::Shared>>& fontsInUse() {
  static std::map<FontKey, std::weak_ptr<FontHandle::Shared>> fonts;
  return fonts;
}

}  // namespace

struct FontHandle::Shared {
  explicit Shared(const Font& font) : key(keyOf(font)), font(createFont(font)) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared() {
    // By now the weak pointer has expired. Removing the entry keeps the map from growing with each
    // scale or design that has been in use.
    fontsInUse().erase(key);
    DeleteObject(font);  // the stock font ignores it
  }
  FontKey key;
  HFONT font;
};

namespace {

std::shared_ptr<FontHandle::Shared> fontFor(const Font& font) {
  // Indexing adds an empty entry for a new key, whose lock gives null just as an expired one does.
  std::weak_ptr<FontHandle::Shared>& entry = fontsInUse()[keyOf(font)];
  std::shared_ptr<FontHandle::Shared> shared = entry.lock();
  if (!shared) {
    shared = std::make_shared<FontHandle::Shared>(font);
    entry = shared;
  }
  return shared;
}

}  // namespace

FontHandle::FontHandle(const Font& font) : font_(fontFor(font)) {}

FontHandle::~FontHandle() = default;

HFONT FontHandle::get() const {
  return font_->font;
}

void FontHandle::reset(const Font& font) {
  // The new font is looked up while the old one is still held, so resetting to an equal font keeps
  // the same HFONT.
  font_ = fontFor(font);
}

SIZE textExtent(HFONT font, std::string_view text) {
  HDC dc = GetDC(nullptr);
  RECT rect{0, 0, 0, 0};
  {
    // The inner scope puts the old font back before the device context is released.
    Selection selected(dc, font);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_NOPREFIX);
  }
  ReleaseDC(nullptr, dc);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

namespace {

HRGN checkedRegion(HRGN region) {
  if (!region) throw Error("Out of system resources");
  return region;
}

}  // namespace

Region::Region() : region_(checkedRegion(CreateRectRgn(0, 0, 0, 0))) {}

Region::Region(const RECT& rect) : region_(checkedRegion(CreateRectRgnIndirect(&rect))) {}

void Region::combine(const Region& other, int mode) {
  // The region is both a source and the destination, which CombineRgn allows.
  if (CombineRgn(region_, region_, other.region_, mode) == ERROR)
    throw Error("Out of system resources");
}

std::vector<RECT> Region::rectangles() const {
  // The first call gives the size in bytes: a 32-byte header and 16 for each rectangle, so 64 for
  // two.
  const DWORD size = GetRegionData(region_, 0, nullptr);
  std::vector<std::uint8_t> data(size);
  auto* header = reinterpret_cast<RGNDATA*>(data.data());
  if (size < sizeof(RGNDATAHEADER) || GetRegionData(region_, size, header) != size)
    throw Error("Out of system resources");
  const auto* first = reinterpret_cast<const RECT*>(header->Buffer);
  return std::vector<RECT>(first, first + header->rdh.nCount);
}

Surface::Surface(int width, int height)
    : width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;  // top row first
  info.bmiHeader.biPlanes = 1;
  // With 32 bits a pixel the rows need no padding, which lets row() step by the width: at width
  // 100, row 2 starts at pixel 200.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  dc_ = CreateCompatibleDC(nullptr);
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dc_ || !bitmap_) {
    // A throwing constructor runs no destructor, so whichever of the two was made is released
    // here.
    if (bitmap_) DeleteObject(bitmap_);
    if (dc_) DeleteDC(dc_);
    throw Error("Out of system resources");
  }
  pixels_ = static_cast<std::uint32_t*>(bits);
  previous_ = SelectObject(dc_, bitmap_);
}

Surface::~Surface() {
  // The bitmap must leave the device context before it can be deleted.
  SelectObject(dc_, previous_);
  DeleteObject(bitmap_);
  DeleteDC(dc_);
}

}  // namespace murivane::win32
