#pragma once

#include <string>
#include <vector>

#include "core/bitmap.h"

namespace murivane::testing {

// The real program as one backend's end-to-end tier drives it: its picture folder, its
// windows and tray icon, the wallpaper on the screen and its error reports. The scenarios
// both tiers share (program_scenarios.h) are written against this alone.
class ProgramDriver {
 public:
  virtual ~ProgramDriver() = default;

  // The picture folder, fresh for each scenario; read() gives "(missing)" for no file.
  virtual void save(const std::string& name, const std::string& bytes) = 0;
  virtual std::string read(const std::string& name) = 0;
  // A file of tests/fixtures saved into the folder under `name`.
  virtual void saveFixture(const std::string& name, const char* folder, const char* file) = 0;
  // Pictures of one colour.
  virtual void bmp(const std::string& name, Rgb colour) = 0;
  virtual void jpeg(const std::string& name, Rgb colour) = 0;
  virtual void gif(const std::string& name, Rgb colour) = 0;
  // The names of the files in the folder.
  virtual std::vector<std::string> folderFiles() = 0;

  // The program started in the picture folder. Without a temporary folder: where it has
  // one, the backend takes it away, so that a decoded picture must reach the desktop without
  // a temporary file.
  virtual void start() = 0;
  virtual void startWithoutTemporaryFolder() = 0;
  virtual int waitForExit(int ms) = 0;
  virtual bool running() = 0;

  // Each waits up to `ms` for what it names and says whether it came.
  virtual bool mainWindowShown(int ms) = 0;
  virtual bool mainWindowHidden(int ms) = 0;
  virtual bool trayIconShown(int ms) = 0;
  virtual bool trayIconGone(int ms) = 0;
  virtual bool viewerShown(int ms) = 0;
  // The wallpaper in that colour, where no window of the program covers it.
  virtual bool wallpaperShows(Rgb colour, int ms) = 0;
  // The centre of the screen, where the viewer opens, in that colour.
  virtual bool centreShows(Rgb colour, int ms) = 0;

  virtual void clickExit() = 0;
  virtual void closeMainWindow() = 0;  // by its close box
  virtual void clickTrayIcon() = 0;    // the left button
  // A double click on the first entry of the picture list.
  virtual void openFirstEntry() = 0;
  virtual void closeViewer() = 0;

  // Whether the wallpaper is still as it was before the program started.
  virtual bool wallpaperUntouched() = 0;
  // Where the desktop names the file it shows, the picture of the folder it is ("" for none
  // or another file); otherwise only the screen tells.
  virtual bool namesWallpaperFile() const = 0;
  virtual std::string wallpaperFile() = 0;
  // Bitmap files the program has left in temporary folders or in the picture folder.
  virtual std::vector<std::string> leftoverBitmaps() = 0;
  // The open error reports: their texts where the backend can read them, "" otherwise.
  virtual std::vector<std::string> reports() = 0;
  virtual bool readsReportTexts() const = 0;
  // Answers the open report with its OK button.
  virtual void answerReport() = 0;

  // What this backend needs on top of each wait for something to appear (wine's start-up and
  // the driver's round trips); a wait for something not to happen has none.
  virtual int slackMs() const = 0;
};

}  // namespace murivane::testing
