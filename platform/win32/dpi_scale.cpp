/*
 * Finds the DPI that applies to a window and carries designs, fonts and sizes from design pixels
 * to that scale. Calls that older systems lack are looked up at run time, and a null pointer sends
 * the caller to the older way.
 */
#include "platform/win32/dpi_scale.h"

namespace murivane::win32 {
namespace {

// Windows 10's calls, looked up so that the program still starts on older Windows.
template <typename Function>
Function user32(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

int screenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : DpiScale::kDesignDpi;
}

}  // namespace

Rect DpiScale::operator()(const Rect& design) const {
  // Width and height come from the scaled edges. At 144 DPI a control at left 1, width 1 gets
  // edges 2 and 3, so width 1, where scaling the width itself would give 2 and overlap a neighbour
  // starting at 3.
  const int left = (*this)(design.left), top = (*this)(design.top);
  return {left, top, (*this)(design.left + design.width) - left,
          (*this)(design.top + design.height) - top};
}

DpiScale dpiScaleOf(HWND window) {
  static const auto forWindow = user32<GetDpiForWindowCall>("GetDpiForWindow");
  // A DPI of 0 is the call's failure value and falls through to the screen's DPI.
  if (window && forWindow)
    if (const UINT dpi = forWindow(window)) return {static_cast<int>(dpi)};
  return {screenDpi()};
}

Font scaledFont(const Font& font, DpiScale scale) {
  Font scaled = font;
  scaled.pixelHeight = scale(font.pixelHeight);
  return scaled;
}

Size scaledSize(Size size, DpiScale scale) {
  return {scale(size.width), scale(size.height)};
}

ControlDesign scaledDesign(const ControlDesign& design, DpiScale scale) {
  ControlDesign scaled = design;
  scaled.bounds = scale(design.bounds);
  if (design.kind == ControlKind::Picture) {
    scaled.bounds.width = design.bounds.width;
    scaled.bounds.height = design.bounds.height;
  }
  scaled.font = scaledFont(design.font, scale);
  scaled.itemHeight = scale(design.itemHeight);
  return scaled;
}

SIZE outerSizeFor(const WindowStyles& styles, Size client, DpiScale scale) {
  static const auto adjustForDpi = user32<AdjustForDpiCall>("AdjustWindowRectExForDpi");
  // The client size is taken as already scaled. The frame pushes left and top below zero, so the
  // outer size is the difference of the edges: -8 to 108 is 116.
  RECT rect{0, 0, client.width, client.height};
  if (!adjustForDpi ||
      !adjustForDpi(&rect, styles.style, FALSE, styles.exStyle, static_cast<UINT>(scale.dpi)))
    AdjustWindowRectEx(&rect, styles.style, FALSE, styles.exStyle);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace murivane::win32
