/*
 * Searches the X window tree for a file manager's desktop window and tells which desktop it
 * belongs to. The walk starts at the root window and tests each window it reaches by instance
 * name, then by window type. The display connection lasts for one lookup, and what Xlib allocates
 * on the way is freed here.
 */
#include "platform/qt/wallpaper/desktop_window.h"

#include <memory>
#include <string_view>

// Xlib's macros (Bool, Status, None) clash with other headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace murivane::qt {
namespace {

bool isDesktopWindow(Display* display, Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so up to 16 atoms are read. A window without the property
  // still gives Success, but with format 0, and the loop below is skipped.
  if (XGetWindowProperty(display, window, type, 0, 16, False, XA_ATOM, &actualType, &format, &count,
                         &remaining, &data) != Success)
    return false;
  bool found = false;
  if (data && format == 32)
    for (unsigned long i = 0; i < count; ++i)
      found = found || reinterpret_cast<const Atom*>(data)[i] == desktop;
  if (data) XFree(data);
  return found;
}

std::optional<Desktop> drawnBy(Display* display, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return std::nullopt;
  const std::string_view instance = hint.res_name ? hint.res_name : "";
  std::optional<Desktop> desktop;
  if (instance == "pcmanfm") desktop = Desktop::Lxde;
  if (instance == "pcmanfm-qt") desktop = Desktop::Lxqt;
  // The instance view points into res_name, so it must not be used from here on.
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  // The name alone is not enough: an ordinary folder window of the same program may carry it.
  if (desktop && isDesktopWindow(display, window)) return desktop;
  return std::nullopt;
}

// The window manager may have framed the desktop window: its own windows and their children.
std::optional<Desktop> search(Display* display, Window window, int depth) {
  if (auto desktop = drawnBy(display, window)) return desktop;
  if (depth == 0) return std::nullopt;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Desktop> desktop;
  for (unsigned int i = 0; i < count && !desktop; ++i) {
    XWindowAttributes attributes{};
    // Unmapped windows are skipped along with everything below them.
    if (XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable)
      desktop = search(display, children[i], depth - 1);
  }
  if (children) XFree(children);
  return desktop;
}

}  // namespace

std::optional<Desktop> fileManagerDrawingTheDesktop() {
  const std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) return std::nullopt;
  // Depth 2 covers the root, its children and their children, enough for one frame around the
  // desktop window.
  return search(display.get(), DefaultRootWindow(display.get()), 2);
}

}  // namespace murivane::qt
