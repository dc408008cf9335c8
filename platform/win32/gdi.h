#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace murivane::win32 {

inline RECT rectOf(const Rect& r) {
  return {r.left, r.top, r.left + r.width, r.top + r.height};
}

// A design colour as the system's colour value; the named system colours are the desktop's.
COLORREF colorRef(Color color);

// A font made from a design: the family by name, the pixel height as character height. Every
// handle of one font (family, height, weight, slant; the colour is no part of it) holds the same
// system object, which goes with the last of them: one object per distinct font, however many
// controls use it.
class FontHandle {
 public:
  explicit FontHandle(const Font& font);
  FontHandle(const FontHandle&) = delete;
  FontHandle& operator=(const FontHandle&) = delete;
  ~FontHandle();
  HFONT get() const;
  // The font of another design (another scale); the old one is let go.
  void reset(const Font& font);

  struct Shared;

 private:
  std::shared_ptr<Shared> font_;
};

class BrushHandle {
 public:
  explicit BrushHandle(COLORREF color) : brush_(CreateSolidBrush(color)) {}
  BrushHandle(const BrushHandle&) = delete;
  BrushHandle& operator=(const BrushHandle&) = delete;
  ~BrushHandle() { DeleteObject(brush_); }
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

// Selects an object into a device context for one scope.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  ~Selection() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// One WM_PAINT: the device context, the part to paint and the whole client area.
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd), dc_(BeginPaint(hwnd, &paint_)) {
    GetClientRect(hwnd, &client_);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { EndPaint(hwnd_, &paint_); }
  HDC dc() const { return dc_; }
  const RECT& part() const { return paint_.rcPaint; }
  const RECT& client() const { return client_; }

 private:
  HWND hwnd_;
  PAINTSTRUCT paint_;
  HDC dc_;
  RECT client_;
};

// The size the text takes in the font, on one line per line break.
SIZE textExtent(HFONT font, std::string_view text);

// A set of rectangles (client coordinates), to split a part to paint into what can go to the
// screen directly and what must be composed first.
class Region {
 public:
  // Empty, or one rectangle. Throws Error("Out of system resources") when the system refuses.
  Region();
  explicit Region(const RECT& rect);
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;
  ~Region() { DeleteObject(region_); }

  void intersect(const Region& other) { combine(other, RGN_AND); }
  void add(const Region& other) { combine(other, RGN_OR); }
  void subtract(const Region& other) { combine(other, RGN_DIFF); }
  // The rectangles that make it up, none overlapping another.
  std::vector<RECT> rectangles() const;

 private:
  void combine(const Region& other, int mode);

  HRGN region_;
};

// An off-screen picture of 32-bit pixels, top row first, to compose overlapping controls in
// before it goes to the screen in one piece.
class Surface {
 public:
  Surface(int width, int height);
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  ~Surface();

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Row y's pixels as 0x00RRGGBB; call after GDI drawing is flushed (GdiFlush).
  std::uint32_t* row(int y) { return pixels_ + static_cast<std::size_t>(y) * width_; }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

}  // namespace murivane::win32
