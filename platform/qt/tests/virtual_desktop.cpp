/*
 * Gives tests a private X screen and the means to look at it and act on it. The constructor starts
 * Xvfb, optionally a nested Xephyr with several monitors, then a window manager and a tray host,
 * and waits for each to be ready before it goes on. Queries go through a separate Xlib connection,
 * x_, and see what another client would see: the window tree, properties and pixels. Pointer and
 * keyboard input is sent by running xdotool on the same display. Teardown runs in the opposite
 * direction, clients before the servers they are connected to.
 */
#include "platform/qt/tests/virtual_desktop.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QGuiApplication>
#include <stdexcept>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace murivane::qt::testing {
namespace {

// Xlib's default handler ends the process on an error. Windows of other programs can vanish
// between being listed and being queried, so errors are dropped here and the callers go by the
// return values.
int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// Xlib allocates the two strings of the hint separately, so both are freed though only the
// instance name is returned. Empty when the window has no class.
std::string windowClassInstance(Display* x, Window window) {
  XClassHint hint{};
  if (!XGetClassHint(x, window, &hint)) return {};
  std::string instance = hint.res_name ? hint.res_name : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return instance;
}

std::string windowTitle(Display* x, Window window) {
  char* name = nullptr;
  if (!XFetchName(x, window, &name) || !name) return {};
  std::string title = name;
  XFree(name);
  return title;
}

// IsViewable also requires the ancestors to be mapped, so a mapped window inside a hidden frame
// does not count.
bool mapped(Display* x, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth-first search of the window tree for the first window `match` accepts.
Window search(Display* x, Window from, const std::function<bool(Window)>& match) {
  // `from` itself is tested before its children. A window that disappears during the walk makes
  // XQueryTree fail, which gives 0 for that branch, and the search continues with its siblings.
  if (match(from)) return from;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = search(x, children[i], match);
  if (children) XFree(children);
  return found;
}

// Scales a channel of any width to 0..255. With the 16-bit red mask 0xf800 the shift is 11 and the
// maximum 31, so a raw 31 becomes 255 and a raw 16 becomes 131. A zero mask returns early, as it
// has no lowest bit to find and would lead to a division by zero.
unsigned channelOf(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long maximum = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / maximum);
}

}  // namespace

VirtualDesktop::VirtualDesktop(DesktopParts parts) {
  std::vector<std::string> xvfb{
      "Xvfb", "-screen", "0",
      std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x" + std::to_string(parts.depth)};
  xvfb.insert(xvfb.end(), parts.serverOptions.begin(), parts.serverOptions.end());
  server_ = std::make_unique<XServer>(xvfb);
  display_ = server_->display();
  // Xephyr is itself a client of Xvfb and shows each listed size as a screen of its own, joined by
  // Xinerama. From here on display_ names the nested server, so the programs started below and x_
  // all use that one.
  if (!parts.monitors.empty()) {
    std::vector<std::string> xephyr{"Xephyr", "+xinerama"};
    for (const std::string& size : parts.monitors) xephyr.insert(xephyr.end(), {"-screen", size});
    nestedServer_ =
        std::make_unique<XServer>(xephyr, ChildOptions{.environment = {{"DISPLAY", display_}}});
    display_ = nestedServer_->display();
  }
  x_ = XOpenDisplay(display_.c_str());
  if (!x_) throw std::runtime_error("cannot connect to Xvfb on " + display_);
  // The handler applies to the whole process, not just to this connection.
  XSetErrorHandler(ignoreErrors);

  if (parts.windowManager != WindowManager::Absent) {
    char home[] = "/tmp/murivane-wm-XXXXXX";
    if (!mkdtemp(home)) throw std::runtime_error("no home folder for the window manager");
    home_ = home;
    // The home and XDG folders point to the temporary folder, so the user's own window manager
    // settings neither affect the tests nor get changed by them.
    std::map<std::string, std::string> environment{
        {"DISPLAY", display_},     {"HOME", home_},          {"XDG_CONFIG_HOME", home_},
        {"XDG_CACHE_HOME", home_}, {"XDG_DATA_HOME", home_}, {"DBUS_SESSION_BUS_ADDRESS", ""}};
    std::vector<std::string> command{"openbox", "--sm-disable"};
    if (parts.windowManager == WindowManager::Xfwm4) {
      // xfwm4 reads its settings from xfconfd, which the bus starts on demand.
      const std::string bus = home_ + "/bus";
      settingsBus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
          "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=unix:path=" + bus});
      if (!waitFor([&] { return access(bus.c_str(), F_OK) == 0; }, 10000))
        throw std::runtime_error("the session bus did not start (is dbus-daemon installed?)");
      environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus;
      command = {"xfwm4", "--compositor=off"};
    }
    windowManager_ =
        std::make_unique<ChildProcess>(command, ChildOptions{.environment = environment});
    if (!waitFor([&] { return windowManagerRunning(); }, 10000))
      throw std::runtime_error(
          "the window manager did not start (are openbox and xfwm4 installed?)");
    // A window mapped while it starts may pass unseen; it is ready once it frames one.
    if (!waitFor([&] { return windowManagerCaughtUp(500); }, 10000))
      throw std::runtime_error("the window manager does not frame windows");
  }
  if (parts.trayHost) startTrayHost();
}

