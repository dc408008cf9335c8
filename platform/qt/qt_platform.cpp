/*
 * Carries the program's platform calls over to Qt, to the wallpaper setter and to the folder
 * claim. The constructor settles the setter, routes its late results to the base class and sets
 * the application icon that createTrayIcon reads later. The first window created becomes the main
 * one, and runMessageLoop shows it and stays in Qt's loop until the loop is told to exit, as that
 * window's close does. Windows and tray icon meet through the shared fallback_.
 */
#include "platform/qt/qt_platform.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include "artwork/artwork.h"
#include "core/error.h"
#include "platform/common/bitmap_check.h"
#include "platform/qt/design_look.h"
#include "platform/qt/login_start.h"
#include "platform/qt/message_box.h"
#include "platform/qt/qt_timer_driver.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/wallpaper/background_setter.h"
#include "platform/qt/wallpaper/desktop_choice.h"
#include "platform/qt/wallpaper/desktop_window.h"
#include "platform/qt/wallpaper/stable_copy.h"

namespace murivane::qt {

namespace {

// The desktops set through their tools get them run in the background; the X root window is
// set at once, in the program.
std::unique_ptr<WallpaperSetter> sessionWallpaperSetter() {
  Desktop desktop = detectDesktop(processEnvironment);
  // A plain window manager's session may still have pcmanfm drawing the desktop over the root.
  if (desktop == Desktop::XRoot) desktop = fileManagerDrawingTheDesktop().value_or(desktop);
  std::unique_ptr<WallpaperSetter> setter = makeWallpaperSetter(desktop, defaultCopyFolder());
  // Tested after the substitution above: a plain session where pcmanfm was found gets its setter
  // wrapped, and only a desktop still at XRoot or Unsupported keeps the bare one.
  if (desktop == Desktop::XRoot || desktop == Desktop::Unsupported) return setter;
  return std::make_unique<BackgroundSetter>(std::move(setter));
}

}  // namespace

QtPlatform::QtPlatform(std::unique_ptr<WallpaperSetter> wallpaper)
    : wallpaper_(wallpaper ? std::move(wallpaper) : sessionWallpaperSetter()), sessionEnd_([this] {
        if (onSessionEnd) onSessionEnd();
      }) {
  if (auto* background = dynamic_cast<BackgroundSetter*>(wallpaper_.get())) {
    toolsInBackground_ = true;
    background->onEnd = [this](std::exception_ptr failure) {
      if (!failure) {
        desktopShowedWallpaper();
        return;
      }
      // An exception_ptr can be read only by throwing it again; a null one, handled above, means
      // success.
      try {
        std::rethrow_exception(failure);
      } catch (const Error& error) {
        lateWallpaperFailure(error);
      }
    };
  }
  // Hiding the last visible window must not end the program: it lives on in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(programIcon());
}

QtPlatform::~QtPlatform() = default;

QIcon QtPlatform::programIcon() {
  QIcon icon;
  for (int size : artwork::kIconSizes) {
    std::span<const std::uint8_t> png = artwork::iconPng(size);
    QPixmap pixmap;
    pixmap.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG");
    icon.addPixmap(pixmap);
  }
  return icon;
}

void QtPlatform::setApplicationTitle(std::string_view title) {
  fallback_.applicationTitle = fromBytes(title);
}

std::unique_ptr<Window> QtPlatform::createWindow(const WindowDesign& design) {
  WindowContext context;
  // Counts on the main window being created first; its close disarms the session watcher before
  // onClose runs and the loop exits.
  context.isMain = !mainCreated_;
  context.fallback = &fallback_;
  if (context.isMain) context.onMainClosed = [this] { sessionEnd_.disarm(); };
  mainCreated_ = true;
  return std::make_unique<QtWindow>(design, std::move(context));
}

void QtPlatform::runMessageLoop(Window& mainWindow) {
  auto& window = dynamic_cast<QtWindow&>(mainWindow);
  window.show();
  // Waits for the event loop to run, so onActivate comes after the show; tied to the widget, it is
  // dropped if the widget goes first.
  QTimer::singleShot(0, &window.widget(), [&window] { window.activate(); });
  QApplication::exec();
}

std::unique_ptr<TimerDriver> QtPlatform::createTimerDriver(std::function<void()> onTick) {
  return std::make_unique<QtTimerDriver>(std::move(onTick));
}

std::unique_ptr<TrayIcon> QtPlatform::createTrayIcon() {
  return std::make_unique<QtTrayIcon>(QApplication::windowIcon(), fallback_);
}

MessageResult QtPlatform::showMessageBox(const MessageBoxRequest& request) {
  return qt::showMessageBox(request);
}

bool QtPlatform::bringMessageBoxForward() {
  return qt::bringMessageBoxForward();
}

Size QtPlatform::screenSize() const {
  const QSize size = QGuiApplication::primaryScreen()->size();
  return {size.width(), size.height()};
}

int QtPlatform::displayBitsPerPixel() const {
  return QGuiApplication::primaryScreen()->depth();
}

std::uint32_t QtPlatform::millisecondsSinceMidnight() const {
  // Local time, from 0 to 86399999: 01:00:00.250 gives 3600250. It falls back to 0 at midnight, so
  // a later reading can be the smaller one.
  return static_cast<std::uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
}

CommonPlatform::DesktopCall QtPlatform::setDesktopWallpaper(const std::string& bitmapFile,
                                                            WallpaperFit fit) {
  const std::string path = files_.resolve(bitmapFile);
  // Comes before the setter, so a bitmap refused here by an exception leaves the desktop
  // untouched.
  checkShowableBitmap(files_, path);
  wallpaper_->set(path, fit);
  // Later means the outcome is still to come, through the onEnd handler set in the constructor.
  return toolsInBackground_ ? DesktopCall::Later : DesktopCall::Done;
}

bool QtPlatform::claimFolder(const std::string& folder) {
  // Both handlers are in place before the claim is made. They look up the platform's own callbacks
  // when called, so those may be set or changed afterwards.
  claim_.onSecondStart = [this] {
    if (onSecondStart) onSecondStart();
  };
  claim_.onCommand = [this](InstanceCommand command) {
    if (onInstanceCommand) onInstanceCommand(command);
  };
  return claim_.claim(QFile::decodeName(folder.c_str()));
}

bool QtPlatform::startsAtLogin(const std::string& folder) {
  return login_start::startsOn(QFile::decodeName(folder.c_str()));
}

void QtPlatform::setStartAtLogin(const std::string& folder, bool on) {
  login_start::set(QFile::decodeName(folder.c_str()), on);
}

}  // namespace murivane::qt
