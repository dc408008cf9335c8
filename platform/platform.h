#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/bitmap.h"
#include "core/error.h"
#include "core/file_system.h"
#include "core/types.h"
#include "platform/background_work.h"
#include "platform/design.h"
#include "platform/instance_command.h"
#include "platform/message_box.h"
#include "platform/prepared_wallpaper.h"
#include "platform/timer_driver.h"
#include "platform/tray_icon.h"
#include "platform/wallpaper_fit.h"
#include "platform/window.h"

namespace murivane {

// Everything the logic needs from the host. A backend realises this and nothing else; all
// program behaviour stays on the logic's side.
class Platform {
 public:
  virtual ~Platform() = default;

  // The taskbar text and the caption of the program's message boxes.
  virtual void setApplicationTitle(std::string_view title) = 0;

  // Builds a hidden window and its controls from the design.
  virtual std::unique_ptr<Window> createWindow(const WindowDesign& design) = 0;
  // Shows the main window (centred, activated) and dispatches events until it has closed.
  // When the session has already ended (onSessionEnd ran, say inside a question before the
  // loop), it returns at once: that end has had its close.
  virtual void run(Window& mainWindow) = 0;

  virtual std::unique_ptr<TimerDriver> createTimerDriver(std::function<void()> onTick) = 0;
  virtual std::unique_ptr<TrayIcon> createTrayIcon() = 0;

  // A modal message box; returns when the user has answered it. While it is open, a window
  // shown comes up under it, and the box keeps the focus; once it is answered, the window it
  // was brought over has the focus again.
  virtual MessageResult showMessageBox(const MessageBoxRequest& request) = 0;
  // Brings the open message box (the one answered next) to the front, with the focus; false
  // when none is open.
  virtual bool bringMessageBoxForward() = 0;

  virtual Size screenSize() const = 0;
  // Bits per pixel times colour planes of the display; more than 8 where the host has no
  // such notion.
  virtual int displayBitsPerPixel() const = 0;
  virtual std::uint32_t millisecondsSinceMidnight() const = 0;

  // The pseudo-random generator: seeded once, then uniform draws from 0 to n - 1 (0, drawing
  // nothing, for n of 1 or less).
  virtual void seedRandom(std::uint32_t seed) = 0;
  virtual std::int32_t random(std::int32_t n) = 0;

  virtual FileSystem& fileSystem() = 0;

  // Makes the bitmap file the desktop wallpaper now, placed as `fit` says, for this session only
  // (the user's stored choice is left as it was). The file may be deleted as soon as this returns.
  // A failure throws Error with a message for the user:
  // - UnshowablePictureError when this file cannot be shown (missing, unreadable, no bitmap the
  //   desktop takes); the wallpaper stays as it was. The logic reports it for the bitmaps it
  //   converted itself and passes over it for entries handed over as they are.
  // - any other Error for a failure of the desktop (a missing desktop tool, say). The rule of
  //   every backend (CommonPlatform): a failure of the desktop is reported once, and again only
  //   after the desktop has shown a wallpaper or with a different message, so a rotation does
  //   not open the same report at every change. That holds across setWallpaper, the prepared
  //   path below and onWallpaperFailure alike. The files the BMP check refuses are reported at
  //   every call and pass through without touching that state: they say nothing of the desktop.
  virtual void setWallpaper(const std::string& bitmapFile, WallpaperFit fit) = 0;

  // The wallpaper from a picture in memory, where the desktop takes one, with no file between:
  // prepareWallpaper places the picture as `fit` says in the desktop's own form and returns
  // it, or returns null where the desktop reads a file (then the logic writes the bitmap file
  // and calls setWallpaper, as it does everywhere else). The picture may be let go once it
  // returns. showWallpaper makes a prepared picture the wallpaper now, and throws as
  // setWallpaper does for a failure of the desktop, one met while preparing included:
  // prepareWallpaper, which runs beside the event loop, keeps it for showWallpaper. A picture
  // in memory is always showable.
  virtual std::unique_ptr<PreparedWallpaper> prepareWallpaper(const Bitmap& picture,
                                                              WallpaperFit fit) {
    (void)picture, (void)fit;
    return nullptr;
  }
  virtual void showWallpaper(std::unique_ptr<PreparedWallpaper> wallpaper) { (void)wallpaper; }

  // Starts `work` beside the event loop, on a thread of its own where the host runs one; by
  // default it runs when it is waited for. The work may read files and call prepareWallpaper
  // and the file system's temporary-file calls; nothing else of the platform, and the logic
  // touches what the work uses only after wait() has returned. It must not throw.
  virtual std::unique_ptr<BackgroundWork> startBackgroundWork(std::function<void()> work) {
    return std::make_unique<DeferredWork>(std::move(work));
  }

  // One instance per folder. Claims `folder` (a full path, resolved as the host resolves names:
  // links, and letter case where the host ignores it) for this process until it ends. False
  // when a running instance of the program already serves that folder: that instance has
  // been told (its onSecondStart runs there) and this one is to end at once, reading and
  // writing none of the folder's files. A claim left by an instance that was killed is taken
  // over. Instances on different folders run side by side.
  virtual bool claimFolder(const std::string& folder) = 0;
  // Set by the logic: another start on this instance's folder handed over to it.
  std::function<void()> onSecondStart;
  // Set by the logic: a start with a command (--next, --previous, --exit) on this instance's
  // folder handed it over. Like onSecondStart, it runs on the event loop's thread, also while
  // a modal window or message box is open.
  std::function<void(InstanceCommand)> onInstanceCommand;

  // Starting with the user's session (one entry for the program, naming one folder).
  // True when the session starts the program on `folder` (resolved as for claimFolder).
  virtual bool startsAtLogin(const std::string& folder) = 0;
  // on: from now on the session starts the program on `folder`, instead of any folder it
  // named before; off: the entry goes when it names `folder`, and stays otherwise. Error with
  // the system's message when the entry cannot be written or removed.
  virtual void setStartAtLogin(const std::string& folder, bool on) = 0;

  // Set by the logic: a failure of the desktop found after setWallpaper had returned, called
  // on the event loop's thread. A backend that leaves the desktop's tools to run in the
  // background (so that the windows answer meanwhile) reports their failures so, under the
  // rule of setWallpaper: their successes count as the desktop showing a wallpaper, and a
  // setWallpaper that returned before the tools ran does not.
  std::function<void(const Error&)> onWallpaperFailure;

  // Set by the logic: the user's session is ending (log-off, shutdown, SIGTERM); the backend
  // calls it once, before the process ends.
  std::function<void()> onSessionEnd;
};

}  // namespace murivane
