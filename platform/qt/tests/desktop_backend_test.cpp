/*
 * Tests the Qt backend against live X servers: the root background, the tray icon, the picture
 * list and modal windows. The background tests write small BMP files, hand them to XRootSetter and
 * read pixels and properties back from the server. Those that need another kind of screen start a
 * second VirtualDesktop, point DISPLAY at it for the call and put the old value back, or later
 * tests would draw on the wrong server. The tray and window tests use objects made by QtPlatform
 * and run the event loop with processUntil until an effect shows or the time is up; a condition
 * that stays false just lets events run for that long.
 */
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "app/main_window_design.h"
#include "core/error.h"
#include "platform/qt/check_list_widget.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tests/desktop_fixture.h"
#include "platform/qt/tests/qt_test_support.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt::testing {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

// Each test has its own folder and setter, but the screen is shared by the whole run. The
// background of an earlier test may still be there at the start, so a test compares with colours
// it has set itself.
class RootWindowTest : public DesktopTest {
 protected:
  // A BMP picture whose column x has colour `colourOf(x)`.
  std::string picture(const char* name, int width, int height,
                      const std::function<Rgb(int)>& colourOf) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const Rgb c = colourOf(x);
        image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
      }
    const QString path = folder.filePath(name);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns a string.
    EXPECT_TRUE(image.save(path, "BMP"));
    return path.toStdString();
  }

  QTemporaryDir folder;
  XRootSetter setter;
};

TEST_F(RootWindowTest, PictureBecomesTheRootBackgroundBeforeTheCallReturns) {
  const std::string file =
      picture("halves.bmp", 40, 30, [](int x) { return x < 20 ? kRed : kBlue; });
  setter.set(file, WallpaperFit::Desktop);
  // The 40 columns are scaled by 20 to 800, so the halves meet at x = 400 and both points lie far
  // from the blurred edge. Nothing waits between the call and the reading: the background must be
  // in place when set returns.
  EXPECT_TRUE(near(desktop().rootPixel(100, 300), kRed));
  EXPECT_TRUE(near(desktop().rootPixel(700, 300), kBlue));
  // Programs that imitate transparency find the background through these root properties. Both
  // have to name the same pixmap, or two such programs could show different pictures.
  const unsigned long pixmap = desktop().rootPixmap("_XROOTPMAP_ID");
  EXPECT_NE(pixmap, 0u);
  EXPECT_EQ(desktop().rootPixmap("ESETROOT_PMAP_ID"), pixmap);
}

TEST_F(RootWindowTest, ANameThatIsNoUtf8IsSetByItsBytes) {
  const std::string made = picture("made.bmp", 4, 3, [](int) { return kGreen; });
  // The byte E9 followed by a dot is not valid UTF-8, so a name that went through a QString would
  // lose it. That is why the picture is saved under a plain name first and renamed with the C
  // function. The dot also ends the hex escape.
  const std::string latin1 = folder.path().toStdString() + "/caf\xE9.bmp";
  ASSERT_EQ(std::rename(made.c_str(), latin1.c_str()), 0);
  setter.set(latin1, WallpaperFit::Desktop);
  EXPECT_TRUE(near(desktop().rootPixel(400, 300), kGreen));
}

TEST_F(RootWindowTest, WidePictureFillsTheScreenAndItsSidesAreCropped) {
  // 80 x 30 covers 800 x 600 at 1600 x 600: only columns 20 to 59 show. Stretched, the
  // yellow edges would show; fitted, the bottom would not be covered.
  const std::string file =
      picture("wide.bmp", 80, 30, [](int x) { return x < 10 || x >= 70 ? kYellow : kGreen; });
  setter.set(file, WallpaperFit::Desktop);
  // The scale is 20, so x = 3 shows column 20 + 3 / 20 = 20, which is green. Stretched to 800, it
  // would show column 0, which is yellow.
  EXPECT_TRUE(near(desktop().rootPixel(3, 590), kGreen));
  EXPECT_TRUE(near(desktop().rootPixel(796, 590), kGreen));
}

