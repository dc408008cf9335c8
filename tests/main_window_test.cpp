#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/error.h"
#include "support/main_window_fixture.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct MainWindowBehaviourTest : testing::MainWindowTest {
  std::string settingsName() const { return pictures.file("Murivane.ini"); }
};

TEST_F(MainWindowBehaviourTest, StartsNamedSeededAndShowsTheStoredCatalogue) {
  pictures.write("a.bmp", "a");
  pictures.write("b.bmp", "b");
  writeListFile({{"b.bmp", true}, {"a.bmp", false}});
  fake.answerMessageBoxes({MessageResult::Cancel});  // the folder check sees another order
  fake.setTimeOfDay(43'210'987);
  runWholeProgram([&] {
    EXPECT_TRUE(window().visible());
    EXPECT_FALSE(fake.trayIcon().visible());
    EXPECT_THAT(checkList().lines(),
                ElementsAre(CheckListLine{"b.bmp", true}, CheckListLine{"a.bmp", false}));
    // The About window and the viewer are built when first opened, not at start.
    EXPECT_FALSE(fake.hasWindow("Form2"));
    EXPECT_FALSE(fake.hasWindow("Form3"));
  });
  EXPECT_EQ(fake.title(), "Murivane V1");
  EXPECT_EQ(fake.randomSeed(), 43'210'987u);
}

// Labels are as large as their texts: those designed without a size get one, and the interval,
// right-aligned, keeps its right edge beside the arrows however many digits it has.
TEST_F(MainWindowBehaviourTest, LabelsSizeToTheirTextsAndTheIntervalKeepsItsRightEdge) {
  auto label = [&](const char* name) { return window().control<FakeLabel>(name).bounds(); };
  writeSettings("[General]\r\nInterval=5\r\n");
  create();
  const Rect autoLabel = label("Label11");
  EXPECT_EQ(autoLabel.left, 168);
  EXPECT_GT(autoLabel.width, 0);
  EXPECT_GT(autoLabel.height, 0);
  const Rect one = testing::kIntervalLabel(window()).bounds();
  writeSettings("[General]\r\nInterval=32400\r\n");
  create();
  const Rect five = testing::kIntervalLabel(window()).bounds();
  EXPECT_EQ(one.left + one.width, 186);
  EXPECT_EQ(five.left + five.width, 186);
  EXPECT_EQ(five.width, 5 * one.width);
}

TEST_F(MainWindowBehaviourTest, ErrorReportsCarryTheTitleTheErrorIconAndTheFullStopRule) {
  pictures.write("Murivane.Dat", "a.bmp\r\nTrue\r\n");
  fake.files().failReading("Murivane.Dat");
  runWholeProgram([&] { EXPECT_TRUE(window().visible()); });
  EXPECT_THAT(fake.messageBoxes(),
              ElementsAre(MessageBoxRequest{"Murivane V1", "Cannot open file Murivane.Dat.",
                                            MessageIcon::Error, MessageButtons::Ok}));
  EXPECT_EQ(errorReportText("Stop!"), "Stop!");
  EXPECT_EQ(errorReportText("Done (3)"), "Done (3)");
  EXPECT_EQ(errorReportText("file 9"), "file 9.");
  EXPECT_EQ(errorReportText(""), "");
  // A failed allocation's own text names nothing a user can act on.
  application.guard([] { throw std::bad_alloc(); })();
  EXPECT_EQ(fake.messageBoxes().back().text, "Out of memory.");
}

TEST_F(MainWindowBehaviourTest, AListFileThatCannotBeReadIsNotOverwrittenAtClose) {
  const std::string stored = "a.bmp\r\nTrue\r\nb.bmp\r\nFalse\r\n";
  pictures.write("a.bmp", "a");
  pictures.write("Murivane.Dat", stored);
  fake.files().failReading("Murivane.Dat");
  writeSettings("[General]\r\nRandom=1\r\n");
  runWholeProgram([&] {
    EXPECT_THAT(checkList().lines(), IsEmpty());
    EXPECT_TRUE(randomOrder().checked());  // the steps after the failed one still ran
    window().closeBox();
  });
  EXPECT_EQ(pictures.read("Murivane.Dat"), stored);
  EXPECT_THAT(boxTexts(), ElementsAre("Cannot open file Murivane.Dat."));
  EXPECT_TRUE(pictures.exists("Murivane.ini"));  // the close went on to the settings
}

