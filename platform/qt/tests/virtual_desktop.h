#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "tests/host/child_process.h"
#include "tests/host/wait_for.h"
#include "tests/host/x_server.h"

struct _XDisplay;

namespace murivane::qt::testing {

// The processes, the wait and the X server are the tests' common ones.
using murivane::testing::ChildOptions;
using murivane::testing::ChildProcess;
using murivane::testing::outputOf;
using murivane::testing::runToEnd;
using murivane::testing::waitFor;
using murivane::testing::XServer;

using XWindowId = unsigned long;

enum class WindowManager { Absent, Openbox, Xfwm4 };

struct DesktopParts {
  bool trayHost = true;  // trayer, an XEmbed notification area
  WindowManager windowManager = WindowManager::Absent;
  int depth = 24;                          // bits per pixel of the screen
  std::vector<std::string> serverOptions;  // given to Xvfb as they are
  // Monitors side by side ("320x240" each): Xephyr on the Xvfb, one screen each, joined by
  // Xinerama into one root; the tests then see Xephyr's display. Xvfb's own screens overlap.
  std::vector<std::string> monitors;
};

// An outer rectangle on the screen.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// A private X server (Xvfb on a free display) with a tray host (trayer) and, where asked, a
// window manager (openbox, or XFCE's with its settings service on a session bus of its own), and
// what the tests need to look at it and act on it. Construction throws when a part cannot run, so a
// machine without them fails the tests instead of skipping them. With no part it is the bare
// screen on which a real desktop's own components run.
class VirtualDesktop {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  explicit VirtualDesktop(DesktopParts parts = {});
  ~VirtualDesktop();

  const std::string& display() const { return display_; }
  // The window manager's process, to hold it (SIGSTOP) and let it go on (SIGCONT).
  pid_t windowManager() const { return windowManager_ ? windowManager_->pid() : -1; }
  // The tray host (trayer) started now, as a panel that comes after the session's programs;
  // killed, as a panel that crashes. Each returns once the tray's selection shows it.
  void startTrayHost();
  void killTrayHost();

  // The root window's colour at a point: its background wherever no window covers it.
  Rgb rootPixel(int x, int y);
  // What the screen shows in a rectangle, row by row.
  std::vector<Rgb> screenPixels(int x, int y, int width, int height);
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
  // A window of a program (its WM_CLASS instance) with that title, mapped or not, or 0.
  XWindowId findClient(const std::string& instance, const std::string& title);
  // The mapped windows of a program (its WM_CLASS instance) right below the root, whatever
  // their title, with no window manager's frame around them.
  std::vector<XWindowId> topLevelWindows(const std::string& instance);

  // A text property (UTF8_STRING or STRING); "(none)" when the window has none.
  std::string text(XWindowId window, const char* property);
  // The 32-bit items of a property of any type; empty when the window has none.
  std::vector<long> items(XWindowId window, const char* property);
  // The names of the atoms a property lists (_NET_WM_ALLOWED_ACTIONS, ...).
  std::vector<std::string> atomNames(XWindowId window, const char* property);
  // A mapped window of that WM_CLASS instance, or 0; a managed top-level one (with WM_STATE,
  // not a tray icon or a panel's part; not one withdrawn), shown or also minimised, or 0. Shown is
  // mapped and in WM_STATE's normal state: a compositing window manager (mutter) keeps a minimised
  // one mapped.
  XWindowId findWindowOfClass(const std::string& instance);
  XWindowId findClientWindow(const std::string& instance, bool shownOnly = true);
  // Whether a window manager announces itself (_NET_SUPPORTING_WM_CHECK).
  bool windowManagerRunning();
  // The root window's _NET_ACTIVE_WINDOW, or 0.
  XWindowId activeWindow();
  // Whether the keyboard focus is on `window` or inside it.
  bool hasFocus(XWindowId window);
  // Whether a selection (a tray's _NET_SYSTEM_TRAY_S0, ...) has an owner.
  bool selectionOwned(const char* selection);
  // Whether the window manager lists the window among its clients (its taskbar entries).
  bool managed(XWindowId window);
  // The window with the frame the window manager announces (_NET_FRAME_EXTENTS).
  ScreenRect frame(XWindowId window);
  // Whether the window's frame (its top-level ancestor; the window itself where none frames
  // it) is mapped. A window manager animating a minimising (openbox) keeps the frame, shrinking
  // away across the screen, a while after it unmapped the window; clicks that meet it are lost.
  bool frameMapped(XWindowId window);
  // Whether a point of the window (in its own coordinates) shows on the screen, nothing over
  // it: where a click reaches the window. Restoring a window, openbox grows its frame back
  // from the bottom of the screen, the window cut to the title bar until the end.
  bool showsAt(XWindowId window, int x, int y);
  // A window of another program that the user has just worked in: mapped, focused by the
  // window manager, its _NET_WM_USER_TIME the X server's time now. 0 when it was not focused.
  XWindowId userWindow();
  // Returns once the window manager has handled everything asked of it before: it has
  // framed a window mapped after those requests. False when it did not within `ms`.
  bool windowManagerCaughtUp(int ms = 5000);
  // Returns once the X server has handled the requests this application has made so far on
  // Qt's own connection (a round trip on it): what is looked at next is after them.
  static void syncWithQt();

  // Pointer and keys through xdotool; the close box as the window manager sends it.
  void click(XWindowId window, int button, int x = 4, int y = 4);
  void doubleClick(XWindowId window, int x, int y);
  void key(XWindowId window, const char* key);
  void closeBox(XWindowId window);
  // A press and release of a button (the left one unless said) at a point of the screen, or
  // as many as `clicks` in a row (a double click).
  void clickAt(int x, int y, int button = 1, int clicks = 1);
  // Asks the window manager to activate a window, as a dock or a task list does.
  void activate(XWindowId window);

 private:
  std::unique_ptr<XServer> server_;
  std::unique_ptr<XServer> nestedServer_;
  std::unique_ptr<ChildProcess> settingsBus_;
  std::unique_ptr<ChildProcess> windowManager_;
  std::unique_ptr<ChildProcess> trayHost_;
  std::string home_;  // the window manager's
  std::string display_;
  _XDisplay* x_ = nullptr;
};

}  // namespace murivane::qt::testing
