#include "platform/qt/x11_window.h"

#include <QGuiApplication>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Xlib's macros (Bool, Status, None) clash with Qt's headers, so it comes last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace murivane::qt::x11 {
namespace {

// A window manager answers a request for frame extents at once; one that is slower (stopped,
// or busy at log-in) is not waited for longer.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(300);

// Motif hints: which functions and decorations the window manager offers.
constexpr long kMwmHintsFunctions = 1, kMwmHintsDecorations = 2;
constexpr long kMwmFunctionAll = 1, kMwmFunctionMinimize = 8;
constexpr long kMwmDecorationAll = 1, kMwmDecorationMinimize = 32;
constexpr int kMwmHintsLength = 5;

// _NET_ACTIVE_WINDOW's source indication for an application.
constexpr long kSourceApplication = 1;

// The start of an XInput 2 device event as the protocol lays it out (no header of the
// extension is at hand), and the type of a button's press.
struct XiDeviceEvent {
  std::uint8_t responseType, extension;
  std::uint16_t sequence;
  std::uint32_t length;
  std::uint16_t eventType, deviceId;
  std::uint32_t time, detail, root, event;
};
constexpr std::uint16_t kXiButtonPress = 4;

// Qt's own connection, on which requests keep their order with Qt's.
Display* qtDisplay() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

Atom atom(Display* display, const char* name) {
  return XInternAtom(display, name, False);
}

// The 32-bit items of a window property, as Xlib hands them (one long each).
std::vector<long> longProperty(Display* display, Window window, Atom property, Atom type,
                               long maxItems) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType, &format,
                         &count, &after, &data) == Success &&
      actualType == type && format == 32 && data)
    items.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data) XFree(data);
  return items;
}

// The window a running window manager announces itself by (_NET_SUPPORTING_WM_CHECK), or 0.
Window windowManagerCheck(Display* display) {
  const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
  const auto checkWindow = longProperty(display, DefaultRootWindow(display), check, XA_WINDOW, 1);
  if (checkWindow.size() != 1) return 0;
  const auto confirmed = longProperty(display, checkWindow[0], check, XA_WINDOW, 1);
  if (confirmed.size() != 1 || confirmed[0] != checkWindow[0]) return 0;
  return static_cast<Window>(checkWindow[0]);
}

// The running window manager's name (_NET_WM_NAME of its check window), or "".
std::string windowManagerName(Display* display) {
  const Window check = windowManagerCheck(display);
  if (!check) return {};
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, check, atom(display, "_NET_WM_NAME"), 0, 64, False,
                         atom(display, "UTF8_STRING"), &actualType, &format, &count, &after,
                         &data) == Success &&
      format == 8 && data)
    name.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return name;
}

// Whether a running window manager says it supports `feature` (_NET_SUPPORTED).
bool windowManagerSupports(Display* display, const char* feature) {
  const Window root = DefaultRootWindow(display);
  if (!windowManagerCheck(display)) return false;
  const Atom wanted = atom(display, feature);
  for (long supported : longProperty(display, root, atom(display, "_NET_SUPPORTED"), XA_ATOM, 4096))
    if (static_cast<Atom>(supported) == wanted) return true;
  return false;
}

void sendToRoot(Display* display, Window window, const char* message, long a, long b = 0) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = atom(display, message);
  event.xclient.format = 32;
  event.xclient.data.l[0] = a;
  event.xclient.data.l[1] = b;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// The X server's current time, taken from a property change on a window of a connection of