TEST_F(RootWindowTest, TheReplacedPixmapIsFreedAndTheNewOneOutlivesTheCall) {
  setter.set(picture("red.bmp", 4, 3, [](int) { return kRed; }), WallpaperFit::Desktop);
  const unsigned long first = desktop().rootPixmap("_XROOTPMAP_ID");
  setter.set(picture("blue.bmp", 4, 3, [](int) { return kBlue; }), WallpaperFit::Desktop);
  const unsigned long second = desktop().rootPixmap("_XROOTPMAP_ID");
  // Differing ids show that the second call made a pixmap of its own instead of drawing into the
  // first.
  EXPECT_NE(first, second);
  // Each change of picture would otherwise leave a screen-sized pixmap behind on the server.
  EXPECT_FALSE(desktop().pixmapExists(first));
  // X frees a client's pixmaps when its connection closes unless they are retained, so the new one
  // has to survive the end of the call.
  EXPECT_TRUE(desktop().pixmapExists(second));
  EXPECT_TRUE(near(desktop().background(), kBlue));
}

TEST_F(RootWindowTest, AFileThatIsNoBitmapFailsAndLeavesTheBackground) {
  // A good picture first gives the background a known colour, which the failures below must leave
  // alone.
  setter.set(picture("green.bmp", 4, 3, [](int) { return kGreen; }), WallpaperFit::Desktop);
  const std::string broken = folder.filePath("broken.bmp").toStdString();
  FILE* file = fopen(broken.c_str(), "wb");
  // The text begins with the two letters that mark a BMP file, so a check of the signature alone
  // would let it through.
  fputs("BM not really", file);
  fclose(file);
  EXPECT_THROW(setter.set(broken, WallpaperFit::Desktop), Error);
  EXPECT_THROW(setter.set(folder.filePath("missing.bmp").toStdString(), WallpaperFit::Desktop),
               Error);
  EXPECT_TRUE(near(desktop().background(), kGreen));
}

// The conversion writes 24-bit bitmaps, and palette bitmaps for GIF pictures and 8-bit JPEG.
class PaletteRootTest : public RootWindowTest,
                        public ::testing::WithParamInterface<QImage::Format> {};

TEST_P(PaletteRootTest, BitmapsOfEveryDepthShowTheirColours) {
  // The picture is all blue, which is entry 1 of the colour table below, with black as entry 0. A
  // palette that is skipped or read in the wrong order would therefore show another colour. For
  // RGB32 the image already has the wanted format and the table plays no part.
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  const QString path = folder.filePath("depth.bmp");
  ASSERT_TRUE(
      image.convertToFormat(GetParam(), {qRgb(0, 0, 0), qRgb(0, 0, 255)}).save(path, "BMP"));
  setter.set(path.toStdString(), WallpaperFit::Desktop);
  EXPECT_TRUE(near(desktop().background(), kBlue));
}

// Saved as BMP, these formats give bitmaps of 24, 8 and 1 bits per pixel.
INSTANTIATE_TEST_SUITE_P(Depths, PaletteRootTest,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_Indexed8,
                                           QImage::Format_Mono));

// Servers that keep no pixmaps in shared memory, or have none at all (a remote display), and
// servers of other depths get the same picture.
TEST_F(RootWindowTest, EveryWayToTheServerShowsTheSamePicture) {
  const std::string file =
      picture("halves.bmp", 40, 30, [](int x) { return x < 20 ? kRed : kBlue; });
  // Copied into a string, because the pointer from getenv may no longer hold the old value once
  // setenv has changed it.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // The first server has depth 24 with the shared memory extension turned off; the second has
  // depth 16 and default options.
  for (const auto& [depth, options] : std::vector<std::pair<int, std::vector<std::string>>>{
           {24, {"-extension", "MIT-SHM"}}, {16, {}}}) {
    SCOPED_TRACE(depth);
    VirtualDesktop other(DesktopParts{.depth = depth, .serverOptions = options});
    // One setter serves both servers, so it has to look at DISPLAY anew in each call. The server
    // ends with each turn of the loop, and DISPLAY names a server that is gone until the next turn
    // or the line after the loop sets it.
    setenv("DISPLAY", other.display().c_str(), 1);
    setter.set(file, WallpaperFit::Desktop);
    EXPECT_TRUE(near(other.rootPixel(100, 300), kRed));
    EXPECT_TRUE(near(other.rootPixel(700, 300), kBlue));
    EXPECT_NE(other.rootPixmap("_XROOTPMAP_ID"), 0u);
  }
  setenv("DISPLAY", display.c_str(), 1);
}

