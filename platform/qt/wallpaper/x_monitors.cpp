/*
 * Asks RandR for the monitors first, and Xinerama only when that gives at most one, then keeps the
 * longer list. Both helpers return an empty list when their extension is missing, so the caller
 * needs no separate error path.
 */
#include "platform/qt/wallpaper/x_monitors.h"

// Xlib's macros (Bool, Status, None) clash with other headers, so it comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace murivane::qt {
namespace {

std::vector<ScreenArea> randrMonitors(Display* display, Window root) {
  int event = 0, error = 0, major = 0, minor = 0;
  // The request for monitors exists from RandR 1.5 on: 1.4 gives an empty list here, 1.5 and 2.0
  // go on.
  if (!XRRQueryExtension(display, &event, &error) || !XRRQueryVersion(display, &major, &minor) ||
      (major == 1 && minor < 5) || major < 1)
    return {};
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
  std::vector<ScreenArea> areas;
  for (int i = 0; i < count; ++i)
    areas.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
  if (monitors) XRRFreeMonitors(monitors);
  return areas;
}

std::vector<ScreenArea> xineramaHeads(Display* display) {
  int event = 0, error = 0;
  if (!XineramaQueryExtension(display, &event, &error) || !XineramaIsActive(display)) return {};
  int count = 0;
  XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
  std::vector<ScreenArea> areas;
  for (int i = 0; i < count; ++i)
    areas.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
  if (heads) XFree(heads);
  return areas;
}

}  // namespace

std::vector<ScreenArea> xMonitors(Display* display, int screen) {
  std::vector<ScreenArea> monitors = randrMonitors(display, RootWindow(display, screen));
  if (monitors.size() <= 1) {
    std::vector<ScreenArea> heads = xineramaHeads(display);
    // On a tie RandR's list stays: one head against one monitor changes nothing, two heads against
    // one replace it.
    if (heads.size() > monitors.size()) monitors = std::move(heads);
  }
  return monitors;
}

}  // namespace murivane::qt