// A tray host announces itself by owning the selection _NET_SYSTEM_TRAY_S0 (S0 for screen 0),
// through which programs find where to dock; once it is owned, icons can be embedded.
void VirtualDesktop::startTrayHost() {
  trayHost_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "false",
                               "--SetPartialStrut", "false", "--transparent", "false"},
      ChildOptions{.environment = {{"DISPLAY", display_}}});
  if (!waitFor([&] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 10000))
    throw std::runtime_error("the tray host did not start (is the trayer package installed?)");
}

void VirtualDesktop::killTrayHost() {
  // SIGKILL leaves the host no chance to tidy up, as in a crash. The X server frees the selection
  // when the host's connection closes, and waiting for that keeps a later startTrayHost() from
  // mistaking the old owner for the new one.
  if (trayHost_) kill(trayHost_->pid(), SIGKILL);
  trayHost_.reset();
  if (!waitFor([&] { return !selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 10000))
    throw std::runtime_error("the tray host did not go");
}

VirtualDesktop::~VirtualDesktop() {
  // Programs that use the display go before x_ and the servers, and the nested server goes before
  // the Xvfb it draws on. The home folder is removed once the window manager and the settings bus,
  // whose socket lies in it, have been stopped.
  trayHost_.reset();
  if (windowManager_) kill(windowManager_->pid(), SIGCONT);  // a held one could not end
  windowManager_.reset();
  settingsBus_.reset();
  if (!home_.empty()) runToEnd({"rm", "-rf", home_});
  if (x_) XCloseDisplay(x_);
  nestedServer_.reset();
  server_.reset();
}

// A point outside the screen cannot be read and gives a default Rgb, which a caller cannot tell
// from a real pixel of that value.
Rgb VirtualDesktop::rootPixel(int px, int py) {
  const std::vector<Rgb> pixels = screenPixels(px, py, 1, 1);
  return pixels.empty() ? Rgb{} : pixels.front();
}

// Pixels come row by row: in an area 3 wide, column 2 of row 1 is at index 1 * 3 + 2 = 5. The
// result is empty when the server refuses the area, for instance because part of it lies off the
// screen.
std::vector<Rgb> VirtualDesktop::screenPixels(int px, int py, int width, int height) {
  XImage* image = XGetImage(x_, DefaultRootWindow(x_), px, py, width, height, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<Rgb> pixels;
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      const unsigned long pixel = XGetPixel(image, column, row);
      pixels.push_back({static_cast<std::uint8_t>(channelOf(pixel, image->red_mask)),
                        static_cast<std::uint8_t>(channelOf(pixel, image->green_mask)),
                        static_cast<std::uint8_t>(channelOf(pixel, image->blue_mask))});
    }
  XDestroyImage(image);
  return pixels;
}

// Reads a pixmap id that a program left in a property of the root window. Gives 0 unless the
// property holds exactly one item of type PIXMAP. The id may outlive its pixmap, which
// pixmapExists() can check.
unsigned long VirtualDesktop::rootPixmap(const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pixmap = 0;
  if (XGetWindowProperty(x_, DefaultRootWindow(x_), XInternAtom(x_, property, False), 0, 1, False,
                         XA_PIXMAP, &type, &format, &count, &after, &data) == Success &&
      type == XA_PIXMAP && count == 1)
    pixmap = *reinterpret_cast<Pixmap*>(data);
  if (data) XFree(data);
  return pixmap;
}

// Asks for the geometry merely to see whether the id is valid; for a freed pixmap the server
// reports an error, which ignoreErrors() swallows, and the call returns 0.
bool VirtualDesktop::pixmapExists(unsigned long pixmap) {
  Window root = 0;
  int px = 0, py = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  return XGetGeometry(x_, pixmap, &root, &px, &py, &width, &height, &border, &depth) != 0;
}

XWindowId VirtualDesktop::findWindow(const std::string& title) {
  return search(x_, DefaultRootWindow(x_),
                [&](Window w) { return mapped(x_, w) && windowTitle(x_, w) == title; });
}

XWindowId VirtualDesktop::trayIcon(const std::string& instance) {
  // An embedded icon is a mapped window of the program's whose parent is not the root. The
  // window manager leaves it alone (override-redirect), which tells it from a window that the
  // window manager framed.
  const Window root = DefaultRootWindow(x_);
  return search(x_, root, [&](Window w) {
    if (windowClassInstance(x_, w) != instance) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_, w, &attributes) || attributes.map_state != IsViewable ||
        !attributes.override_redirect)
      return false;
    Window treeRoot = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_, w, &treeRoot, &parent, &children, &count)) return false;
    // The list is freed even though just the parent is wanted, since XQueryTree hands out both.
    if (children) XFree(children);
    return parent != root;
  });
}

