#include <gtest/gtest.h>

#include <signal.h>

#include <QImage>
#include <QString>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "platform/qt/menu_window.h"
#include "platform/qt/tests/desktop_fixture.h"
#include "platform/qt/tests/real_desktops/sway_desktop.h"
#include "platform/qt/tests/real_desktops/x_desktop.h"

namespace murivane {

std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "rgb(" << int(colour.red) << ", " << int(colour.green) << ", " << int(colour.blue)
             << ")";
}

namespace qt::testing {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
constexpr int kIntervalSeconds = 5;
constexpr int kWidth = RealDesktop::kWidth, kHeight = RealDesktop::kHeight;

// One picture of each kind the program reads, each of one colour, and the order of the
// rotation over them: list order starts with the second entry.
struct Picture {
  const char* name;
  Rgb colour;
};
constexpr Picture kPictures[] = {
    {"a-red.bmp", kRed}, {"b-green.jpg", kGreen}, {"c-blue.gif", kBlue}};
constexpr Picture kRotation[] = {kPictures[1], kPictures[2], kPictures[0]};

// The colour at the centre of a picture file, or black when it cannot be read.
Rgb centreOf(const std::string& file) {
  const QImage image(QString::fromStdString(file));
  if (image.isNull()) return {};
  const QRgb pixel = image.pixel(image.width() / 2, image.height() / 2);
  return {static_cast<std::uint8_t>(qRed(pixel)), static_cast<std::uint8_t>(qGreen(pixel)),
          static_cast<std::uint8_t>(qBlue(pixel))};
}

// The real program with Auto Start in a picture folder of its own, on a desktop brought up
// for the test alone.
class ProgramOnDesktopTest : public ::testing::Test {
 protected:
  template <typename Factory>
  void bringUp(Factory start) {
    try {
      desktop = start();
    } catch (const std::exception& failure) {
      FAIL() << "the desktop did not come up: " << failure.what();
    }
  }
  // An X desktop, as bringUp starts it; null when it did not come up.
  XDesktop* bringUpX(std::unique_ptr<XDesktop> (*start)()) {
    XDesktop* started = nullptr;
    bringUp([&]() -> std::unique_ptr<RealDesktop> {
      auto made = start();
      started = made.get();
      return made;
    });
    return started;
  }
  void TearDown() override {
    if (HasFailure() && desktop) {
      std::cerr << desktop->session().logs();
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
      std::replace(name.begin(), name.end(), '/', '-');
      std::ofstream(name, std::ios::binary) << desktop->screenshot();
      std::cerr << "the screen at the end: " << std::filesystem::absolute(name) << "\n";
    }
    program = nullptr;
    desktop.reset();
  }

  std::string folder() { return desktop->session().picturesFolder(); }

  // The pictures, a catalogue of them all enabled and settings with Auto Start on. They are
  // large enough that a desktop's scaling leaves the colour whole away from their edges.
  void writePictures(const std::string& fit = {}, int interval = kIntervalSeconds) {
    std::filesystem::create_directories(folder());
    std::string list;
    for (const auto& [name, colour] : kPictures) {
      const std::string file = folder() + "/" + name;
      QImage image(64, 48, QImage::Format_RGB32);
      image.fill(qRgb(colour.red, colour.green, colour.blue));
      // Qt writes no GIF: the BMP goes through ImageMagick's encoder.
      const bool isGif = std::string(name).ends_with(".gif");
      ASSERT_TRUE(image.save(QString::fromStdString(isGif ? file + ".bmp" : file), nullptr, 95));
      if (isGif) {
        ASSERT_EQ(runToEnd({"convert", file + ".bmp", file}), 0) << "ImageMagick made no GIF";
        std::filesystem::remove(file + ".bmp");
      }
      list += std::string(name) + "\r\nTrue\r\n";
    }
    std::ofstream(folder() + "/Murivane.Dat", std::ios::binary) << list;
    std::ofstream(folder() + "/Murivane.ini", std::ios::binary)
        << "[General]\r\nInterval=" << interval << "\r\nRandom=0\r\nAuto=1\r\n"
        << (fit.empty() ? "" : "Fit=" + fit + "\r\n");
    desktop->session().handOver(folder());
  }

