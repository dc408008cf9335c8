#pragma once

#include <windows.h>

#include "platform/design.h"
#include "platform/win32/window_styles.h"

namespace murivane::win32 {

// The designs are laid out for 96 dots per inch; a window shows them at its monitor's, every
// position, size and font height scaled by its DPI / 96.
struct DpiScale {
  static constexpr int kDesignDpi = 96;
  int dpi = kDesignDpi;

  int operator()(int designPixels) const { return MulDiv(designPixels, dpi, kDesignDpi); }
  // Edges are scaled, not sizes, so that controls that meet in the design still meet.
  Rect operator()(const Rect& design) const;
  bool operator==(const DpiScale&) const = default;
};

// The scale of a window's monitor where the system tells it (Windows 10 and later), else of
// the screen (the system's DPI); of the screen too for no window.
DpiScale dpiScaleOf(HWND window);

Font scaledFont(const Font& font, DpiScale scale);
Size scaledSize(Size size, DpiScale scale);

// A control's design at a scale. A picture keeps its size, moving only: a picture is shown at
// its natural size, whatever the monitor.
ControlDesign scaledDesign(const ControlDesign& design, DpiScale scale);

// The outer size of a window of these styles around a client area of this size, with the frame
// the system draws at that scale.
SIZE outerSizeFor(const WindowStyles& styles, Size client, DpiScale scale);

}  // namespace murivane::win32
