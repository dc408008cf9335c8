#pragma once

#include <QAbstractNativeEventFilter>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace murivane::qt::x11 {

// What the windows ask of an X11 window manager beyond what Qt does for them. Unless said
// otherwise, a function does nothing where the application does not run on an X display.

// True when the application runs on an X display.
bool available();

// The frame the window manager adds around a window.
struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame the window manager will put around the window, asked for before its first mapping
// (_NET_REQUEST_FRAME_EXTENTS), so that the first showing is placed as the later ones are.
// Nothing when no window manager answers promptly. Not for a window that has been shown: a
// window manager still letting go of it may answer for the window it no longer frames.
std::optional<FrameExtents> requestFrameExtents(QWidget& window);

// The frame the window manager has announced for the window (_NET_FRAME_EXTENTS), as it does
// once it frames it; nothing before.
std::optional<FrameExtents> announcedFrameExtents(QWidget& window);

// Qt names a window with an empty title after the program; a caption that is to be empty is
// made so again after Qt has set it.
void clearTitle(QWidget& window);

// Whether the window manager offers to minimise the window (its Motif hints).
void setMinimisable(QWidget& window, bool minimisable);

// Keeps a tool window's title bar to its close button. Openbox offers to minimise every
// normal and utility window whatever its Motif hints say, but no toolbar: under openbox the
// window, not yet shown, is typed a toolbar first (a utility window to any other).
void offerOnlyClose(QWidget& toolWindow);

// Raises and focuses the window through the window manager, with the X server's current time,
// so that a window shown from a click the X server did not see (a tray icon's, over D-Bus) is
// not taken for one stealing the focus. Off X11, Qt's own activation.
void activate(QWidget& window);

// Keeps `dialog` over `owner` from now on, as the window manager keeps a dialog over the
// window it belongs to (WM_TRANSIENT_FOR), shown or not.
void setTransientFor(QWidget& dialog, QWidget& owner);

// Unmaps a window that the window manager mapped after the program had hidden it (a map it
// was late to handle), and tells the window manager it is withdrawn.
void withdrawIfMapped(QWidget& window);

// Whether the window's WM_STATE is normal now: the window manager shows it.
bool inNormalState(QWidget& window);

// Makes the window's next mapping a normal one, not an iconic one (its WM_HINTS' initial
// state and _NET_WM_STATE), for a window hidden while minimised.
void mapNormallyNextTime(QWidget& window);

// Whether an XEmbed tray holds the screen's tray selection (_NET_SYSTEM_TRAY_Sn); asked of the
// X server, not of Qt, which settles on a kind of tray the first time it is asked.
bool trayManagerPresent();

// What the X server and the window manager report about one of the application's windows.
enum class WindowChange {
  Mapped,     // the X server mapped it
  Unmapped,   // the X server unmapped it
  Iconified,  // the window manager set its WM_STATE to iconic, mapped or not
};

// Reports each WindowChange of the application's own windows.
class WindowWatcher : public QAbstractNativeEventFilter {
 public:
  explicit WindowWatcher(std::function<void(WId window, WindowChange change)> onChange);
  ~WindowWatcher() override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void(WId, WindowChange)> onChange_;
  unsigned long wmState_ = 0;  // the WM_STATE atom
};

// Reports the presses of a mouse button on the application's windows, before Qt sees them;
// onPress returns true where it has handled the press, which Qt then does not get. It sees the
// presses Qt would drop for a window that a modal one blocks.
class ButtonPressWatcher : public QAbstractNativeEventFilter {
 public:
  explicit ButtonPressWatcher(std::function<bool(WId window, int button)> onPress);
  ~ButtonPressWatcher() override;
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<bool(WId, int)> onPress_;
  int xinputOpcode_ = 0;
};

}  // namespace murivane::qt::x11