  void startProgram(const std::string& fit = {}, int interval = kIntervalSeconds,
                    const std::map<std::string, std::string>& extra = {}) {
    writePictures(fit, interval);
    desktop->rememberTray();
    auto environment = desktop->programEnvironment();
    for (const auto& [name, value] : extra) environment[name] = value;
    program = &desktop->session().start("murivane", {MURIVANE_PROGRAM}, environment, folder());
  }

  // Whether the desktop shows `colour` and its setting names files of that colour only.
  bool shows(Rgb colour) {
    if (!near(desktop->screenBackground(), colour)) return false;
    const auto files = desktop->wallpaperSetting();
    return !files.empty() && std::all_of(files.begin(), files.end(),
                                         [&](auto& f) { return near(centreOf(f), colour); });
  }
  std::string seen() {
    std::ostringstream text;
    text << "the screen shows " << desktop->screenBackground() << "; the setting names";
    for (const auto& file : desktop->wallpaperSetting())
      text << " " << file << " (" << centreOf(file) << ")";
    return text.str();
  }

  // From the menu read by name: Next Picture, then Previous Picture back to the first.
  void chooseNextThenPrevious() {
    for (const auto& [item, colour] : {std::pair{"Next Picture", kRotation[1].colour},
                                       {"Previous Picture", kRotation[0].colour}}) {
      ASSERT_NO_THROW(desktop->chooseTrayMenuItem(item));
      EXPECT_TRUE(waitFor([&] { return shows(colour); }, 6000))
          << "after " << item << ", " << seen();
    }
  }
  // Exit ends the program and writes both files: they are made old first.
  void chooseExitAndExpectBothFilesWritten() {
    const std::string files[] = {folder() + "/Murivane.ini", folder() + "/Murivane.Dat"};
    const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& file : files) std::filesystem::last_write_time(file, before);
    ASSERT_NO_THROW(desktop->chooseTrayMenuItem("Exit"));
    EXPECT_EQ(program->waitForExit(10000), 0);
    for (const auto& file : files)
      EXPECT_TRUE(std::filesystem::last_write_time(file) > before) << file << " was not written";
  }

  std::unique_ptr<RealDesktop> desktop;
  ChildProcess* program = nullptr;
};

// A desktop the tests bring up, by its name.
template <typename Desktop>
struct Kind {
  const char* name;
  std::unique_ptr<Desktop> (*start)();
  friend void PrintTo(const Kind& kind, std::ostream* out) { *out << kind.name; }
};
const auto kindName = [](const auto& info) { return std::string(info.param.name); };

class RealDesktopTest : public ProgramOnDesktopTest,
                        public ::testing::WithParamInterface<Kind<RealDesktop>> {
 protected:
  void SetUp() override { bringUp(GetParam().start); }
};

TEST_P(RealDesktopTest, EachChangeShowsTheNextPictureAndTheSettingNamesIt) {
  startProgram();
  for (const auto& [name, colour] : kRotation)
    ASSERT_TRUE(waitFor([&] { return shows(colour); }, (kIntervalSeconds + 4) * 1000))
        << "after the change to " << name << ", " << seen();
  EXPECT_FALSE(desktop->mainWindowShown()) << "the main window is still shown while rotating";
  EXPECT_TRUE(program->running());
}

TEST_P(RealDesktopTest, TrayIconClickBringsTheWindowBackActiveAndStopsTheRotation) {
  startProgram();
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor([&] { return !desktop->mainWindowShown(); }, 3000));
  ASSERT_NO_THROW(desktop->clickTrayIcon());
  EXPECT_TRUE(waitFor([&] { return desktop->mainWindowShown(); }, 3000))
      << "the main window did not come back";
  EXPECT_TRUE(waitFor([&] { return desktop->mainWindowActive(); }, 3000))
      << "the main window came back without the focus";
  // Stopped: one interval and more later the desktop still shows the same picture.
  waitFor([] { return false; }, (kIntervalSeconds + 2) * 1000);
  EXPECT_TRUE(shows(kRotation[0].colour)) << "the rotation went on: " << seen();
  EXPECT_TRUE(desktop->mainWindowShown());
}