// our own, whose events nothing else reads.
class ServerClock {
 public:
  explicit ServerClock(Display* qt) : display_(XOpenDisplay(DisplayString(qt))) {
    if (!display_) return;
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(display_, DefaultRootWindow(display_), -1, -1, 1, 1, 0, 0, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
    stamp_ = atom(display_, "_MURIVANE_TIME");
  }
  ~ServerClock() {
    if (display_) XCloseDisplay(display_);
  }
  ServerClock(const ServerClock&) = delete;
  ServerClock& operator=(const ServerClock&) = delete;

  Time now() {
    if (!display_) return CurrentTime;
    XChangeProperty(display_, window_, stamp_, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent(display_, window_, PropertyChangeMask, &event);
    return event.xproperty.time;
  }

 private:
  Display* display_;
  Window window_ = 0;
  Atom stamp_ = 0;
};

// Opened once, and closed with the application, while its X server is surely still there.
Time serverTime(Display* qt) {
  static std::unique_ptr<ServerClock> clock;
  if (!clock) {
    clock = std::make_unique<ServerClock>(qt);
    QObject::connect(qGuiApp, &QObject::destroyed, [] { clock.reset(); });
  }
  return clock->now();
}

}  // namespace

bool available() {
  return qtDisplay() != nullptr;
}

bool trayManagerPresent() {
  Display* display = qtDisplay();
  if (!display) return false;
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  return XGetSelectionOwner(display, atom(display, selection.c_str())) != None;
}

std::optional<FrameExtents> requestFrameExtents(QWidget& window) {
  Display* display = qtDisplay();
  if (!display || !windowManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) return {};
  const Window id = window.winId();
  const Atom extents = atom(display, "_NET_FRAME_EXTENTS");
  XDeleteProperty(display, id, extents);
  sendToRoot(display, id, "_NET_REQUEST_FRAME_EXTENTS", 0);
  XFlush(display);
  const auto deadline = std::chrono::steady_clock::now() + kFrameExtentsWait;
  do {
    if (auto announced = announcedFrameExtents(window)) return announced;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  } while (std::chrono::steady_clock::now() < deadline);
  return {};
}

std::optional<FrameExtents> announcedFrameExtents(QWidget& window) {
  Display* display = qtDisplay();
  if (!display) return {};
  const auto sides =
      longProperty(display, window.winId(), atom(display, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
  if (sides.size() != 4) return {};
  return FrameExtents{static_cast<int>(sides[0]), static_cast<int>(sides[1]),
                      static_cast<int>(sides[2]), static_cast<int>(sides[3])};
}

void clearTitle(QWidget& window) {
  Display* display = qtDisplay();
  const Window id = window.internalWinId();
  if (!display || !id) return;
  const unsigned char* empty = reinterpret_cast<const unsigned char*>("");
  XChangeProperty(display, id, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                  PropModeReplace, empty, 0);
  XChangeProperty(display, id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, empty, 0);
  XFlush(display);
}

void setMinimisable(QWidget& window, bool minimisable) {
  Display* display = qtDisplay();
  const Window id = window.internalWinId();
  if (!display || !id) return;
  const Atom hintsAtom = atom(display, "_MOTIF_WM_HINTS");
  auto hints = longProperty(display, id, hintsAtom, hintsAtom, kMwmHintsLength);
  // Without hints the window manager offers everything already.
  if (hints.size() != kMwmHintsLength) return;
  // With the "all" bit set, the bits name what is not offered.
  auto offer = [&](long& bits, long all, long bit) {
    if ((bits & all) ? !minimisable : minimisable)
      bits |= bit;
    else
      bits &= ~bit;
  };
  if (hints[0] & kMwmHintsFunctions) offer(hints[1], kMwmFunctionAll, kMwmFunctionMinimize);
  if (hints[0] & kMwmHintsDecorations) offer(hints[2], kMwmDecorationAll, kMwmDecorationMinimize);
  XChangeProperty(display, id, hintsAtom, hintsAtom, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints.data()), kMwmHintsLength);
  XFlush(display);
}

void offerOnlyClose(QWidget& toolWindow) {
  Display* display = qtDisplay();
  if (!display || windowManagerName(display) != "Openbox") return;
  const Window id = toolWindow.winId();
  const Atom types[] = {atom(display, "_NET_WM_WINDOW_TYPE_TOOLBAR"),
                        atom(display, "_NET_WM_WINDOW_TYPE_UTILITY")};
  XChangeProperty(display, id, atom(display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(types), 2);
  XFlush(display);
}

void activate(QWidget& window) {
  Display* display = qtDisplay();
  if (!display) {
    window.activateWindow();
    return;
  }
  const Window id = window.internalWinId();
  if (!id) return;
  const Time now = serverTime(display);
  if (windowManagerSupports(display, "_NET_ACTIVE_WINDOW"))
    sendToRoot(display, id, "_NET_ACTIVE_WINDOW", kSourceApplication, static_cast<long>(now));
  else
    XSetInputFocus(display, id, RevertToParent, now);
  XFlush(display);
}

void setTransientFor(QWidget& dialog, QWidget& owner) {
  Display* display = qtDisplay();
  const Window id = dialog.internalWinId(), ownerId = owner.internalWinId();
  if (!display || !id || !ownerId) return;
  XSetTransientForHint(display, id, ownerId);
  XFlush(display);
}

bool inNormalState(QWidget& window) {
  Display* display = qtDisplay();
  const Window id = window.internalWinId();
  if (!display || !id) return false;
  const Atom wmState = atom(display, "WM_STATE");
  const auto state = longProperty(display, id, wmState, wmState, 2);
  return !state.empty() && state[0] == NormalState;
}

void mapNormallyNextTime(QWidget& window) {
  Display* display = qtDisplay();
  const Window id = window.internalWinId();
  if (!display || !id) return;
  XWMHints* hints = XGetWMHints(display, id);
  XWMHints normal{};
  XWMHints& set = hints ? *hints : normal;
  set.flags |= StateHint;
  set.initial_state = NormalState;
  XSetWMHints(display, id, &set);
  if (hints) XFree(hints);
  // A window manager also takes _NET_WM_STATE's hidden state, left from the minimising, as a
  // wish to map the window minimised (xfwm4 does).
  const Atom netWmState = atom(display, "_NET_WM_STATE");
  std::vector<long> states = longProperty(display, id, netWmState, XA_ATOM, 64);
  std::erase(states, static_cast<long>(atom(display, "_NET_WM_STATE_HIDDEN")));
  XChangeProperty(display, id, netWmState, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(states.data()),
                  static_cast<int>(states.size()));
  XFlush(display);
}

void withdrawIfMapped(QWidget& window) {
  Display* display = qtDisplay();
  const Window id = window.internalWinId();
  if (!display || !id) return;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, id, &attributes) || attributes.map_state == IsUnmapped) return;
  // Unmaps it and sends the window manager the withdrawal notice ICCCM asks for.
  XWithdrawWindow(display, id, DefaultScreen(display));
  XFlush(display);
}

WindowWatcher::WindowWatcher(std::function<void(WId, WindowChange)> onChange)
    : onChange_(std::move(onChange)) {
  if (Display* display = qtDisplay()) wmState_ = atom(display, "WM_STATE");
  if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowWatcher::~WindowWatcher() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // Sent events (bit 7) are other clients' word, not the server's.
  if (event->response_type == XCB_MAP_NOTIFY)
    onChange_(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window, WindowChange::Mapped);
  if (event->response_type == XCB_UNMAP_NOTIFY)
    onChange_(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window,
              WindowChange::Unmapped);
  // A compositing window manager (mutter) keeps the window it minimises mapped: its WM_STATE
  // is the one word every window manager gives.
  if (event->response_type == XCB_PROPERTY_NOTIFY) {
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    Display* display = qtDisplay();
    if (wmState_ && change->atom == wmState_ && change->state == XCB_PROPERTY_NEW_VALUE &&
        display) {
      const auto state = longProperty(display, change->window, wmState_, wmState_, 2);
      if (!state.empty() && state[0] == IconicState)
        onChange_(change->window, WindowChange::Iconified);
    }
  }
  return false;  // Qt goes on with the event as usual
}

ButtonPressWatcher::ButtonPressWatcher(std::function<bool(WId, int)> onPress)
    : onPress_(std::move(onPress)) {
  int event = 0, error = 0;
  if (Display* display = qtDisplay();
      !display || !XQueryExtension(display, "XInputExtension", &xinputOpcode_, &event, &error))
    xinputOpcode_ = 0;
  if (QCoreApplication::instance()) QCoreApplication::instance()->installNativeEventFilter(this);
}

ButtonPressWatcher::~ButtonPressWatcher() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool ButtonPressWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const int type = event->response_type & 0x7f;
  if (type == XCB_BUTTON_PRESS) {
    const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event);
    return onPress_(press->event, press->detail);
  }
  // Qt takes the pointer through XInput 2 where the server has it.
  if (type != XCB_GE_GENERIC || !xinputOpcode_) return false;
  const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
  if (generic->extension != xinputOpcode_ || generic->event_type != kXiButtonPress) return false;
  const auto* press = reinterpret_cast<const XiDeviceEvent*>(event);
  return onPress_(press->event, static_cast<int>(press->detail));
}

}  // namespace murivane::qt::x11
