// The end-to-end scenarios every backend shares (tests/host/program_scenarios.h), run on the
// real program under the private X server.
#include <QByteArray>
#include <QDir>
#include <QStringList>

#include "platform/qt/tests/program_fixture.h"

#include "support/fixtures.h"
#include "support/jpeg_samples.h"
#include "tests/host/program_scenarios.h"

namespace murivane::qt::testing {
namespace {

using murivane::testing::ProgramDriver;
using murivane::testing::ProgramScenario;

class ScenarioTest : public ProgramTest, public ::testing::WithParamInterface<ProgramScenario> {
 protected:
  // The program as the X server shows it: windows by title, the tray icon by the program's
  // class, the wallpaper as the root window's background.
  class Driver : public ProgramDriver {
   public:
    explicit Driver(ScenarioTest& test) : test_(test) {}

    void save(const std::string& name, const std::string& bytes) override {
      test_.save(name, QByteArray::fromStdString(bytes));
    }
    std::string read(const std::string& name) override { return test_.read(name); }
    void saveFixture(const std::string& name, const char* folder, const char* file) override {
      const std::vector<std::uint8_t> bytes =
          murivane::testing::readFileBytes(murivane::testing::fixture(folder, file));
      test_.save(name, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size())));
    }
    void bmp(const std::string& name, Rgb colour) override { test_.bmp(name, colour); }
    void jpeg(const std::string& name, Rgb colour) override { test_.jpeg(name, colour); }
    void gif(const std::string& name, Rgb colour) override { test_.gif(name, colour); }
    std::vector<std::string> folderFiles() override {
      std::vector<std::string> names;
      for (const QString& name :
           QDir(QString::fromStdString(test_.path("pictures"))).entryList(QDir::Files))
        names.push_back(name.toStdString());
      return names;
    }

    void start() override { test_.start(); }
    // Its temporary folder is a file (Qt would create a missing one).
    void startWithoutTemporaryFolder() override {
      test_.start({{"XDG_RUNTIME_DIR", test_.path("pictures/Murivane.Dat")}});
    }
    int waitForExit(int ms) override { return test_.program->waitForExit(ms); }
    bool running() override { return test_.program->running(); }

    bool mainWindowShown(int ms) override { return test_.mainWindow(ms) != 0; }
    bool mainWindowHidden(int ms) override {
      return waitFor([&] { return screen().findWindow(kMainTitle) == 0; }, ms);
    }
    bool trayIconShown(int ms) override { return test_.trayIcon(ms) != 0; }
    bool trayIconGone(int ms) override {
      return waitFor([&] { return screen().trayIcon("murivane") == 0; }, ms);
    }
    bool viewerShown(int ms) override {
      return waitFor([&] { return viewer() != 0; }, ms);
    }
    bool wallpaperShows(Rgb colour, int ms) override { return test_.rootBecomes(colour, ms); }
    bool centreShows(Rgb colour, int ms) override {
      return waitFor(
          [&] {
            return near(screen().rootPixel(VirtualDesktop::kWidth / 2, VirtualDesktop::kHeight / 2),
                        colour);
          },
          ms);
    }

    void clickExit() override { test_.clickExit(screen().findWindow(kMainTitle)); }
    void closeMainWindow() override { screen().closeBox(screen().findWindow(kMainTitle)); }
    void clickTrayIcon() override { screen().click(screen().trayIcon("murivane"), 1); }
    // On the first entry's name.
    void openFirstEntry() override {
      screen().doubleClick(screen().findWindow(kMainTitle), 4 + 60, 4 + 8);
    }
    void closeViewer() override { screen().closeBox(viewer()); }

    // The fixture's grey.
    bool wallpaperUntouched() override { return near(screen().background(), kGrey); }
    // The root window takes the picture itself: no file names it.
    bool namesWallpaperFile() const override { return false; }
    std::string wallpaperFile() override { return {}; }
    std::vector<std::string> leftoverBitmaps() override {
      if (test_.read("temp.bmp") == "(missing)") return {};
      return {test_.picturePath("temp.bmp")};
    }
    // A report is a window of its title; its text is not the X server's to read.
    std::vector<std::string> reports() override {
      if (screen().findWindow(kReportTitle) == 0) return {};
      return {""};
    }
    bool readsReportTexts() const override { return false; }
    void answerReport() override { screen().key(screen().findWindow(kReportTitle), "Return"); }
    int slackMs() const override { return 0; }

   private:
    VirtualDesktop& screen() { return test_.screen(); }
    // The program's one top-level window that is neither the main window nor a report.
    XWindowId viewer() {
      for (XWindowId window : screen().topLevelWindows("murivane")) {
        const std::string title = screen().text(window, "WM_NAME");
        if (title != kMainTitle && title != kReportTitle) return window;
      }
      return 0;
    }

    ScenarioTest& test_;
  };
};

TEST_P(ScenarioTest, Holds) {
  Driver driver(*this);
  GetParam().run(driver);
}

INSTANTIATE_TEST_SUITE_P(Qt, ScenarioTest,
                         ::testing::ValuesIn(murivane::testing::programScenarios()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace murivane::qt::testing