std::unique_ptr<RealDesktop> xfce() {
  return startXfce();
}
std::unique_ptr<RealDesktop> mate() {
  return startMate();
}
std::unique_ptr<RealDesktop> gnome() {
  return startGnome();
}
std::unique_ptr<RealDesktop> gnomeWithAppIndicator() {
  return startGnomeWithAppIndicator();
}
std::unique_ptr<RealDesktop> lxde() {
  return startLxde();
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, RealDesktopTest,
    ::testing::Values(Kind<RealDesktop>{"Xfce", &xfce}, Kind<RealDesktop>{"Mate", &mate},
                      Kind<RealDesktop>{"Sway", &startSway}, Kind<RealDesktop>{"Gnome", &gnome},
                      Kind<RealDesktop>{"GnomeAppIndicator", &gnomeWithAppIndicator},
                      Kind<RealDesktop>{"Lxde", &lxde}),
    kindName);

// The XFCE and MATE panels, which take the icon over D-Bus and draw its exported menu, and
// swaybar, which asks the program for its menu: a right click
// opens the menu, where Next Picture changes the picture and Exit ends the program with both
// files written.
class RealTrayMenuTest : public RealDesktopTest {};

TEST_P(RealTrayMenuTest, RightClickOpensTheMenuAndItsItemsWork) {
  startProgram();
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor([&] { return !desktop->mainWindowShown(); }, 3000));
  waitFor([] { return false; }, 500);
  ASSERT_NO_THROW(desktop->chooseFromTrayMenu({"Down", "Return"}));  // Next Picture
  EXPECT_TRUE(waitFor([&] { return shows(kRotation[1].colour); }, (kIntervalSeconds + 4) * 1000))
      << seen();
  EXPECT_FALSE(desktop->mainWindowShown()) << "the right click brought the window back";
  waitFor([] { return false; }, 500);
  // Exit writes both files, which are gone from the folder before.
  for (const char* file : {"/Murivane.Dat", "/Murivane.ini"})
    std::filesystem::remove(folder() + file);
  ASSERT_NO_THROW(desktop->chooseFromTrayMenu({"Up", "Return"}));  // Exit
  EXPECT_EQ(program->waitForExit(10000), 0);
  for (const char* file : {"/Murivane.Dat", "/Murivane.ini"})
    EXPECT_TRUE(std::filesystem::exists(folder() + file)) << file << " was not written";
}

INSTANTIATE_TEST_SUITE_P(Desktops, RealTrayMenuTest,
                         ::testing::Values(Kind<RealDesktop>{"Xfce", &xfce},
                                           Kind<RealDesktop>{"Mate", &mate},
                                           Kind<RealDesktop>{"Sway", &startSway}),
                         kindName);

// XFCE's panel crashed and started again: meanwhile the main window stands in, minimised;
// then the icon is back in the panel, its menu and its click working.
TEST_F(ProgramOnDesktopTest, OnXfceAPanelStartedAgainTakesTheIconBack) {
  XDesktop* xfce = bringUpX(&startXfce);
  ASSERT_TRUE(xfce);
  startProgram({}, 60);  // only the menu changes the picture while the test looks
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor([&] { return !desktop->mainWindowShown(); }, 3000));
  auto managed = [&] { return xfce->screen().findClientWindow("murivane", false) != 0; };
  ASSERT_FALSE(managed());

  ASSERT_NO_THROW(desktop->killTrayHost());
  EXPECT_TRUE(waitFor([&] { return managed() && !desktop->mainWindowShown(); }, 8000))
      << "no minimised stand-in while the panel was gone";
  ASSERT_NO_THROW(desktop->startTrayHost());
  EXPECT_TRUE(waitFor([&] { return !managed(); }, 8000)) << "the stand-in stayed";
  waitFor([] { return false; }, 500);
  ASSERT_NO_THROW(desktop->chooseFromTrayMenu({"Down", "Return"}));  // Next Picture
  EXPECT_TRUE(waitFor([&] { return shows(kRotation[1].colour); }, 4000)) << seen();
  waitFor([] { return false; }, 500);
  ASSERT_NO_THROW(desktop->clickTrayIcon());
  EXPECT_TRUE(waitFor([&] { return desktop->mainWindowShown(); }, 3000))
      << "the main window did not come back";
}