bool VirtualDesktop::viewable(XWindowId window) {
  return window && mapped(x_, window);
}

// Unlike findWindow(), this does not require the window to be mapped, so it also finds hidden
// ones.
XWindowId VirtualDesktop::findClient(const std::string& instance, const std::string& title) {
  return search(x_, DefaultRootWindow(x_), [&](Window w) {
    return windowClassInstance(x_, w) == instance && windowTitle(x_, w) == title;
  });
}

// Looks at the root's direct children, without descending. A window that the window manager has
// framed sits inside its frame and is therefore not listed; menus and other override-redirect
// windows are. The order is the stacking order, bottom first.
std::vector<XWindowId> VirtualDesktop::topLevelWindows(const std::string& instance) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  std::vector<XWindowId> found;
  if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i)
    if (mapped(x_, children[i]) && windowClassInstance(x_, children[i]) == instance)
      found.push_back(children[i]);
  if (children) XFree(children);
  return found;
}

std::string VirtualDesktop::text(XWindowId window, const char* property) {
  XTextProperty value{};
  if (!XGetTextProperty(x_, window, &value, XInternAtom(x_, property, False)) || !value.value)
    return "(none)";
  // Built from the length, not up to the first NUL, so a property of several strings such as
  // WM_CLASS comes back whole.
  std::string result(reinterpret_cast<char*>(value.value), value.nitems);
  XFree(value.value);
  return result;
}

