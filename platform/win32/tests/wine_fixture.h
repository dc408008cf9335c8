#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/bitmap.h"
#include "tests/host/child_process.h"
#include "tests/host/wait_for.h"
#include "tests/host/x_server.h"

namespace murivane::win32::testing {

// The processes, the wait and the X server are the tests' common ones.
using murivane::testing::ChildOptions;
using murivane::testing::ChildProcess;
using murivane::testing::runToEnd;
using murivane::testing::waitFor;
using murivane::testing::XServer;

// The three windows as the test driver finds them: by class, then controls by ID, which is
// 1000 + the control's index in its window's design.
inline constexpr const char* kMain = "MurivaneForm1";
inline constexpr const char* kAbout = "MurivaneForm2";
inline constexpr const char* kViewer = "MurivaneForm3";
inline constexpr const char* kReportCaption = "Murivane V1";
// The program's taskbar button.
inline constexpr const char* kApplication = "MurivaneApplication";
int mainControl(const std::string& name);
int aboutControl(const std::string& name);
// The main window's controls by what they are for, as mainControl() takes them: the design
// names are written here once, and a test says what it presses.
inline constexpr const char* kStartButton = "SpeedButton1";
inline constexpr const char* kExitButton = "SpeedButton2";
inline constexpr const char* kAboutButton = "SpeedButton3";
inline constexpr const char* kPictureList = "listbox1";
inline constexpr const char* kRandomOrderBox = "CheckBox1";
inline constexpr const char* kAutoStartBox = "CheckBox2";
inline constexpr const char* kIntervalArrows = "UpDown1";
inline constexpr const char* kIntervalLabel = "Label1";

// One case of a wine tier: a copy of the run's wine prefix, a private X server with wine's
// virtual desktop on it, a fresh picture folder, and the test driver started in that prefix.
// Ending the case ends the wine server of the copy, so nothing leaks into the next case.
class WineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path picture(const std::string& name) const { return pictures_ / name; }
  void save(const std::string& name, const std::string& bytes) const;
  void save(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  // The file's content, or "(missing)".
  std::string read(const std::string& name) const;
  // Pictures of one colour, 64 x 48 pixels (the GIF as a single frame).
  void bmp(const std::string& name, Rgb colour) const;
  void jpeg(const std::string& name, Rgb colour) const;
  void gif(const std::string& name, Rgb colour) const;
  // Bitmap files left in the prefix's temporary folders.
  std::vector<std::string> temporaryBitmaps() const;

  // A driver command: its answer's value; a failed command fails the test.
  std::string ask(const std::vector<std::string>& command);
  // Murivane.exe started in the picture folder, its main window up.
  void startProgram();
  // Murivane.exe started in `from` with arguments (any characters): the driver's number for
  // it, 0 for the first program started.
  int startProgram(const std::filesystem::path& from, const std::vector<std::string>& arguments);
  // A fresh folder of the case beside the picture folder.
  std::filesystem::path folder(const std::string& name) const;
  std::string state(const char* window) { return ask({"state", window}); }
  std::string text(const char* window, int id) { return ask({"text", window, std::to_string(id)}); }
  void click(const char* window, int id) { ask({"click", window, std::to_string(id)}); }
  // The screen's colour at a point, read through the desktop's device context.
  Rgb pixel(int x, int y);
  // Waits until the program (the first, or the one of that number) ended and returns its exit
  // code, or -1.
  int waitForExit(int ms, int program = 0);
  // The open error reports: their texts.
  std::vector<std::string> reports();

  // The Linux program run to its close in the picture folder on the same X server.
  void runLinuxProgram();

  std::string windowsPath(const std::filesystem::path& path) const;

 protected:
  // The display's dots per inch, set in the prefix before anything of wine starts.
  int logPixels_ = 96;

 private:
  std::filesystem::path case_, prefix_, pictures_;
  std::unique_ptr<XServer> server_;
  std::unique_ptr<ChildProcess> driver_;
  std::ofstream transcript_;  // the driver's commands and answers, kept for a failed case
};

}  // namespace murivane::win32::testing
