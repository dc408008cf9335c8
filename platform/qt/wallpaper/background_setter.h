#pragma once

#include <QObject>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "hostfs/host_file_system.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// Runs a setter that calls the desktop's tools (gsettings, xfconf-query, swaymsg, ...) on a
// thread of its own, so that the window, the tray icon and its menu answer while a tool runs.
// set() copies the file (the caller may delete it at once) and returns; the newest picture
// waits while one is set, and one that waited is passed over for a newer one. How the inner
// setter ended for each picture it set reaches `onEnd` on the thread that made this one,
// through its event loop, in the order they ended.
class BackgroundSetter : public WallpaperSetter {
 public:
  explicit BackgroundSetter(std::unique_ptr<WallpaperSetter> inner);
  ~BackgroundSetter() override;

  void set(const std::string& file, WallpaperFit fit) override;

  // The inner setter's failure, or null when it showed the picture.
  std::function<void(std::exception_ptr failure)> onEnd;

 private:
  struct Job {
    std::string copy;
    WallpaperFit fit;
  };
  void work();

  std::unique_ptr<WallpaperSetter> inner_;
  HostFileSystem files_;               // the copies go to the user's temporary folder
  std::unique_ptr<QObject> receiver_;  // on the owner's thread
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> waiting_;
  bool ending_ = false;
  std::thread worker_;
};

}  // namespace murivane::qt