// GNOME Shell has no tray: the running program's icon in the dash offers the desktop entry's
// actions on a right click, and they reach the running program. The interval is long, so that
// each change is the menu's.
TEST_F(ProgramOnDesktopTest, OnGnomeTheDashIconsMenuDrivesTheRunningProgram) {
  bringUp(&gnome);
  startProgram({}, 300);
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor([&] { return !desktop->mainWindowShown(); }, 3000));
  std::vector<std::string> items;
  ASSERT_NO_THROW(items = desktop->trayMenuItems());
  std::string listed;
  for (const auto& item : items) listed += " \"" + item + "\"";
  auto at = items.begin();
  for (const char* wanted : {"Next Picture", "Previous Picture", "Exit"}) {
    at = std::find(at, items.end(), wanted);
    ASSERT_TRUE(at != items.end())
        << "the menu holds" << listed << ", not \"" << wanted << "\" after the ones before it";
  }
  chooseNextThenPrevious();
  EXPECT_FALSE(desktop->mainWindowShown()) << "the menu brought the window back";
  chooseExitAndExpectBothFilesWritten();
}

// GNOME Shell with the AppIndicator extension is a tray host: the program hides its window
// (no minimised stand-in), and the shell draws the program's whole menu in its top bar, where
// each item reaches the running program. The interval is long, so that each change is the
// menu's.
TEST_F(ProgramOnDesktopTest, OnGnomeWithAppIndicatorTheTopBarDrawsTheWholeMenu) {
  XDesktop* gnome = bringUpX(&startGnomeWithAppIndicator);
  ASSERT_TRUE(gnome);
  // Not shown and not minimised either: withdrawn, as with any tray.
  auto hidden = [&] { return gnome->screen().findClientWindow("murivane", false) == 0; };
  startProgram({}, 300);
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor(hidden, 3000)) << "the window stands in for a tray the shell has";
  std::vector<std::string> items;
  ASSERT_NO_THROW(items = desktop->trayMenuItems());
  EXPECT_EQ(items, (std::vector<std::string>{"Next Picture", "Previous Picture", "Show Window",
                                             "Fit", "Start at Login", "Exit"}));
  // The menu shows the program's state as it changes: nothing to go back to yet, the
  // desktop's own placement, no start at login.
  using Names = std::vector<std::string>;
  const auto marked = [&](const std::string& submenu, const std::string& state) {
    Names names;
    EXPECT_NO_THROW(names = desktop->trayMenuItems(submenu, state));
    return names;
  };
  EXPECT_EQ(marked("", "sensitive"),
            (Names{"Next Picture", "Show Window", "Fit", "Start at Login", "Exit"}));
  EXPECT_EQ(marked("Fit", "checked"), Names{"As the Desktop Has It"});
  chooseNextThenPrevious();
  ASSERT_NO_THROW(desktop->chooseTrayMenuItem("Fit/Stretch"));
  EXPECT_TRUE(waitFor(
      [&] {
        const auto modes = desktop->placementSetting();
        return modes == std::vector<std::string>{"'stretched'"};
      },
      5000))
      << "the desktop places the picture as "
      << ::testing::PrintToString(desktop->placementSetting());
  const std::string autostart = desktop->session().path("config/autostart/murivane.desktop");
  ASSERT_NO_THROW(desktop->chooseTrayMenuItem("Start at Login"));
  EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(autostart); }, 3000))
      << "no autostart entry after Start at Login";
  EXPECT_EQ(marked("Fit", "checked"), (Names{"Stretch", "Start at Login"}));
  EXPECT_TRUE(hidden()) << "the menu brought the window back";
  chooseExitAndExpectBothFilesWritten();
}

