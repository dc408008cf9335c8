#include "platform/win32/window_styles.h"

namespace murivane::win32 {

WindowStyles stylesFor(WindowStyle style) {
  // Children are left out of the window's own painting: they draw themselves.
  constexpr DWORD kFramed = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  switch (style) {
    case WindowStyle::Main:
      return {kFramed, 0};
    case WindowStyle::Tool:
      return {kFramed, WS_EX_TOOLWINDOW};
    case WindowStyle::Dialog:
      break;
  }
  return {kFramed | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
}

std::string windowClassName(const WindowDesign& design) {
  return "Murivane" + design.name;
}

}  // namespace murivane::win32
