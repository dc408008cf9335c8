#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/program.h"
#include "platform/fake/fake_platform.h"
#include "temp_folder.h"
#include "ui/application.h"
#include "window_roles.h"

namespace murivane::testing {

// The main window on the fake platform over a real picture folder, created when a test has
// put its files in place.
struct MainWindowTest : ::testing::Test {
  TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
  Application application{fake};
  std::unique_ptr<TForm1> form;

  // Runs the creation sequence and shows the window, as the message loop does first.
  TForm1& create() {
    form.reset();  // one main window at a time
    form = std::make_unique<TForm1>(application);
    form->window().show();
    return *form;
  }

  FakeWindow& window() { return fake.window("Form1"); }
  FakeUpDownArrows& arrows() { return kIntervalArrows(window()); }
  FakeCheckList& checkList() { return kPictureList(window()); }
  std::string interval() { return kIntervalLabel(window()).caption(); }
  FakeCheckBox& randomOrder() { return kRandomOrderBox(window()); }
  FakeCheckBox& autoStart() { return kAutoStartBox(window()); }
  FakeButton& startButton() { return kStartButton(window()); }
  FakeButton& exitButton() { return kExitButton(window()); }
  FakeButton& aboutButton() { return kAboutButton(window()); }

  void writeListFile(const std::vector<CheckListLine>& entries) {
    std::string content;
    for (const CheckListLine& entry : entries)
      content += entry.text + "\r\n" + (entry.checked ? "True" : "False") + "\r\n";
    pictures.write("Murivane.Dat", content);
  }
  void writeSettings(std::string_view content) { pictures.write("Murivane.ini", content); }

  // The texts of every message box so far.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> texts;
    for (const MessageBoxRequest& box : fake.messageBoxes()) texts.push_back(box.text);
    return texts;
  }
  // The files handed to the wallpaper call so far.
  std::vector<std::string> wallpaperFiles() const {
    std::vector<std::string> files;
    for (const WallpaperCall& call : fake.wallpapers()) files.push_back(call.file);
    return files;
  }
  // The whole program, as a backend's main() runs it: the user does what is given while the
  // message loop runs.
  void runWholeProgram(std::function<void()> user) {
    fake.setUserSession(std::move(user));
    EXPECT_EQ(runProgram(fake), 0);
  }
};

}  // namespace murivane::testing