// Brought back from the dash, the window offers the tray's menu on a right click, with what
// the dash lacks: Start at Login (the keys pass over the items disabled while it is shown).
TEST_F(ProgramOnDesktopTest, OnGnomeTheShownWindowsMenuStartsAtLogin) {
  bringUp(&gnome);
  startProgram({}, 300);
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_TRUE(waitFor([&] { return !desktop->mainWindowShown(); }, 3000));
  ASSERT_NO_THROW(desktop->clickTrayIcon());
  ASSERT_TRUE(waitFor([&] { return desktop->mainWindowActive(); }, 3000))
      << "the dash icon did not bring the window back";
  ASSERT_NO_THROW(desktop->chooseFromWindowMenu({"Down", "Down", "Return"}));
  const std::string entry = desktop->session().path("config/autostart/murivane.desktop");
  EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(entry); }, 3000))
      << "no autostart entry";
  EXPECT_TRUE(desktop->mainWindowShown());
}

// On sway the menu is a window of its own: floating at the pointer, with the keyboard, over
// the workspace's tiled windows, which stay as they were; a click elsewhere or Escape closes
// it, and its submenu works.
TEST_F(ProgramOnDesktopTest, OnSwayTheMenuFloatsAtThePointerAndClosesAsAMenuDoes) {
  SwayDesktop* sway = nullptr;
  bringUp([&]() -> std::unique_ptr<RealDesktop> {
    auto started = std::make_unique<SwayDesktop>();
    sway = started.get();
    return started;
  });
  ASSERT_TRUE(sway);
  const QString other = "Another Window";
  desktop->session().start("zenity", {"zenity", "--entry", "--title", other.toStdString()},
                           {{"GDK_BACKEND", "wayland"}});
  ASSERT_TRUE(waitFor([&] { return sway->window(other).has_value(); }, 10000));
  const auto tiled = sway->window(other);
  ASSERT_FALSE(tiled->floating);
  startProgram();
  // The other window hides the background: the program runs once it has set the first picture.
  ASSERT_TRUE(waitFor([&] { return !desktop->wallpaperSetting().empty(); }, 8000));
  waitFor([] { return false; }, 500);

  // At the tray (a right click on it) the menu hangs from the bar's end; for a bar elsewhere
  // (its call made with the pointer there) its corner is at the pointer. It stays open while
  // the rotation changes the picture (sway then announces its output anew).
  const QRect area = sway->workspaceArea();
  struct Case {
    QPoint pointer;
    std::function<QPoint(QSize)> corner;
    bool throughAChange;
  };
  const Case cases[] = {
      {{SwayDesktop::kTrayX, SwayDesktop::kTrayY},
       [&](QSize menu) { return QPoint(area.right() + 1 - menu.width(), area.top()); },
       true},
      {{300, 200}, [](QSize) { return QPoint(300, 200); }, false},
  };
  for (const auto& [pointer, corner, throughAChange] : cases) {
    if (pointer == QPoint(SwayDesktop::kTrayX, SwayDesktop::kTrayY))
      sway->rightClickTrayIcon();
    else
      sway->askForTheMenuAt(pointer.x(), pointer.y());
    std::optional<SwayDesktop::Window> menu;
    ASSERT_TRUE(waitFor(
        [&] {
          menu = sway->window(kMenuWindowTitle);
          return menu && menu->focused && menu->rect.topLeft() == corner(menu->rect.size());
        },
        5000))
        << "at (" << pointer.x() << ", " << pointer.y() << ") the menu is "
        << (menu ? (menu->focused ? "focused, " : "unfocused, ") : "")
        << (menu ? (menu->floating ? "floating at " : "tiled at ") : "not shown")
        << (menu ? std::to_string(menu->rect.x()) + ", " + std::to_string(menu->rect.y()) + " " +
                       std::to_string(menu->rect.width()) + " x " +
                       std::to_string(menu->rect.height())
                 : "");
    EXPECT_TRUE(menu->floating);
    const auto beside = sway->window(other);
    ASSERT_TRUE(beside);
    EXPECT_FALSE(beside->floating);
    EXPECT_EQ(beside->rect, tiled->rect) << "the menu changed the tiling";
    if (throughAChange) {
      const auto before = desktop->wallpaperSetting();
      ASSERT_TRUE(waitFor([&] { return desktop->wallpaperSetting() != before; },
                          (kIntervalSeconds + 4) * 1000));
      waitFor([] { return false; }, 500);
      EXPECT_TRUE(sway->window(kMenuWindowTitle)) << "a change of the picture closed the menu";
    }

    // A click on the other window, away from the menu.
    sway->clickAt(area.left() + 20, area.bottom() - 20);
    EXPECT_TRUE(waitFor([&] { return !sway->window(kMenuWindowTitle); }, 3000))
        << "the menu stayed open";
    EXPECT_TRUE(sway->window(other)->focused);
  }

  // Escape closes it too; its Fit submenu opens beside it, and Stretch reaches the desktop.
  ASSERT_NO_THROW(sway->chooseFromTrayMenu({"Escape"}));
  EXPECT_TRUE(waitFor([&] { return !sway->window(kMenuWindowTitle); }, 3000))
      << "Escape left the menu open";
  ASSERT_NO_THROW(
      sway->chooseFromTrayMenu({"Up", "Up", "Up", "Right", "Down", "Down", "Down", "Return"}));
  EXPECT_TRUE(waitFor(
      [&] {
        const auto modes = desktop->placementSetting();
        return !modes.empty() &&
               std::all_of(modes.begin(), modes.end(), [](auto& m) { return m == "stretch"; });
      },
      5000))
      << "swaybg places the picture as " << ::testing::PrintToString(desktop->placementSetting());
  EXPECT_TRUE(waitFor([&] { return !sway->window(kMenuWindowTitle); }, 3000));
  EXPECT_TRUE(program->running());
}

