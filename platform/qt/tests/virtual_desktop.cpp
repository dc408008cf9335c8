#include "platform/qt/tests/virtual_desktop.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace murivane::qt::testing {
namespace {

int ignoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// Reads the display number Xvfb writes to the pipe once it accepts connections.
std::string readDisplayNumber(int fd, int ms) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  throw std::runtime_error("Xvfb did not start (is the xvfb package installed?)");
}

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

bool mapped(Display* x, Window window) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth-first search of the window tree for the first window `match` accepts.
Window search(Display* x, Window from, const std::function<bool(Window)>& match) {
  if (match(from)) return from;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = search(x, children[i], match);
  if (children) XFree(children);
  return found;
}

unsigned channelOf(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long maximum = mask >> shift;
  return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / maximum);
}

// A root window property of one XID (a pixmap, a window), or 0.
unsigned long rootProperty(Display* x, const char* property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long value = 0;
  if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, property, False), 0, 1, False,
                         wanted, &type, &format, &count, &after, &data) == Success &&
      type == wanted && format == 32 && count == 1)
    value = *reinterpret_cast<unsigned long*>(data);
  if (data) XFree(data);
  return value;
}

}  // namespace

bool waitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

VirtualDesktop::VirtualDesktop(bool withTrayHost) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("no pipe for Xvfb");
  try {
    server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0",
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24", "-nolisten", "tcp"});
    display_ = ":" + readDisplayNumber(pipeFds[0], 10000);
  } catch (...) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw;
  }
  close(pipeFds[0]);
  close(pipeFds[1]);
  x_ = XOpenDisplay(display_.c_str());
  if (!x_) throw std::runtime_error("cannot connect to Xvfb on " + display_);
  XSetErrorHandler(ignoreErrors);
  if (!withTrayHost) return;

  trayHost_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"trayer", "--edge", "top", "--align", "right", "--widthtype",
                               "request", "--height", "24", "--SetDockType", "false",
                               "--SetPartialStrut", "false", "--transparent", "false"},
      std::map<std::string, std::string>{{"DISPLAY", display_}});
  if (!waitFor([&] { return selectionOwned("_NET_SYSTEM_TRAY_S0"); }, 10000))
    throw std::runtime_error("the tray host did not start (is the trayer package installed?)");
}

VirtualDesktop::~VirtualDesktop() {
  trayHost_.reset();
  if (x_) XCloseDisplay(x_);
  server_.reset();
}

Rgb VirtualDesktop::rootPixel(int px, int py) {
  const std::vector<Rgb> pixels = screenPixels(px, py, 1, 1);
  return pixels.empty() ? Rgb{} : pixels.front();
}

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

unsigned long VirtualDesktop::rootPixmap(const char* property) {
  return rootProperty(x_, property, XA_PIXMAP);
}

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
  // An embedded icon is a mapped window of the program's whose parent is not the root.
  const Window root = DefaultRootWindow(x_);
  return search(x_, root, [&](Window w) {
    if (windowClassInstance(x_, w) != instance || !mapped(x_, w)) return false;
    Window treeRoot = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x_, w, &treeRoot, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != root;
  });
}

bool VirtualDesktop::viewable(XWindowId window) {
  return window && mapped(x_, window);
}

XWindowId VirtualDesktop::findWindowOfClass(const std::string& instance) {
  return search(x_, DefaultRootWindow(x_),
                [&](Window w) { return mapped(x_, w) && windowClassInstance(x_, w) == instance; });
}

XWindowId VirtualDesktop::findClientWindow(const std::string& instance, bool viewableOnly) {
  const Atom state = XInternAtom(x_, "WM_STATE", False);
  return search(x_, DefaultRootWindow(x_), [&](Window w) {
    if ((viewableOnly && !mapped(x_, w)) || windowClassInstance(x_, w) != instance) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x_, w, state, 0, 1, False, state, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return type == state;
  });
}

bool VirtualDesktop::windowManagerRunning() {
  return rootProperty(x_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) != 0;
}

XWindowId VirtualDesktop::activeWindow() {
  return rootProperty(x_, "_NET_ACTIVE_WINDOW", XA_WINDOW);
}

bool VirtualDesktop::hasFocus(XWindowId window) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  return focus > PointerRoot && search(x_, window, [&](Window w) { return w == focus; }) != 0;
}

bool VirtualDesktop::selectionOwned(const char* selection) {
  return XGetSelectionOwner(x_, XInternAtom(x_, selection, False)) != None;
}

void VirtualDesktop::click(XWindowId window, int button, int px, int py) {
  runToEnd({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(px),
            std::to_string(py), "click", std::to_string(button)},
           {{"DISPLAY", display_}});
}

void VirtualDesktop::clickAt(int px, int py) {
  runToEnd({"xdotool", "mousemove", std::to_string(px), std::to_string(py), "click", "1"},
           {{"DISPLAY", display_}});
}

void VirtualDesktop::activate(XWindowId window) {
  runToEnd({"xdotool", "windowactivate", std::to_string(window)}, {{"DISPLAY", display_}});
}

void VirtualDesktop::key(XWindowId window, const char* key) {
  runToEnd({"xdotool", "windowfocus", std::to_string(window), "key", key}, {{"DISPLAY", display_}});
}

void VirtualDesktop::closeBox(XWindowId window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(x_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(x_, window, False, NoEventMask, &event);
  XFlush(x_);
}

}  // namespace murivane::qt::testing
