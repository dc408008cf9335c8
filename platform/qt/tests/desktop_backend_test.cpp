#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "core/error.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/tests/desktop_fixture.h"
#include "platform/qt/tests/qt_test_support.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt::testing {
namespace {

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0};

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
    EXPECT_TRUE(image.save(path, "BMP"));
    return path.toStdString();
  }

  QTemporaryDir folder;
  XRootSetter setter;
};

TEST_F(RootWindowTest, PictureBecomesTheRootBackgroundBeforeTheCallReturns) {
  const std::string file =
      picture("halves.bmp", 40, 30, [](int x) { return x < 20 ? kRed : kBlue; });
  setter.set(file);
  EXPECT_TRUE(near(desktop().rootPixel(100, 300), kRed));
  EXPECT_TRUE(near(desktop().rootPixel(700, 300), kBlue));
  const unsigned long pixmap = desktop().rootPixmap("_XROOTPMAP_ID");
  EXPECT_NE(pixmap, 0u);
  EXPECT_EQ(desktop().rootPixmap("ESETROOT_PMAP_ID"), pixmap);
}

TEST_F(RootWindowTest, ANameThatIsNoUtf8IsSetByItsBytes) {
  const std::string made = picture("made.bmp", 4, 3, [](int) { return kGreen; });
  const std::string latin1 = folder.path().toStdString() + "/caf\xE9.bmp";
  ASSERT_EQ(std::rename(made.c_str(), latin1.c_str()), 0);
  setter.set(latin1);
  EXPECT_TRUE(near(desktop().rootPixel(400, 300), kGreen));
}

TEST_F(RootWindowTest, WidePictureFillsTheScreenAndItsSidesAreCropped) {
  // 80 x 30 covers 800 x 600 at 1600 x 600: only columns 20 to 59 show. Stretched, the
  // yellow edges would show; fitted, the bottom would not be covered.
  const std::string file =
      picture("wide.bmp", 80, 30, [](int x) { return x < 10 || x >= 70 ? kYellow : kGreen; });
  setter.set(file);
  EXPECT_TRUE(near(desktop().rootPixel(3, 590), kGreen));
  EXPECT_TRUE(near(desktop().rootPixel(796, 590), kGreen));
}

TEST_F(RootWindowTest, TheReplacedPixmapIsFreedAndTheNewOneOutlivesTheCall) {
  setter.set(picture("red.bmp", 4, 3, [](int) { return kRed; }));
  const unsigned long first = desktop().rootPixmap("_XROOTPMAP_ID");
  setter.set(picture("blue.bmp", 4, 3, [](int) { return kBlue; }));
  const unsigned long second = desktop().rootPixmap("_XROOTPMAP_ID");
  EXPECT_NE(first, second);
  EXPECT_FALSE(desktop().pixmapExists(first));
  EXPECT_TRUE(desktop().pixmapExists(second));
  EXPECT_TRUE(near(desktop().background(), kBlue));
}

TEST_F(RootWindowTest, AFileThatIsNoBitmapFailsAndLeavesTheBackground) {
  setter.set(picture("green.bmp", 4, 3, [](int) { return kGreen; }));
  const std::string broken = folder.filePath("broken.bmp").toStdString();
  FILE* file = fopen(broken.c_str(), "wb");
  fputs("BM not really", file);
  fclose(file);
  EXPECT_THROW(setter.set(broken), Error);
  EXPECT_THROW(setter.set(folder.filePath("missing.bmp").toStdString()), Error);
  EXPECT_TRUE(near(desktop().background(), kGreen));
}

// The conversion writes 24-bit bitmaps, and palette bitmaps for GIF pictures and 8-bit JPEG.
class PaletteRootTest : public RootWindowTest,
                        public ::testing::WithParamInterface<QImage::Format> {};

TEST_P(PaletteRootTest, BitmapsOfEveryDepthShowTheirColours) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  const QString path = folder.filePath("depth.bmp");
  ASSERT_TRUE(
      image.convertToFormat(GetParam(), {qRgb(0, 0, 0), qRgb(0, 0, 255)}).save(path, "BMP"));
  setter.set(path.toStdString());
  EXPECT_TRUE(near(desktop().background(), kBlue));
}

INSTANTIATE_TEST_SUITE_P(Depths, PaletteRootTest,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_Indexed8,
                                           QImage::Format_Mono));

// Servers that keep no pixmaps in shared memory, or have none at all (a remote display), and
// servers of other depths get the same picture.
TEST_F(RootWindowTest, EveryWayToTheServerShowsTheSamePicture) {
  const std::string file =
      picture("halves.bmp", 40, 30, [](int x) { return x < 20 ? kRed : kBlue; });
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  for (const auto& [depth, options] : std::vector<std::pair<int, std::vector<std::string>>>{
           {24, {"-extension", "MIT-SHM"}}, {16, {}}}) {
    SCOPED_TRACE(depth);
    VirtualDesktop other(DesktopParts{.depth = depth, .serverOptions = options});
    setenv("DISPLAY", other.display().c_str(), 1);
    setter.set(file);
    EXPECT_TRUE(near(other.rootPixel(100, 300), kRed));
    EXPECT_TRUE(near(other.rootPixel(700, 300), kBlue));
    EXPECT_NE(other.rootPixmap("_XROOTPMAP_ID"), 0u);
  }
  setenv("DISPLAY", display.c_str(), 1);
}

class TrayIconTest : public DesktopTest, public ::testing::WithParamInterface<int> {};

TEST_P(TrayIconTest, ClickOnTheIconInTheTrayHostIsReported) {
  QtPlatform platform(std::make_unique<NoWallpaper>());
  auto tray = platform.createTrayIcon();
  int clicks = 0;
  tray->onClick = [&] { ++clicks; };
  tray->setTooltip("beach.jpg");
  tray->setVisible(true);
  const std::string instance =
      QFileInfo(QApplication::applicationFilePath()).fileName().toStdString();
  XWindowId icon = 0;
  ASSERT_TRUE(processUntil([&] { return (icon = desktop().trayIcon(instance)) != 0; }, 5000));
  desktop().click(icon, GetParam());
  EXPECT_TRUE(processUntil([&] { return clicks == 1; }, 3000));
  tray->setVisible(false);
  EXPECT_TRUE(processUntil([&] { return desktop().trayIcon(instance) == 0; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(LeftAndRight, TrayIconTest, ::testing::Values(1, 3));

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
  design.centredOnFirstShow = false;
  auto viewer = platform.createWindow(design);
  XWindowId shown = 0;
  viewer->onActivate = [&] {
    viewer->hide();
    viewer->setOuterBounds({100, 50, 168, 147});
    viewer->show();
    waitFor([] { return false; }, 0);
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
