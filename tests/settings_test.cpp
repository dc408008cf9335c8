#include <gtest/gtest.h>

#include "support/main_window_fixture.h"

namespace murivane {
namespace {

struct SettingsTest : testing::MainWindowTest {
  std::string settingsName() { return pictures.file("Murivane.ini"); }
  std::string settings() { return pictures.read("Murivane.ini"); }
  // The whole program: the user does what is given, then closes the main window.
  void runAndClose(const std::function<void()>& user) {
    runWholeProgram([&] {
      user();
      window().closeBox();
    });
  }
};

TEST_F(SettingsTest, WithoutAFileTheDefaultsAreShownAndWrittenAtClose) {
  runAndClose([&] {
    EXPECT_EQ(interval(), "30");
    EXPECT_FALSE(randomOrder().checked());
    EXPECT_FALSE(autoStart().checked());
    EXPECT_FALSE(pictures.exists("Murivane.ini"));
  });
  EXPECT_EQ(settings(), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=0\r\n");
}

TEST_F(SettingsTest, StoredValuesAreReadByTheRulesAndWrittenBackInPlace) {
  struct Case {
    const char* interval;
    const char* random;
    const char* autoStart;
    const char* shown;
    bool randomTicked;
    bool autoTicked;
    const char* written;  // the three lines as they stand after the close
  } cases[] = {
      {"0x12C", "2", "true", "300", true, false, "Interval=300\r\nRandom=1\r\nAuto=0\r\n"},
      {"$12C", "0", "yes", "300", false, false, "Interval=300\r\nRandom=0\r\nAuto=0\r\n"},
      {"abc", "-1", "1", "30", true, true, "Interval=30\r\nRandom=1\r\nAuto=1\r\n"},
      // Outside 5 to 32400 the interval is clamped as it is read: what is shown is what is used.
      {"40000", "", "0", "32400", false, false, "Interval=32400\r\nRandom=0\r\nAuto=0\r\n"},
      {"1", "0", "0", "5", false, false, "Interval=5\r\nRandom=0\r\nAuto=0\r\n"},
      {"-2147483648", "0", "0", "5", false, false, "Interval=5\r\nRandom=0\r\nAuto=0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "Interval=" << c.interval << " Random=" << c.random << " Auto=" << c.autoStart);
    const std::string foreign = "; kept\n[Other]\nInterval=7\n";
    writeSettings(foreign + "[General]\r\nInterval=" + c.interval + "\r\nRandom=" + c.random +
                  "\r\nAuto=" + c.autoStart + "\r\nExtra=x\r\n");
    // Auto Start would start the rotation at activation; no picture makes that harmless.
    create();
    EXPECT_EQ(interval(), c.shown);
    EXPECT_EQ(randomOrder().checked(), c.randomTicked);
    EXPECT_EQ(autoStart().checked(), c.autoTicked);
    form->FormClose();
    EXPECT_EQ(settings(), foreign + "[General]\r\n" + c.written + "Extra=x\r\n");
  }
}

TEST_F(SettingsTest, WhatTheUserSetIsWrittenAtClose) {
  runAndClose([&] {
    randomOrder().click();
    arrows().click(ArrowDirection::Up);
  });
  EXPECT_EQ(settings(), "[General]\r\nInterval=31\r\nRandom=1\r\nAuto=0\r\n");
}

// Replacing it would lose what it holds; the close says that the settings were not saved.
TEST_F(SettingsTest, FileThatCannotBeReadGivesTheDefaultsAndIsNotOverwritten) {
  writeSettings("[General]\r\nInterval=300\r\nRandom=1\r\n");
  fake.files().failReading(settingsName());
  runAndClose([&] {
    EXPECT_EQ(interval(), "30");
    EXPECT_FALSE(randomOrder().checked());
    EXPECT_TRUE(boxTexts().empty());
  });
  EXPECT_EQ(settings(), "[General]\r\nInterval=300\r\nRandom=1\r\n");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Unable to write to " + settingsName() + "."});
}

}  // namespace
}  // namespace murivane