// The screen's pixel at a point of a monitor, and the colour it should show there.
struct Probe {
  int x, y;
  Rgb colour;
};

// One mode and what it should show. The same probes serve both monitors, since each monitor is to
// show the picture by itself.
struct ModeOnMonitors {
  WallpaperFit fit;
  std::vector<Probe> probes;  // on each monitor, from its top left
};

class MonitorsTest : public RootWindowTest, public ::testing::WithParamInterface<ModeOnMonitors> {};

constexpr Rgb kBlack{0, 0, 0};

// Gives each test its mode as the end of its name, which GoogleTest wants unique and made of
// letters, digits or underscores. The value of the mode is the index, so the names must follow the
// order of WallpaperFit and cover every mode used below.
std::string modeName(const ::testing::TestParamInfo<ModeOnMonitors>& info) {
  static const char* const names[] = {"Desktop", "Fill", "Fit", "Stretch", "Center", "Tile"};
  return names[static_cast<int>(info.param.fit)];
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeOnMonitors. The index 0 is a filler that modeName does not read.
void PrintTo(const ModeOnMonitors& mode, std::ostream* out) {
  *out << modeName({mode, 0});
}

// Two 320 x 240 monitors side by side; a 60 x 30 picture whose quarters meet at column 20 and
// row 15, so that each mode puts that corner somewhere of its own: red at the top left, green
// at the top right, blue at the bottom left, yellow at the bottom right.
TEST_P(MonitorsTest, EachMonitorShowsTheWholePicturePlacedByTheMode) {
  QImage image(60, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const Rgb c = y < 15 ? (x < 20 ? kRed : kGreen) : (x < 20 ? kBlue : kYellow);
      image.setPixel(x, y, qRgb(c.red, c.green, c.blue));
    }
  const QString file = folder.filePath("quarters.bmp");
  ASSERT_TRUE(image.save(file, "BMP"));
  VirtualDesktop monitors(DesktopParts{.trayHost = false, .monitors = {"320x240", "320x240"}});
  const std::string display = std::getenv("DISPLAY");
  setenv("DISPLAY", monitors.display().c_str(), 1);
  // The mode is applied on the two-monitor server, and DISPLAY goes back before the first check,
  // so a failed one cannot leave it changed.
  setter.set(file.toStdString(), GetParam().fit);
  setenv("DISPLAY", display.c_str(), 1);
  // The offset moves a probe to its monitor: 317, 2 is read at 317 and again at 637. One picture
  // spread over the whole 640 columns would miss several of them.
  for (int left : {0, 320})
    for (const Probe& probe : GetParam().probes) {
      const Rgb shown = monitors.rootPixel(left + probe.x, probe.y);
      EXPECT_TRUE(near(shown, probe.colour))
          << "at " << left + probe.x << "," << probe.y << ": " << int{shown.red} << " "
          << int{shown.green} << " " << int{shown.blue};
    }
}

// Probes stay a few pixels away from edges, where scaling mixes colours. The two for Desktop tell
// it from Fit and Stretch: at x = 95 it is green with the corner at 80, but would be red with the
// corner at 107. For Tile, 305, 235 is column 305 - 5 * 60 = 5 and row 235 - 7 * 30 = 25, hence
// blue. As 320 is no multiple of 60, tiles that ran on across the monitors would show column 22,
// green, at 2, 2 of the second one, where red is expected.
INSTANTIATE_TEST_SUITE_P(Modes, MonitorsTest,
                         ::testing::Values(
                             // 480 x 240, 80 columns cropped on either side: the corner at 80, 120.
                             ModeOnMonitors{WallpaperFit::Fill,
                                            {{2, 2, kRed},
                                             {70, 110, kRed},
                                             {95, 110, kGreen},
                                             {317, 2, kGreen},
                                             {70, 130, kBlue},
                                             {317, 237, kYellow}}},
                             ModeOnMonitors{WallpaperFit::Desktop,
                                            {{70, 110, kRed}, {95, 110, kGreen}}},
                             // 320 x 160 between bars of 40 rows: the corner at 107, 120.
                             ModeOnMonitors{WallpaperFit::Fit,
                                            {{160, 20, kBlack},
                                             {160, 225, kBlack},
                                             {2, 45, kRed},
                                             {95, 110, kRed},
                                             {120, 110, kGreen},
                                             {317, 195, kYellow},
                                             {2, 195, kBlue}}},
                             // 320 x 240: the corner at 107, 120.
                             ModeOnMonitors{WallpaperFit::Stretch,
                                            {{2, 2, kRed},
                                             {95, 110, kRed},
                                             {120, 110, kGreen},
                                             {2, 237, kBlue},
                                             {317, 237, kYellow}}},
                             // 60 x 30 at 130, 105: the corner at 150, 120.
                             ModeOnMonitors{WallpaperFit::Center,
                                            {{2, 2, kBlack},
                                             {125, 110, kBlack},
                                             {133, 108, kRed},
                                             {147, 117, kRed},
                                             {153, 117, kGreen},
                                             {187, 132, kYellow},
                                             {133, 132, kBlue},
                                             {193, 120, kBlack},
                                             {160, 137, kBlack}}},
                             // From each monitor's top left, 60 x 30 again and again.
                             ModeOnMonitors{WallpaperFit::Tile,
                                            {{2, 2, kRed},
                                             {25, 2, kGreen},
                                             {62, 2, kRed},
                                             {85, 20, kYellow},
                                             {2, 20, kBlue},
                                             {305, 235, kBlue},
                                             {265, 232, kYellow}}}),
                         modeName);

// A left click on the icon is its click; a right click opens its menu and is none. Either
// handler may hide the icon: its window goes only after its event.
class TrayIconTest : public DesktopTest {
 protected:
  // Shows the icon and runs events until the tray host has a window for it. Returns 0 if none came
  // within 5 seconds, so callers check the result before they click on it.
  XWindowId shownIcon(TrayIcon& tray) {
    tray.setTooltip("beach.jpg");
    tray.setVisible(true);
    XWindowId icon = 0;
    processUntil([&] { return (icon = desktop().trayIcon(instance)) != 0; }, 5000);
    return icon;
  }
  // The host's icons are looked up by the base name of the running executable. Reading it needs
  // the QApplication, which exists before any fixture is made.
  const std::string instance =
      QFileInfo(QApplication::applicationFilePath()).fileName().toStdString();
};

TEST_F(TrayIconTest, LeftClickIsReportedAndMayHideTheIcon) {
  QtPlatform platform(std::make_unique<NoWallpaper>());
  auto tray = platform.createTrayIcon();
  int clicks = 0;
  // Hides the icon from inside its own click, the case where the window must outlast the event
  // being handled.
  tray->onClick = [&] {
    ++clicks;
    tray->setVisible(false);
  };
  const XWindowId icon = shownIcon(*tray);
  ASSERT_NE(icon, 0u);
  desktop().click(icon, 1);
  EXPECT_TRUE(processUntil([&] { return clicks == 1; }, 3000));
  // Asks the tray host rather than the object, so the window must really have gone from the
  // server.
  EXPECT_TRUE(processUntil([&] { return desktop().trayIcon(instance) == 0; }, 3000));
}

TEST_F(TrayIconTest, RightClickOpensTheMenuAndTheChoiceMayHideTheIcon) {
  QtPlatform platform(std::make_unique<NoWallpaper>());
  auto tray = platform.createTrayIcon();
  int clicks = 0;
  std::vector<int> choices;
  tray->onClick = [&] { ++clicks; };
  tray->onMenuChoice = [&](int id) {
    choices.push_back(id);
    tray->setVisible(false);
  };
  // The ids differ from the positions in the menu, so reporting a row number instead of an id
  // would be noticed.
  tray->setMenu({{.text = "First", .id = 7},
                 {.kind = MenuItem::Kind::Separator},
                 {.text = "Second", .id = 8}});
  const XWindowId icon = shownIcon(*tray);
  ASSERT_NE(icon, 0u);
  desktop().click(icon, 3);
  // Half a second for the menu to open and for a click wrongly reported by the right button to
  // arrive.
  processUntil([] { return false; }, 500);
  EXPECT_EQ(clicks, 0);
  // With nothing selected yet, Up goes to the last item, so Return chooses Second and its id 8.
  runToEnd({"xdotool", "key", "--delay", "100", "Up", "Return"},
           {{"DISPLAY", desktop().display()}});
  EXPECT_TRUE(processUntil([&] { return !choices.empty(); }, 3000));
  EXPECT_EQ(choices, std::vector<int>{8});
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(processUntil([&] { return desktop().trayIcon(instance) == 0; }, 3000));
}

// The catalogue as the main window's design has it, with more names than it can show.
TEST_F(DesktopTest, TheCatalogueShowsWholeLinesOnly) {
  // A fixed source of 20 lines, more than the 13 that fit, so the bottom edge of the list cuts the
  // catalogue.
  struct ManyLines : CheckListSource {
    int lineCount() const override { return 20; }
    std::string_view lineText(int) const override { return "picture.bmp"; }
    bool lineChecked(int) const override { return true; }
  } lines;
  QtPlatform platform(std::make_unique<NoWallpaper>());
  const WindowDesign design = mainWindowDesign();
  auto main = platform.createWindow(design);
  main->checkList("listbox1").setSource(lines);
  main->show();
  auto& qtMain = dynamic_cast<QtWindow&>(*main);
  ASSERT_TRUE(processUntil([&] { return qtMain.widget().isVisible(); }, 3000));
  // Gives the layout time to settle after the window has become visible, since the sizes below are
  // exact.
  processUntil([] { return false; }, 200);
  auto* list = dynamic_cast<CheckListWidget*>(qtMain.controlWidget("listbox1"));
  ASSERT_NE(list, nullptr);

  const int lineHeight = 16;
  const QRect shown = list->viewport()->rect();
  // 13 lines of 16 make 208, which leaves 4 pixels for the frame within the designed height of
  // 212.
  EXPECT_EQ(shown.height(), 13 * lineHeight) << "a part of a line shows at the bottom";
  EXPECT_EQ(list->visualRect(list->model()->index(12, 0)).bottom(), shown.bottom());
  EXPECT_EQ(list->visualRect(list->model()->index(13, 0)).top(), shown.bottom() + 1);
  // The list keeps its place and width and grows no taller than designed.
  EXPECT_EQ(list->geometry().topLeft(), QPoint(4, 4));
  EXPECT_EQ(list->width(), 141);
  EXPECT_LE(list->height(), 212);
}

}  // namespace
}  // namespace murivane::qt::testing