// The share of the pixels of two pictures of one size that are the same.
double sameShare(const QImage& a, const QImage& b) {
  if (a.isNull() || a.size() != b.size()) return 0;
  qsizetype same = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) same += a.pixel(x, y) == b.pixel(x, y);
  return double(same) / (qsizetype(a.width()) * a.height());
}

// The menu's first frame the user sees is at its place: while sway's placing of it is held
// back, its window, mapped where sway puts new windows, shows what is beneath it. When sway
// cannot place it, it opens where sway put it and works, and the cause is said once a run.
TEST_F(ProgramOnDesktopTest, OnSwayTheMenuIsFirstDrawnAtItsPlaceAndAFailedPlacingIsSaidOnce) {
  SwayDesktop* sway = nullptr;
  bringUp([&] {
    auto started = std::make_unique<SwayDesktop>();
    sway = started.get();
    return started;
  });
  ASSERT_TRUE(sway);
  const std::string control = desktop->session().path("proxy-control");
  // Well under the program's bound for an answer of sway's.
  std::ofstream(control) << "hold 600";
  startProgram({}, 300, {{"SWAYSOCK", sway->commandSocketProxy(control)}});
  ASSERT_TRUE(waitFor([&] { return !desktop->wallpaperSetting().empty(); }, 8000));
  waitFor([] { return false; }, 500);

  sway->rightClickTrayIcon();
  std::optional<SwayDesktop::Window> first, menu;
  ASSERT_TRUE(waitFor([&] { return (first = sway->window(kMenuWindowTitle)).has_value(); }, 3000));
  // It stays there while its placing is held: sway draws it there after a few frames.
  const Rgb background = desktop->screenBackground();
  auto showsOnlyBeneath = [&](const QImage& seen) {
    for (int y = 0; y < seen.height(); ++y)
      for (int x = 0; x < seen.width(); ++x) {
        const QRgb pixel = seen.pixel(x, y);
        if (!near({std::uint8_t(qRed(pixel)), std::uint8_t(qGreen(pixel)),
                   std::uint8_t(qBlue(pixel))},
                  background))
          return false;
      }
    return !seen.isNull();
  };
  QImage held;
  int looks = 0;
  const auto seenFirst = std::chrono::steady_clock::now();
  auto lastLook = seenFirst;
  while (looks < 100) {
    const QImage seen = sway->screenArea(first->rect);
    const auto now = sway->window(kMenuWindowTitle);
    if (!now || now->rect != first->rect) break;  // moved meanwhile: seen may be after the move
    ++looks;
    lastLook = std::chrono::steady_clock::now();
    held = seen;
    if (!showsOnlyBeneath(seen)) {
      ADD_FAILURE() << "where sway first put the menu, it showed more than the background (look "
                    << looks << ")";
      break;
    }
  }
  // sway draws a new window some frames after it lists it (a few hundred milliseconds here).
  EXPECT_GE(lastLook - seenFirst, std::chrono::milliseconds(350))
      << "the menu left sway's first place too soon to see it there (" << looks << " looks)";
  const QRect area = sway->workspaceArea();
  ASSERT_TRUE(waitFor(
      [&] {
        menu = sway->window(kMenuWindowTitle);
        return menu &&
               menu->rect.topLeft() == QPoint(area.right() + 1 - menu->rect.width(), area.top());
      },
      5000))
      << "the menu was not placed";
  QImage placed;
  EXPECT_TRUE(
      waitFor([&] { return sameShare(placed = sway->screenArea(menu->rect), held) < 0.5; }, 3000))
      << "at its place the menu shows nothing";
  ASSERT_NO_THROW(sway->chooseFromTrayMenu({"Escape"}));
  ASSERT_TRUE(waitFor([&] { return !sway->window(kMenuWindowTitle); }, 3000));

  // The placing fails twice: the menu works where sway put it; one line says why.
  std::ofstream(control) << "drop";
  ASSERT_NO_THROW(sway->chooseFromTrayMenu({"Escape"}));
  ASSERT_TRUE(waitFor([&] { return !sway->window(kMenuWindowTitle); }, 3000));
  const auto before = desktop->wallpaperSetting();
  ASSERT_NO_THROW(sway->chooseFromTrayMenu({"Down", "Return"}));
  EXPECT_TRUE(waitFor([&] { return desktop->wallpaperSetting() != before; }, 5000))
      << "Next Picture from the unplaced menu changed nothing";
  const std::string log = fileText(desktop->session().path("logs/murivane.log"));
  const std::string said =
      "murivane: the tray menu stays where sway put it: sway's command socket " +
      desktop->session().runtimeFolder() + "/sway-ipc-proxy.sock: closed before its answer\n";
  EXPECT_NE(log.find(said), std::string::npos) << log;
  EXPECT_EQ(log.find("the tray menu stays"), log.rfind("the tray menu stays")) << log;
}

