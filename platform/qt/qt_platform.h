#pragma once

#include <QIcon>

#include "hostfs/host_file_system.h"
#include "platform/common/common_platform.h"
#include "platform/qt/folder_claim.h"
#include "platform/qt/no_tray_fallback.h"
#include "platform/qt/session_end.h"
#include "platform/qt/thread_work.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// The Linux desktop's platform, on Qt Widgets. Needs a QApplication.
class QtPlatform : public CommonPlatform {
 public:
  // The wallpaper setter is chosen once, from the session, unless one is given.
  explicit QtPlatform(std::unique_ptr<WallpaperSetter> wallpaper = nullptr);
  ~QtPlatform() override;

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
  std::unique_ptr<BackgroundWork> startBackgroundWork(std::function<void()> work) override {
    return std::make_unique<ThreadWork>(std::move(work));
  }
  bool claimFolder(const std::string& folder) override;
  bool startsAtLogin(const std::string& folder) override;
  void setStartAtLogin(const std::string& folder, bool on) override;

  // The program's icon, for its windows and its tray icon.
  static QIcon programIcon();

 private:
  bool sessionEnded() const override { return sessionEnd_.ended(); }
  void runMessageLoop(Window& mainWindow) override;
  DesktopCall setDesktopWallpaper(const std::string& bitmapFile, WallpaperFit fit) override;
  std::unique_ptr<PreparedWallpaper> prepareDesktopWallpaper(const Bitmap& picture,
                                                             WallpaperFit fit) override {
    return wallpaper_->prepare(picture, fit);
  }
  void showDesktopWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) override {
    wallpaper_->show(std::move(wallpaper));
  }

  HostFileSystem files_;
  // An empty constructor argument is replaced by the session's own setter, so the calls use this
  // without a null check.
  std::unique_ptr<WallpaperSetter> wallpaper_;
  bool toolsInBackground_ = false;  // the setter is a BackgroundSetter
  // Lent to the windows and the tray icon, which hook callbacks into it and clear them in their
  // destructors: it must outlive them.
  NoTrayFallback fallback_;
  SessionEndWatcher sessionEnd_;
  FolderClaim claim_;
  // Set by the first createWindow and not reset, so a platform has one main window in its life.
  bool mainCreated_ = false;
};

}  // namespace murivane::qt
