#include "platform/win32/win32_platform.h"

#include <commctrl.h>

#include "core/error.h"
#include "platform/common/bitmap_check.h"
#include "platform/win32/ansi_text.h"
#include "platform/win32/login_start.h"
#include "platform/win32/message_box.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/wallpaper_style.h"
#include "platform/win32/win32_window.h"

namespace murivane::win32 {
namespace {

HICON loadIcon(int size) {
  return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr),
                                       MAKEINTRESOURCEA(Win32Platform::kIconResource), IMAGE_ICON,
                                       size, size, LR_DEFAULTCOLOR));
}

}  // namespace

Win32Platform::Win32Platform()
    : icon_(loadIcon(GetSystemMetrics(SM_CXICON))),
      smallIcon_(loadIcon(GetSystemMetrics(SM_CXSMICON))),
      windows_(icon_, smallIcon_),
      host_([this] {
        if (onSessionEnd) onSessionEnd();
      }) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
}

Win32Platform::~Win32Platform() {
  setMainWindow(nullptr);
  if (icon_) DestroyIcon(icon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

void Win32Platform::setApplicationTitle(std::string_view title) {
  windows_.application().setTitle(title);
  setUncaughtCaption(std::string(title));
}

std::unique_ptr<Window> Win32Platform::createWindow(const WindowDesign& design) {
  // The main window belongs to the taskbar button, the later ones to the main window.
  WindowContext context{&windows_, windows_.application().hwnd(), icon_, smallIcon_};
  Win32Window* main = windows_.main();
  if (main) context.owner = main->hwnd();
  auto window = std::make_unique<Win32Window>(design, context);
  if (!main) setMainWindow(window->hwnd());
  return window;
}

void Win32Platform::runMessageLoop(Window& mainWindow) {
  auto& window = dynamic_cast<Win32Window&>(mainWindow);
  window.show();
  PostMessageA(window.hwnd(), Win32Window::kActivateMessage, 0, 0);
  windows_.runUntil([] { return false; });
}

std::unique_ptr<TimerDriver> Win32Platform::createTimerDriver(std::function<void()> onTick) {
  return host_.createTimerDriver(std::move(onTick));
}

std::unique_ptr<TrayIcon> Win32Platform::createTrayIcon() {
  return std::make_unique<Win32TrayIcon>(
      smallIcon_, [this](bool missing) { windows_.setTrayIconMissing(missing); });
}

MessageResult Win32Platform::showMessageBox(const MessageBoxRequest& request) {
  return win32::showMessageBox(request);
}

bool Win32Platform::bringMessageBoxForward() {
  return win32::bringMessageBoxForward();
}

Size Win32Platform::screenSize() const {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int Win32Platform::displayBitsPerPixel() const {
  HDC screen = GetDC(nullptr);
  const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
  ReleaseDC(nullptr, screen);
  return bits;
}

std::uint32_t Win32Platform::millisecondsSinceMidnight() const {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

Win32Platform::DesktopCall Win32Platform::setDesktopWallpaper(const std::string& bitmapFile,
                                                              WallpaperFit fit) {
  // The call resolves a relative name against nothing the program controls (the shell's own
  // folder): it gets the full path.
  std::string path = files_.resolve(bitmapFile);
  // The system reads the file itself and tells nothing of one it cannot show, or shows an
  // empty desktop for it: what the program's own reader refuses leaves the wallpaper as it was.
  checkShowableBitmap(files_, path);
  // A style that cannot be written still leaves the picture shown, placed as before.
  std::string failure;
  try {
    setWallpaperStyle(fit);
  } catch (const Error& e) {
    failure = e.what();
  }
  // The message names no file: the same refusal says the same for every picture, so it is
  // reported once, and the tray hint names the picture.
  if (!SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, path.data(), SPIF_SENDCHANGE)) {
    const DWORD code = GetLastError();
    failure = "Cannot set the wallpaper";
    if (code) failure += ": " + systemMessage(code);
  }
  if (!failure.empty()) throw Error(failure);
  return DesktopCall::Done;
}

bool Win32Platform::claimFolder(const std::string& folder) {
  instance_ = FolderInstance::claim(widened(folder));
  if (!instance_) return false;
  instance_->onShowRequest = [this] {
    if (onSecondStart) onSecondStart();
  };
  instance_->onCommand = [this](InstanceCommand command) {
    if (onInstanceCommand) onInstanceCommand(command);
  };
  return true;
}

bool Win32Platform::startsAtLogin(const std::string& folder) {
  return login_start::startsFolder(widened(folder));
}

void Win32Platform::setStartAtLogin(const std::string& folder, bool on) {
  if (on)
    login_start::setFolder(widened(folder));
  else
    login_start::removeFolder(widened(folder));
}

}  // namespace murivane::win32