// On a wlroots compositor each change starts a swaybg of its own, and the one before it ends
// once the new one has drawn: one runs between changes.
TEST_F(ProgramOnDesktopTest, OnWlrootsOneSwaybgShowsThePicture) {
  bringUp(&startWlrootsStandIn);
  startProgram();
  for (const auto& [name, colour] : {kRotation[0], kRotation[1]})
    ASSERT_TRUE(waitFor([&] { return shows(colour); }, (kIntervalSeconds + 4) * 1000))
        << "after the change to " << name << ", " << seen();
  EXPECT_TRUE(waitFor([&] { return swaybgsOf(desktop->session()).size() == 1; }, 4000))
      << swaybgsOf(desktop->session()).size() << " swaybg run";
}

// A bar without a tray: the window stands in (sway minimises no window, so it stays on the
// screen), and its own menu is a Wayland popup hanging from it, with the tray menu's items.
TEST_F(ProgramOnDesktopTest, OnSwayWithoutATrayTheWindowsOwnMenuStartsAtLogin) {
  bringUp([]() -> std::unique_ptr<RealDesktop> { return std::make_unique<SwayDesktop>(false); });
  startProgram({}, 300);
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_NO_THROW(desktop->chooseFromWindowMenu({"Up", "Up", "Return"}));  // over Exit
  const std::string entry = desktop->session().path("config/autostart/murivane.desktop");
  EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(entry); }, 3000))
      << "no autostart entry";
}

// A dock finds the running program's menu entry, and the actions it offers, by the window's
// app id: the entry's name.
TEST_F(ProgramOnDesktopTest, OnSwayTheMainWindowsAppIdNamesTheMenuEntry) {
  bringUp(&startSway);
  startProgram();
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  ASSERT_NO_THROW(desktop->clickTrayIcon());
  ASSERT_TRUE(waitFor([&] { return desktop->mainWindowShown(); }, 3000));
  EXPECT_EQ(desktop->mainWindowAppId() + ".desktop",
            std::filesystem::path(MURIVANE_DESKTOP_ENTRY).filename().string());
}