// Xlib delivers 32-bit items as an array of long, even where long has 64 bits, hence the cast.
// Properties of another format give an empty result, and no more than 1024 items are read.
std::vector<long> VirtualDesktop::items(XWindowId window, const char* property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> result;
  if (XGetWindowProperty(x_, window, XInternAtom(x_, property, False), 0, 1024, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      format == 32 && data)
    result.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return result;
}

std::vector<std::string> VirtualDesktop::atomNames(XWindowId window, const char* property) {
  std::vector<std::string> names;
  for (long item : items(window, property)) {
    char* name = XGetAtomName(x_, static_cast<Atom>(item));
    if (!name) continue;
    names.emplace_back(name);
    XFree(name);
  }
  return names;
}

XWindowId VirtualDesktop::activeWindow() {
  const auto active = items(DefaultRootWindow(x_), "_NET_ACTIVE_WINDOW");
  // 0 covers both a missing property and one that says no window is active.
  return active.empty() ? 0 : static_cast<XWindowId>(active[0]);
}

XWindowId VirtualDesktop::findWindowOfClass(const std::string& instance) {
  return search(x_, DefaultRootWindow(x_),
                [&](Window w) { return mapped(x_, w) && windowClassInstance(x_, w) == instance; });
}

XWindowId VirtualDesktop::findClientWindow(const std::string& instance, bool shownOnly) {
  // The window manager puts WM_STATE on the client window and not on its frame, which is how the
  // two are told apart. Minimized windows have neither of these values, so they are found unless
  // `shownOnly` is set.
  constexpr long kWithdrawnState = 0, kNormalState = 1;
  return search(x_, DefaultRootWindow(x_), [&](Window w) {
    if (windowClassInstance(x_, w) != instance) return false;
    const auto state = items(w, "WM_STATE");
    if (state.empty() || state[0] == kWithdrawnState) return false;
    return !shownOnly || (mapped(x_, w) && state[0] == kNormalState);
  });
}

bool VirtualDesktop::windowManagerRunning() {
  return !items(DefaultRootWindow(x_), "_NET_SUPPORTING_WM_CHECK").empty();
}

bool VirtualDesktop::hasFocus(XWindowId window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  // The values None (0) and PointerRoot (1) are no windows, hence the comparison. The focus often
  // rests on a descendant, so the whole subtree of `window` is searched for it.
  return focus > PointerRoot && search(x_, window, [&](Window w) { return w == focus; }) != 0;
}

bool VirtualDesktop::selectionOwned(const char* selection) {
  return XGetSelectionOwner(x_, XInternAtom(x_, selection, False)) != None;
}

// The list holds client windows, so pass the program's own window and not its frame.
bool VirtualDesktop::managed(XWindowId window) {
  for (long client : items(DefaultRootWindow(x_), "_NET_CLIENT_LIST"))
    if (static_cast<XWindowId>(client) == window) return true;
  return false;
}

ScreenRect VirtualDesktop::frame(XWindowId window) {
  XWindowAttributes attributes{};
  Window child = 0;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(x_, window, &attributes) ||
      !XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &x, &y, &child))
    return {};
  // The extents are left, right, top and bottom. A client of 300 x 200 at (101, 120) with extents
  // 1, 1, 20, 5 gives position (100, 100) and size 302 x 225. Without the property, resize() fills
  // in zeros and the result is the client's own rectangle.
  auto sides = items(window, "_NET_FRAME_EXTENTS");
  sides.resize(4);
  return {x - static_cast<int>(sides[0]), y - static_cast<int>(sides[2]),
          attributes.width + static_cast<int>(sides[0] + sides[1]),
          attributes.height + static_cast<int>(sides[2] + sides[3])};
}

// Climbs from the window to its ancestor directly below the root, the frame if there is one, and
// tests that. The client's own state is not looked at, so a shown frame around an unmapped client
// still counts.
bool VirtualDesktop::frameMapped(XWindowId window) {
  const Window root = DefaultRootWindow(x_);
  for (Window topLevel = window;;) {
    Window treeRoot = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_, topLevel, &treeRoot, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == root) return mapped(x_, topLevel);
    topLevel = parent;
  }
}

bool VirtualDesktop::showsAt(XWindowId window, int px, int py) {
  const Window root = DefaultRootWindow(x_);
  int x = 0, y = 0;
  Window under = 0;
  // The point is given relative to the window and turned into root coordinates, from which the
  // walk below starts.
  if (!viewable(window) || !XTranslateCoordinates(x_, window, root, px, py, &x, &y, &under))
    return false;
  // Down from the root through the topmost mapped window holding the point at each level.
  for (Window level = root; level; level = under) {
    // Tested before going deeper, so a child of `window` lying over the point still counts as the
    // window. If another program's window covers it, the walk goes down that branch, runs out of
    // children and ends in false.
    if (level == window) return true;
    int levelX = 0, levelY = 0;
    if (!XTranslateCoordinates(x_, root, level, x, y, &levelX, &levelY, &under)) return false;
  }
  return false;
}

