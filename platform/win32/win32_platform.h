/*
 * Serves the program's requests for windows, timers, a tray icon, message boxes, files and
 * starting at login through Win32. Callers use the public overrides; the private ones are hooks
 * that are reached through the base class.
 */
#pragma once

#include <windows.h>

#include <memory>

#include "hostfs/host_file_system.h"
#include "platform/common/common_platform.h"
#include "platform/win32/folder_instance.h"
#include "platform/win32/host_window.h"
#include "platform/win32/window_registry.h"

namespace murivane::win32 {

// The Windows platform on plain Win32: user32, gdi32, comctl32 and shell32.
class Win32Platform : public CommonPlatform {
 public:
  // The program's icon resource.
  static constexpr int kIconResource = 1;

  Win32Platform();
  ~Win32Platform() override;

  void setApplicationTitle(std::string_view title) override;
  std::unique_ptr<Window> createWindow(const WindowDesign& design) override;
  std::unique_ptr<TimerDriver> createTimerDriver(std::function<void()> onTick) override;
  std::unique_ptr<TrayIcon> createTrayIcon() override;
  MessageResult showMessageBox(const MessageBoxRequest& request) override;
  bool bringMessageBoxForward() override;
  Size screenSize() const override;
  int displayBitsPerPixel() const override;
  std::uint32_t millisecondsSinceMidnight() const override;
  FileSystem& fileSystem() override { return files_; }
  bool claimFolder(const std::string& folder) override;
  bool startsAtLogin(const std::string& folder) override;
  void setStartAtLogin(const std::string& folder, bool on) override;

 private:
  bool sessionEnded() const override { return host_.sessionEnded(); }
  void runMessageLoop(Window& mainWindow) override;
  DesktopCall setDesktopWallpaper(const std::string& bitmapFile, WallpaperFit fit) override;

  HostFileSystem files_;
  // Both handles are declared ahead of windows_ because members are initialised in declaration
  // order, and a WindowRegistry can only be constructed from two icons.
  HICON icon_;
  HICON smallIcon_;
  // A Win32Window removes itself from its registry in its destructor, so the registry has to
  // outlive the windows that were given it.
  WindowRegistry windows_;
  HostWindow host_;
  std::unique_ptr<FolderInstance> instance_;
};

}  // namespace murivane::win32