// A desktop's own values for the Center and Stretch modes.
struct Placements {
  const char* name;
  std::unique_ptr<RealDesktop> (*start)();
  const char *center, *stretch;
  friend void PrintTo(const Placements& kind, std::ostream* out) { *out << kind.name; }
};

class FitModeTest : public ProgramOnDesktopTest, public ::testing::WithParamInterface<Placements> {
 protected:
  void SetUp() override { bringUp(GetParam().start); }

  // Whether the desktop's setting is `value` for every key it keeps.
  bool placedAs(const std::string& value) {
    const auto values = desktop->placementSetting();
    return !values.empty() &&
           std::all_of(values.begin(), values.end(), [&](auto& v) { return v == value; });
  }
  std::string placement() {
    std::string text;
    for (const auto& value : desktop->placementSetting()) text += " " + value;
    return text;
  }
};

// The mode of Murivane.ini reaches the desktop's own setting with the picture: Center leaves
// the 64 x 48 picture small in the middle of the screen, Stretch covers the screen with it.
TEST_P(FitModeTest, TheModeGoesToTheDesktopsSettingAndShowsOnTheScreen) {
  const Rgb colour = kRotation[0].colour;
  auto centred = [&] {
    const auto files = desktop->wallpaperSetting();
    return placedAs(GetParam().center) && !files.empty() && near(centreOf(files[0]), colour) &&
           near(desktop->screenPixel(kWidth / 2, kHeight / 2), colour) &&
           !near(desktop->screenBackground(), colour);
  };
  startProgram("Center");
  EXPECT_TRUE(waitFor(centred, 8000)) << "the setting says" << placement() << "; " << seen();
  program->stop();
  startProgram("Stretch");
  EXPECT_TRUE(waitFor([&] { return placedAs(GetParam().stretch) && shows(colour); }, 8000))
      << "the setting says" << placement() << "; " << seen();
}

std::unique_ptr<RealDesktop> xfceAlone() {
  return startXfce();
}

INSTANTIATE_TEST_SUITE_P(Desktops, FitModeTest,
                         ::testing::Values(Placements{"Xfce", &xfceAlone, "1", "3"},
                                           Placements{"Gnome", &gnome, "'centered'", "'stretched'"},
                                           Placements{"Lxde", &lxde, "center", "stretch"}),
                         kindName);

// A window manager that is slow to handle the main window's first map (as at log-in, when
// Auto Start runs) must not put it on the screen after the program hid it.
class SlowWindowManagerTest : public ProgramOnDesktopTest,
                              public ::testing::WithParamInterface<Kind<XDesktop>> {
 protected:
  void SetUp() override {
    bringUp([&]() -> std::unique_ptr<RealDesktop> {
      auto started = GetParam().start();
      x = started.get();
      return started;
    });
  }
  XDesktop* x = nullptr;
};

TEST_P(SlowWindowManagerTest, HiddenMainWindowStaysHidden) {
  ASSERT_TRUE(x);
  const pid_t manager = x->windowManager().pid();
  kill(manager, SIGSTOP);
  startProgram();
  waitFor([] { return false; }, 1500);
  kill(manager, SIGCONT);
  ASSERT_TRUE(waitFor([&] { return shows(kRotation[0].colour); }, 8000)) << seen();
  // However late the window manager maps it, the hidden window must not show up.
  bool shown = false;
  waitFor([&] { return (shown = shown || desktop->mainWindowShown()); }, 3000);
  EXPECT_FALSE(shown) << "the main window showed up after it was hidden";
}

INSTANTIATE_TEST_SUITE_P(Desktops, SlowWindowManagerTest,
                         ::testing::Values(Kind<XDesktop>{"Xfce", &startXfce},
                                           Kind<XDesktop>{"Mate", &startMate}),
                         kindName);

}  // namespace
}  // namespace qt::testing
}  // namespace murivane