TEST_F(MainWindowBehaviourTest, ExitCloseBoxAndSessionEndEachWriteBothFilesOnce) {
  enum class Way { Exit, CloseBox, SessionEnd };
  for (Way way : {Way::Exit, Way::CloseBox, Way::SessionEnd}) {
    SCOPED_TRACE(::testing::Message() << "way " << static_cast<int>(way));
    testing::TempFolder folder, temporary;
    folder.write("a.bmp", "a");
    folder.write("b.gif", "b");
    FakePlatform platform(folder.str(), temporary.str());
    platform.setUserSession([&] {
      FakeWindow& main = platform.window("Form1");
      testing::kPictureList(main).clickBox(1);
      testing::kRandomOrderBox(main).click();
      if (way == Way::Exit) testing::kExitButton(main).click();
      if (way == Way::CloseBox) main.closeBox();
      if (way == Way::SessionEnd) platform.endSession();
      EXPECT_EQ(folder.read("Murivane.Dat"), "a.bmp\r\nTrue\r\nb.gif\r\nFalse\r\n");
      // A close after the session end finds the work done.
      std::filesystem::remove(folder / "Murivane.Dat");
      main.closeBox();
    });
    runProgram(platform);
    EXPECT_TRUE(platform.ended());
    EXPECT_FALSE(folder.exists("Murivane.Dat"));  // written once, before the removal
    EXPECT_EQ(folder.read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=1\r\nAuto=0\r\n");
  }
}

// A save killed between writing its new file and the rename leaves that file behind; the next
// save removes it. A file of the name that was just written may be another save's, and names
// of other forms are the user's.
TEST_F(MainWindowBehaviourTest, TheSaveRemovesWhatAKilledSaveLeftBehind) {
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* name : {".murivane-Ab12Z9", ".murivane-xyzxyz", ".murivane-recent",
                           ".murivane-toolong", ".murivane-a.b.c", "murivane-Ab12Z9"}) {
    pictures.write(name, "partial");
    if (std::string_view(name) != ".murivane-recent")
      std::filesystem::last_write_time(pictures / name, longAgo);
  }
  std::filesystem::create_directory(pictures / ".murivane-folder");
  // Where the host lets a folder's time be set (wine does not), the folder is old as well.
  std::error_code folderTime;
  std::filesystem::last_write_time(pictures / ".murivane-folder", longAgo, folderTime);
  create();
  form->FormClose();
  EXPECT_THAT(pictures.names(),
              ElementsAre(".murivane-a.b.c", ".murivane-folder", ".murivane-recent",
                          ".murivane-toolong", "Murivane.Dat", "Murivane.ini", "murivane-Ab12Z9"));
}

TEST_F(MainWindowBehaviourTest, ASessionEndDuringAStartUpReportLeavesUnreadSettingsAlone) {
  const std::string stored = "[General]\r\nInterval=300\r\nAuto=1\r\n";
  writeSettings(stored);
  pictures.write("Murivane.Dat", "a.bmp\r\nTrue\r\n");
  fake.files().failReading("Murivane.Dat");
  // The list file's report is open for a second; the session ends meanwhile, before the
  // settings are read.
  fake.setMessageBoxReadingTime(1000);
  FakeClock::Job& sessionEnd = fake.clock().add([&] { fake.endSession(); });
  fake.clock().start(sessionEnd, 500, 1'000'000'000);
  create();
  fake.clock().remove(sessionEnd);
  EXPECT_TRUE(fake.ended());
  EXPECT_EQ(pictures.read("Murivane.ini"), stored);
  EXPECT_EQ(interval(), "300");  // read after the report, as the creation goes on
}

TEST_F(MainWindowBehaviourTest, CloseWritesTheListFileThenTheSettingsAndReportsEachFailure) {
  const std::string stored = "old.bmp\r\nTrue\r\n";
  pictures.write("Murivane.Dat", stored);
  fake.files().failCreating("Murivane.Dat");
  fake.files().failCreating(settingsName());
  runWholeProgram([&] { exitButton().click(); });
  EXPECT_TRUE(fake.ended());
  EXPECT_THAT(boxTexts(), ElementsAre("Cannot create file Murivane.Dat.",
                                      "Unable to write to " + settingsName() + "."));
  EXPECT_EQ(pictures.read("Murivane.Dat"), stored);
}

// On the host's real files: read-only on Windows, without write permission on Linux.
TEST_F(MainWindowBehaviourTest, ListAndSettingsFilesMadeReadOnlyAreLeftAsTheyAre) {
  const std::string list = "old.bmp\r\nTrue\r\n", settings = "[General]\r\nInterval=45\r\n";
  pictures.write("Murivane.Dat", list);
  pictures.write(settingsName(), settings);
  for (const char* name : {"Murivane.Dat", "Murivane.ini"})
    std::filesystem::permissions(pictures / name,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
  runWholeProgram([&] { exitButton().click(); });
  EXPECT_THAT(boxTexts(), ElementsAre("Cannot create file Murivane.Dat.",
                                      "Unable to write to " + settingsName() + "."));
  for (const auto& [name, content] :
       {std::pair{std::string("Murivane.Dat"), list}, std::pair{settingsName(), settings}}) {
    EXPECT_EQ(pictures.read(name), content);
    EXPECT_EQ(std::filesystem::status(pictures / name).permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);
  }
  EXPECT_EQ(pictures.names(), (std::vector<std::string>{"Murivane.Dat", "Murivane.ini"}));
}

TEST_F(MainWindowBehaviourTest, TheAboutWindowIsModalAndLeavesTheMainWindowShown) {
  fake.onModal("Form2", [&](FakeWindow& about) {
    EXPECT_EQ(about.caption(), "About");
    EXPECT_TRUE(window().visible());
    startButton().click();  // covered: no effect
    EXPECT_FALSE(fake.trayIcon().visible());
  });
  runWholeProgram([&] {
    aboutButton().click();
    EXPECT_EQ(fake.window("Form2").modalShowings(), 1);
    startButton().click();
    EXPECT_TRUE(fake.trayIcon().visible());
  });
}

TEST_F(MainWindowBehaviourTest, TheViewerHidesTheMainWindowUntilItCloses) {
  pictures.write("a.bmp", "a");
  pictures.write("b.bmp", "b");
  fake.onModal("Form3", [&](FakeWindow&) {
    EXPECT_FALSE(window().visible());
    EXPECT_EQ(checkList().selectedIndex(), 1);
  });
  runWholeProgram([&] {
    checkList().doubleClick(1);
    EXPECT_EQ(fake.window("Form3").modalShowings(), 1);
    EXPECT_TRUE(window().visible());
    fake.advance(60'000);
  });
  EXPECT_THAT(fake.wallpapers(), IsEmpty());
}

}  // namespace
}  // namespace murivane
