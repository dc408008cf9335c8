#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "platform/qt/tests/child_process.h"

struct _XDisplay;

namespace murivane::qt::testing {

using XWindowId = unsigned long;

// A private X server (Xvfb on a free display) with a tray host (trayer) on it, and what the
// tests need to look at it and act on it. Construction throws when either cannot run, so a
// machine without them fails the tests instead of skipping them.
class VirtualDesktop {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  // `depth` bits per pixel; `serverOptions` go to Xvfb as they are.
  explicit VirtualDesktop(int depth = 24, const std::vector<std::string>& serverOptions = {});
  ~VirtualDesktop();

  const std::string& display() const { return display_; }

  // The root window's colour at a point: its background wherever no window covers it.
  Rgb rootPixel(int x, int y);
  // A point of the background that no window of the tests covers: windows open centred, the
  // tray host sits at the top right.
  Rgb background() { return rootPixel(20, kHeight - 20); }
  // The pixmap named by a root window property (_XROOTPMAP_ID, ESETROOT_PMAP_ID), or 0.
  unsigned long rootPixmap(const char* property);
  bool pixmapExists(unsigned long pixmap);

  // A mapped window whose title is `title`, or 0.
  XWindowId findWindow(const std::string& title);
  // The window of a program's icon (its WM_CLASS instance) inside the tray host, or 0.
  XWindowId trayIcon(const std::string& instance);
  // Whether a mapped window of that title or that tray icon exists at all.
  bool viewable(XWindowId window);

  // Pointer and keys through xdotool; the close box as the window manager sends it.
  void click(XWindowId window, int button, int x = 4, int y = 4);
  void key(XWindowId window, const char* key);
  void closeBox(XWindowId window);

 private:
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> trayHost_;
  std::string display_;
  _XDisplay* x_ = nullptr;
};

// Polls until `done` holds or `ms` have passed.
bool waitFor(const std::function<bool()>& done, int ms);

}  // namespace murivane::qt::testing