namespace murivane::qt::testing {
namespace {

// The viewer's way: each modal showing hides the window, sizes and places it, shows it again.
TEST_F(DesktopTest, ModalWindowHiddenPlacedAndShownAgainIsOnScreen) {
  QtPlatform platform(std::make_unique<NoWallpaper>());
  WindowDesign mainDesign;
  mainDesign.caption = "Owner";
  mainDesign.clientSize = {207, 220};
  auto main = platform.createWindow(mainDesign);
  WindowDesign design;
  design.caption = "Shown";
  design.clientSize = {96, 80};
  design.style = WindowStyle::Tool;
  // Centring at the first showing would compete with the position that the handler sets.
  design.centredOnFirstShow = false;
  auto viewer = platform.createWindow(design);
  XWindowId shown = 0;
  // Runs while showModal is under way. Hiding the window here must not end the modal showing, or
  // the search below would find nothing.
  viewer->onActivate = [&] {
    viewer->hide();
    viewer->setOuterBounds({100, 50, 168, 147});
    viewer->show();
    waitFor([] { return false; }, 0);
    // Put off to the event loop, so the search begins after this handler has returned. The window
    // is closed whether it was found or not, so a failure ends the test after 3 seconds instead of
    // leaving showModal waiting. The captured locals stay alive because showModal returns only
    // after the close.
    QTimer::singleShot(0, [&] {
      processUntil([&] { return (shown = desktop().findWindow("Shown")) != 0; }, 3000);
      viewer->close();
    });
  };
  main->show();
  main->hide();
  viewer->showModal();
  EXPECT_NE(shown, 0u);
}

}  // namespace
}  // namespace murivane::qt::testing