// Needs a window manager, since it waits for the new window to become the active one, and returns
// 0 if that does not happen within 5 s. The window is not destroyed here; it goes when x_ is
// closed.
XWindowId VirtualDesktop::userWindow() {
  const Window root = DefaultRootWindow(x_);
  const Window window = XCreateSimpleWindow(x_, root, 0, 0, 100, 80, 0, 0, 0);
  XSelectInput(x_, window, PropertyChangeMask);
  XStoreName(x_, window, "another program");
  XMapWindow(x_, window);
  XFlush(x_);
  if (!waitFor([&] { return activeWindow() == window; }, 5000)) return 0;
  // The time of a property change is the server's time now.
  const Atom userTime = XInternAtom(x_, "_NET_WM_USER_TIME", False);
  XChangeProperty(x_, window, userTime, XA_CARDINAL, 32, PropModeAppend, nullptr, 0);
  XEvent event{};
  XWindowEvent(x_, window, PropertyChangeMask, &event);
  const long now = static_cast<long>(event.xproperty.time);
  // Window managers compare this time with that of a newly opened window when deciding whether it
  // may take the focus.
  XChangeProperty(x_, window, userTime, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&now), 1);
  XFlush(x_);
  return window;
}

// Qt talks to the server over a connection of its own. The round trip makes the server process
// what Qt has sent before a test looks through x_. Does nothing without a Qt application or on a
// platform other than X11.
void VirtualDesktop::syncWithQt() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 && x11->display()) XSync(x11->display(), False);
}

// Maps a small probe window and waits up to `ms` for it to be moved from the root into a frame.
// The probe is destroyed on either outcome, so the constructor can call this repeatedly, with a
// new window every 500 ms, until one is framed.
bool VirtualDesktop::windowManagerCaughtUp(int ms) {
  const Window root = DefaultRootWindow(x_);
  const Window probe = XCreateSimpleWindow(x_, root, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(x_, probe);
  XFlush(x_);
  const bool framed = waitFor(
      [&] {
        Window treeRoot = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(x_, probe, &treeRoot, &parent, &children, &count)) return false;
        if (children) XFree(children);
        return parent != root;
      },
      ms);
  XDestroyWindow(x_, probe);
  XFlush(x_);
  return framed;
}

// px and py are relative to the window. The click itself names no window and goes to whatever is
// under the pointer, so a covering window would receive it.
void VirtualDesktop::click(XWindowId window, int button, int px, int py) {
  runToEnd({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(px),
            std::to_string(py), "click", std::to_string(button)},
           {{"DISPLAY", display_}});
}

void VirtualDesktop::doubleClick(XWindowId window, int px, int py) {
  // The 80 ms between the clicks must stay below the toolkit's double-click interval, or two
  // single clicks arrive.
  runToEnd({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(px),
            std::to_string(py), "click", "--repeat", "2", "--delay", "80", "1"},
           {{"DISPLAY", display_}});
}

// Takes screen coordinates, unlike click(), for places where no window id is at hand.
void VirtualDesktop::clickAt(int px, int py, int button, int clicks) {
  runToEnd({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "--repeat",
            std::to_string(clicks), "--delay", "80", std::to_string(button)},
           {{"DISPLAY", display_}});
}

// Asks the window manager to activate the window, so it has no effect without one.
void VirtualDesktop::activate(XWindowId window) {
  runToEnd({"xdotool", "windowactivate", std::to_string(window)}, {{"DISPLAY", display_}});
}

void VirtualDesktop::key(XWindowId window, const char* key) {
  // windowfocus sets the input focus directly, without the window manager; the key then goes to
  // the focused window.
  runToEnd({"xdotool", "windowfocus", std::to_string(window), "key", key}, {{"DISPLAY", display_}});
}

// Sends the message a window manager sends when the close button is pressed. It works without a
// window manager, and the program decides itself what to do about it.
void VirtualDesktop::closeBox(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window, False, NoEventMask, &event);
  // Nothing waits for a reply here, so without the flush the message could remain in Xlib's
  // buffer.
  XFlush(x_);
}

}  // namespace murivane::qt::testing
