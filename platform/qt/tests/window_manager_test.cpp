#include <algorithm>
#include <chrono>
#include <csignal>

#include <QTimer>

#include "platform/qt/message_box.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tests/program_fixture.h"
#include "platform/qt/tests/qt_test_support.h"
#include "platform/qt/tests/status_notifier_host.h"

// The backend and the program under a real window manager (openbox), which frames, places,
// minimises and focuses windows in its own time.
namespace murivane::qt::testing {
namespace {

constexpr long kIconicState = 3;
constexpr long kMotifFunctionMinimize = 8;

std::string nameOf(WindowManager windowManager) {
  switch (windowManager) {
    case WindowManager::Openbox:
      return "openbox";
    case WindowManager::Xfwm4:
      return "xfwm4";
    case WindowManager::Absent:
      break;
  }
  return "none";
}

// Windows of the backend in this process, on the shared desktop with its window manager.
class WindowManagerTest : public DesktopTest {
 protected:
  WindowManagerTest() { platform.setApplicationTitle("Murivane V1"); }

  std::unique_ptr<Window> window(const char* caption, WindowStyle style, bool centred) {
    WindowDesign design;
    design.caption = caption;
    design.clientSize = {233, 114};
    design.style = style;
    design.centredOnFirstShow = centred;
    return platform.createWindow(design);
  }
  static XWindowId idOf(Window& window) {
    return dynamic_cast<QtWindow&>(window).widget().internalWinId();
  }
  // The frame of the window once the window manager has framed and shown it and has handled
  // what the program asked of it until then.
  ScreenRect shownFrame(Window& shown) {
    const XWindowId id = idOf(shown);
    settle();
    EXPECT_TRUE(
        processUntil([&] { return desktop().viewable(id) && desktop().managed(id); }, 10000))
        << "the window was not shown";
    // A window shown again right after its hiding is framed anew: until the window manager
    // has announced the new frame, the window's own place is all there is.
    EXPECT_TRUE(
        processUntil([&] { return !desktop().items(id, "_NET_FRAME_EXTENTS").empty(); }, 10000))
        << "no frame announced";
    settle();
    return desktop().frame(id);
  }
  // Qt's requests so far reach the X server and Qt handles the events that came back (a map
  // that the program answers with a move); then the window manager has handled all that.
  void settle() {
    VirtualDesktop::syncWithQt();
    QApplication::processEvents();
    VirtualDesktop::syncWithQt();
    // In slices, so that Qt answers the window manager meanwhile.
    EXPECT_TRUE(processUntil([&] { return desktop().windowManagerCaughtUp(200); }, 10000))
        << "the window manager did not catch up";
  }

  // The width of the text the window manager draws in the middle of a window's title bar:
  // the run of columns, gaps of a space's width closed, that holds or lies nearest the middle.
  int titleTextWidth(XWindowId id) {
    processUntil([&] { return desktop().activeWindow() == id; }, 3000);
    processUntil([&] { return desktop().windowManagerCaughtUp(50); }, 5000);
    processUntil([] { return false; }, 200);  // the window manager's drawing
    const ScreenRect outer = desktop().frame(id);
    const int bar = static_cast<int>(desktop().items(id, "_NET_FRAME_EXTENTS").at(2));
    const int top = outer.y + 2, rows = bar - 4;
    const auto pixels = desktop().screenPixels(outer.x, top, outer.width, rows);
    std::vector<bool> ink(static_cast<std::size_t>(outer.width));
    for (int row = 0; row < rows; ++row) {
      // The bar's colour changes from row to row, not along a row.
      const Rgb background = pixels[static_cast<std::size_t>(row * outer.width + 2)];
      for (int column = 0; column < outer.width; ++column)
        if (!near(pixels[static_cast<std::size_t>(row * outer.width + column)], background, 40))
          ink[static_cast<std::size_t>(column)] = true;
    }
    std::vector<std::pair<int, int>> runs;  // first and last column
    constexpr int kSpace = 6;
    for (int column = 0; column < outer.width; ++column) {
      if (!ink[static_cast<std::size_t>(column)]) continue;
      if (!runs.empty() && column - runs.back().second <= kSpace)
        runs.back().second = column;
      else
        runs.emplace_back(column, column);
    }
    const int middle = outer.width / 2;
    int best = 0, bestDistance = outer.width;
    for (const auto& [first, last] : runs) {
      const int distance = middle < first ? first - middle : middle > last ? middle - last : 0;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = last - first + 1;
      }
    }
    return best;
  }

  QtPlatform platform{std::make_unique<NoWallpaper>()};
};

// The viewer's way: each modal showing hides the window, sizes and places it, shows it again.
TEST_F(WindowManagerTest, TheFirstShowingIsPlacedAndSizedAsTheNextOnes) {
  auto main = window("Murivane", WindowStyle::Main, true);
  auto viewer = window("", WindowStyle::Tool, false);
  std::vector<ScreenRect> frames;
  viewer->onActivate = [&] {
    viewer->hide();
    viewer->setOuterBounds({100, 50, 168, 147});
    viewer->show();
    QTimer::singleShot(0, [&] {
      frames.push_back(shownFrame(*viewer));
      viewer->close();
    });
  };
  viewer->showModal();
  viewer->showModal();
  const ScreenRect wanted{100, 50, 168, 147};
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], wanted);
  EXPECT_EQ(frames[1], wanted);

  // The About window's way: centred at its first showing, where it stays.
  auto about = window("About", WindowStyle::Dialog, true);
  about->show();
  const ScreenRect first = shownFrame(*about);
  EXPECT_EQ(first.x, (VirtualDesktop::kWidth - first.width) / 2);
  EXPECT_EQ(first.y, (VirtualDesktop::kHeight - first.height) / 2);
  about->hide();
  about->show();
  EXPECT_EQ(shownFrame(*about), first);
}

// A window manager busy beyond the program's wait for its frame (a loaded machine) still
// gets the first showing centred: the window is placed again once it is framed.
TEST_F(WindowManagerTest, AWindowManagerSlowToTellItsFrameStillGetsTheFirstShowingCentred) {
  auto main = window("Murivane", WindowStyle::Main, true);
  auto about = window("About", WindowStyle::Dialog, true);
  const pid_t windowManager = desktop().windowManager();
  ASSERT_GT(windowManager, 0);
  kill(windowManager, SIGSTOP);
  about->show();
  kill(windowManager, SIGCONT);
  const ScreenRect first = shownFrame(*about);
  EXPECT_EQ(first.x, (VirtualDesktop::kWidth - first.width) / 2);
  EXPECT_EQ(first.y, (VirtualDesktop::kHeight - first.height) / 2);
  EXPECT_GT(first.height, 114) << "no frame around the window";
}

TEST_F(WindowManagerTest, AnEmptyCaptionIsEmptyAndTheMainWindowsTaskbarTextIsTheTitle) {
  auto main = window("Murivane", WindowStyle::Main, true);  // the first window is the main one
  auto viewer = window("", WindowStyle::Tool, true);
  viewer->show();
  shownFrame(*viewer);
  EXPECT_EQ(desktop().text(idOf(*viewer), "_NET_WM_NAME"), "");
  EXPECT_EQ(desktop().text(idOf(*viewer), "WM_NAME"), "");
  viewer->setCaption("");
  EXPECT_EQ(desktop().text(idOf(*viewer), "_NET_WM_NAME"), "");

  main->show();
  shownFrame(*main);
  EXPECT_EQ(desktop().text(idOf(*main), "_NET_WM_NAME"), "Murivane");
  EXPECT_EQ(desktop().text(idOf(*main), "_NET_WM_ICON_NAME"), "Murivane V1");
}

// The window manager names a window in a font of its own; a box sized to a short message
// still has room for the whole title.
TEST_F(WindowManagerTest, TheErrorReportsTitleIsWhole) {
  auto wide = window("Murivane V1", WindowStyle::Dialog, true);
  wide->setOuterBounds({100, 100, 500, 120});
  wide->show();
  const XWindowId wideId = idOf(*wide);
  shownFrame(*wide);
  x11::activate(dynamic_cast<QtWindow&>(*wide).widget());
  const int whole = titleTextWidth(wideId);
  wide->hide();
  ASSERT_GT(whole, 30) << "no title found in the bar";

  int shown = 0;
  testing::answerNextMessageBox([&](QMessageBox& box) {
    shown = titleTextWidth(box.internalWinId());
    box.accept();
  });
  showMessageBox({"Murivane V1", "Out of memory.", MessageIcon::Error, MessageButtons::Ok});
  EXPECT_NEAR(shown, whole, 2) << "the title is cut";
}

// The real program, on desktops of each test's own with the window manager.
class ProgramUnderWindowManagerTest : public ProgramTest {
 protected:
  XWindowId mainWindowOf(const std::string& title) {
    XWindowId window = 0;
    waitFor([&] { return (window = screen().findClient("murivane", title)) != 0; }, 10000);
    return window;
  }
  bool iconic(XWindowId window) {
    const auto state = screen().items(window, "WM_STATE");
    return !state.empty() && state[0] == kIconicState;
  }
  void threePictures() {
    bmp("a-red.bmp", kRed);
    bmp("b-green.bmp", kGreen);
    bmp("c-blue.bmp", kBlue);
    autoStart({"a-red.bmp", "b-green.bmp", "c-blue.bmp"});
  }
};

// At log-in the window manager is slow: it maps the window after Auto Start has hidden it.
class LateWindowManagerTest : public ProgramUnderWindowManagerTest,
                              public ::testing::WithParamInterface<WindowManager> {};

TEST_P(LateWindowManagerTest, AWindowManagerLateToMapTheWindowLeavesItHidden) {
  useOwnDesktop({.trayHost = true, .windowManager = GetParam()});
  threePictures();
  const pid_t windowManager = screen().windowManager();
  const auto held = std::chrono::steady_clock::now();
  kill(windowManager, SIGSTOP);
  start();
  const bool hidden = trayIcon() != 0 && rootBecomes(kGreen, 5000);
  std::this_thread::sleep_until(held + std::chrono::milliseconds(1500));
  kill(windowManager, SIGCONT);
  ASSERT_TRUE(hidden) << "the rotation did not start";
  ASSERT_TRUE(screen().windowManagerCaughtUp());
  const XWindowId window = mainWindowOf(kMainTitle);
  ASSERT_NE(window, 0u);
  auto withdrawn = [&] { return !screen().viewable(window) && !screen().managed(window); };
  EXPECT_TRUE(waitFor(withdrawn, 3000)) << "the window was left on the screen";
  ASSERT_TRUE(screen().windowManagerCaughtUp());
  EXPECT_TRUE(withdrawn()) << "the window came back";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, LateWindowManagerTest,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Xfwm4),
                         [](const auto& info) { return nameOf(info.param); });

// What the window manager offers for each window: the main window has only its system menu
// and close box, the viewer only its close box, the About window also its minimise box.
struct TitleBarCase {
  WindowManager windowManager;
  // Openbox offers to minimise every normal window whatever the window asks; a toolbar it
  // does not.
  bool normalWindowsMinimise;
  // xfwm4 offers to minimise a modal window but does not: the window it blocks could not.
  bool minimisesAModalWindow;
};

class TitleBarTest : public ProgramUnderWindowManagerTest,
                     public ::testing::WithParamInterface<TitleBarCase> {
 protected:
  // Once the window manager has framed the window, what it offers to do with it.
  std::vector<std::string> offers(XWindowId window) {
    waitFor([&] { return screen().viewable(window) && screen().managed(window); }, 5000);
    screen().windowManagerCaughtUp();
    return screen().atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
  }
  // The program under the case's window manager with one picture; its main window, or 0.
  XWindowId startWithTheMainWindow() {
    useOwnDesktop({.trayHost = true, .windowManager = GetParam().windowManager});
    bmp("a-red.bmp", kRed);
    start();
    return mainWindowOf(kMainTitle);
  }
  // The About window, opened with its button on the main window, or 0.
  XWindowId openAbout(XWindowId main) {
    screen().click(main, 1, 152 + 26, 60 + 10);
    return mainWindowOf("About");
  }
  static bool has(const std::vector<std::string>& actions, const std::string& action) {
    return std::find(actions.begin(), actions.end(), "_NET_WM_ACTION_" + action) != actions.end();
  }
};

TEST_P(TitleBarTest, EachWindowOffersTheBoxesOfItsDesign) {
  const XWindowId main = startWithTheMainWindow();
  ASSERT_NE(main, 0u);
  const auto mainOffers = offers(main);
  EXPECT_TRUE(has(mainOffers, "CLOSE"));
  EXPECT_FALSE(has(mainOffers, "MAXIMIZE_HORZ") || has(mainOffers, "MAXIMIZE_VERT"));
  EXPECT_FALSE(has(mainOffers, "RESIZE"));
  EXPECT_EQ(has(mainOffers, "MINIMIZE"), GetParam().normalWindowsMinimise);

  const XWindowId about = openAbout(main);
  ASSERT_NE(about, 0u);
  const auto aboutOffers = offers(about);
  EXPECT_TRUE(has(aboutOffers, "CLOSE"));
  EXPECT_TRUE(has(aboutOffers, "MINIMIZE"));
  screen().closeBox(about);
  ASSERT_TRUE(waitFor([&] { return !screen().viewable(about); }, 3000));

  screen().doubleClick(main, 40, 12);  // the first name of the list: the viewer
  ASSERT_TRUE(waitFor([&] { return !screen().viewable(main); }, 3000));
  XWindowId viewer = 0;
  waitFor([&] { return (viewer = screen().findClientWindow("murivane")) != 0; }, 3000);
  ASSERT_NE(viewer, 0u);
  const auto viewerOffers = offers(viewer);
  EXPECT_TRUE(has(viewerOffers, "CLOSE"));
  EXPECT_FALSE(has(viewerOffers, "MINIMIZE"));
  EXPECT_FALSE(has(viewerOffers, "MAXIMIZE_HORZ") || has(viewerOffers, "MAXIMIZE_VERT"));
}

// The main window waits for the About window: it cannot be used, nor minimised on its own.
TEST_P(TitleBarTest, AMinimisedAboutWindowComesBackWithAClickOnTheMainWindow) {
  const XWindowId main = startWithTheMainWindow();
  ASSERT_NE(main, 0u);
  offers(main);
  const XWindowId about = openAbout(main);
  ASSERT_NE(about, 0u);
  offers(about);
  runToEnd({"xdotool", "windowminimize", std::to_string(about)}, {{"DISPLAY", screen().display()}});
  if (!GetParam().minimisesAModalWindow) {
    waitFor([] { return false; }, 1000);
    EXPECT_FALSE(iconic(about));
    return;
  }
  // Openbox shrinks the frame away across the main window first.
  ASSERT_TRUE(waitFor([&] { return iconic(about) && !screen().frameMapped(about); }, 3000))
      << "the About window did not minimise";
  screen().click(main, 1, 60, 100);
  EXPECT_TRUE(waitFor([&] { return screen().viewable(about) && !iconic(about); }, 3000))
      << "the About window stayed minimised";
  EXPECT_TRUE(waitFor([&] { return screen().activeWindow() == about; }, 3000));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TitleBarTest,
                         ::testing::Values(TitleBarCase{WindowManager::Openbox, true, true},
                                           TitleBarCase{WindowManager::Xfwm4, false, false}),
                         [](const auto& info) { return nameOf(info.param.windowManager); });

// Without a notification area the minimised main window stands in for the tray icon.
TEST_F(ProgramUnderWindowManagerTest, WithoutATrayTheWindowMinimisesAndActivatingItStops) {
  useOwnDesktop({.trayHost = false, .windowManager = WindowManager::Openbox});
  threePictures();
  start();
  const XWindowId window = mainWindowOf("b-green.bmp");
  ASSERT_NE(window, 0u) << "the window was not titled with the picture";
  EXPECT_TRUE(rootBecomes(kGreen, 3000));
  EXPECT_TRUE(waitFor([&] { return iconic(window); }, 3000)) << "the window was not minimised";
  const auto hints = screen().items(window, "_MOTIF_WM_HINTS");
  ASSERT_GE(hints.size(), 2u);
  EXPECT_TRUE(hints[1] & kMotifFunctionMinimize) << "no minimise offered";

  // A click on its taskbar entry: the window manager's activation, as a pager asks for it.
  runToEnd({"xdotool", "windowactivate", std::to_string(window)},
           {{"DISPLAY", screen().display()}});
  EXPECT_TRUE(waitFor([&] { return screen().findClient("murivane", kMainTitle) == window; }, 3000));
  EXPECT_TRUE(waitFor([&] { return screen().viewable(window) && !iconic(window); }, 3000));
  // The interval is 5 s: stopped, the background stays as it is past it.
  waitFor([] { return false; }, 6000);
  EXPECT_TRUE(near(screen().background(), kGreen));
  EXPECT_TRUE(screen().viewable(window));
}

// At a login the panel may come after the program, and a panel may crash and be started again:
// the tray, once there, takes over from the stand-in (which leaves the taskbar); without it the
// stand-in takes over again; the icon that comes back carries the menu and the click.
TEST_F(ProgramUnderWindowManagerTest, ATrayThatComesLaterOrComesBackTakesOverFromTheStandIn) {
  useOwnDesktop({.trayHost = false, .windowManager = WindowManager::Openbox});
  threePictures();
  save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
  start();
  const XWindowId window = mainWindowOf("b-green.bmp");
  ASSERT_NE(window, 0u) << "no stand-in";
  ASSERT_TRUE(waitFor([&] { return iconic(window); }, 3000));
  auto trayTakesOver = [&] {
    return trayIcon(8000) != 0 &&
           waitFor([&] { return !screen().managed(window) && !screen().viewable(window); }, 3000) &&
           !waitFor([&] { return screen().managed(window); }, 1000);  // and stays gone
  };

  screen().startTrayHost();
  EXPECT_TRUE(trayTakesOver()) << "the tray that came did not take over from the stand-in";
  screen().killTrayHost();
  EXPECT_TRUE(waitFor([&] { return screen().managed(window) && iconic(window); }, 8000))
      << "no stand-in once the tray went";
  EXPECT_EQ(screen().text(window, "_NET_WM_NAME"), "b-green.bmp");
  screen().startTrayHost();
  ASSERT_TRUE(trayTakesOver()) << "the tray that came back did not take over";

  const XWindowId icon = trayIcon();
  screen().click(icon, 3);
  waitFor([] { return false; }, 700);  // the menu maps and takes the keyboard
  runToEnd({"xdotool", "key", "--delay", "100", "Down", "Return"},
           {{"DISPLAY", screen().display()}});  // Next Picture
  EXPECT_TRUE(rootBecomes(kBlue, 3000)) << "no menu on the icon that came back";
  waitFor([] { return false; }, 500);
  screen().click(trayIcon(), 1);
  EXPECT_TRUE(waitFor([&] { return screen().viewable(window) && !iconic(window); }, 5000))
      << "the left click did not bring the window back";
  EXPECT_TRUE(waitFor([&] { return screen().trayIcon("murivane") == 0; }, 3000));
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
}

// Brought back, the stand-in offers the tray's menu on a right click: Fit and Start at Login
// work from there (Next Picture, Previous Picture and Show Window are disabled, so the keys
// reach Fit first). The picture is centred, so that Fill shows it set again.
TEST_F(ProgramUnderWindowManagerTest, WithoutATrayTheWindowsOwnMenuSetsFitAndStartAtLogin) {
  useOwnDesktop({.trayHost = false, .windowManager = WindowManager::Openbox});
  threePictures();
  save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\nFit=Center\r\n");
  start({{"XDG_CONFIG_HOME", path("config")}});
  const XWindowId window = mainWindowOf("b-green.bmp");
  ASSERT_NE(window, 0u) << "the window was not titled with the picture";
  ASSERT_TRUE(waitFor([&] { return iconic(window); }, 3000)) << "the window was not minimised";
  EXPECT_FALSE(near(screen().background(), kGreen)) << "the picture was not centred";
  screen().activate(window);
  ASSERT_TRUE(waitFor([&] { return screen().viewable(window) && !iconic(window); }, 3000));
  ASSERT_TRUE(waitFor([&] { return screen().activeWindow() == window; }, 3000));
  ASSERT_TRUE(screen().windowManagerCaughtUp());  // placed where the clicks go
  auto openMenu = [&](bool withTheKey = false) {
    if (withTheKey) {
      keys({"Menu"});
    } else {
      EXPECT_TRUE(waitFor([&] { return screen().showsAt(window, 60, 100); }, 3000));
      screen().click(window, 3, 60, 100);  // over the picture list
    }
    return waitFor([&] { return !screen().topLevelWindows("murivane").empty(); }, 3000);
  };

  ASSERT_TRUE(openMenu()) << "a right click on the window opened no menu";
  keys({"Down", "Right", "Down", "Return"});  // Fit, its submenu, Fill
  EXPECT_TRUE(rootBecomes(kGreen, 3000)) << "Fill did not set the picture again";
  ASSERT_TRUE(openMenu());
  keys({"Down", "Down", "Return"});  // Start at Login
  const QString entry = QString::fromStdString(path("config/autostart/murivane.desktop"));
  EXPECT_TRUE(waitFor([&] { return QFile::exists(entry); }, 3000)) << "no autostart entry";
  EXPECT_TRUE(screen().viewable(window)) << "the menu hid the window";
  ASSERT_TRUE(openMenu(true)) << "the menu key opened no menu";
  keys({"Up", "Return"});  // Exit
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\nFit=Fill\r\n");
}

// Desktops whose panels show tray icons through D-Bus (StatusNotifierItem).
class StatusNotifierTest : public ProgramUnderWindowManagerTest,
                           public ::testing::WithParamInterface<WindowManager> {
 protected:
  void SetUp() override {
    ProgramUnderWindowManagerTest::SetUp();
    useOwnDesktop({.trayHost = false, .windowManager = GetParam()});
  }
  void startOnTheBus() { start({{"DBUS_SESSION_BUS_ADDRESS", host.address()}}); }
  QString icon() {
    waitFor([&] { return !host.items().isEmpty(); }, 10000);
    return host.items().value(0);
  }

  StatusNotifierHost host;
};

// A panel on D-Bus alone (swaybar's kind) that comes after the program takes over from the
// stand-in; gone, it leaves the program to the stand-in; back, it has the icon and its menu
// again, and its click brings the window back.
TEST_F(ProgramUnderWindowManagerTest, ANotificationAreaOnTheBusThatComesLaterOrBackTakesOver) {
  useOwnDesktop({.trayHost = false, .windowManager = WindowManager::Openbox});
  StatusNotifierHost host(false);
  threePictures();
  start({{"DBUS_SESSION_BUS_ADDRESS", host.address()}});
  const XWindowId window = mainWindowOf("b-green.bmp");
  ASSERT_NE(window, 0u) << "no stand-in";
  ASSERT_TRUE(waitFor([&] { return iconic(window); }, 3000));
  auto hostTakesOver = [&] {
    return waitFor([&] { return !host.items().isEmpty(); }, 8000) &&
           waitFor([&] { return !screen().managed(window) && !screen().viewable(window); }, 3000) &&
           !waitFor([&] { return screen().managed(window); }, 1000);  // and stays gone
  };
  host.offer();
  ASSERT_TRUE(hostTakesOver()) << "the notification area that came did not take over";
  host.withdraw();
  EXPECT_TRUE(waitFor([&] { return screen().managed(window) && iconic(window); }, 8000))
      << "no stand-in once the notification area went";
  host.offer();
  ASSERT_TRUE(hostTakesOver()) << "the notification area that came back did not take over";
  const QString item = host.items().value(0);
  const auto menu = host.menu(item);
  ASSERT_FALSE(menu.empty()) << "no menu on the icon that came back";
  EXPECT_EQ(menu.front().label, "Next Picture");
  host.activate(item);
  EXPECT_TRUE(waitFor([&] { return screen().viewable(window) && !iconic(window); }, 5000))
      << "the click did not bring the window back";
}

TEST_P(StatusNotifierTest, TheTooltipIsTheNameAsPlainText) {
  const std::string name = "b <i>&\"x\".bmp";
  bmp("a-first.bmp", kRed);
  bmp(name, kGreen);
  autoStart({"a-first.bmp", name});
  startOnTheBus();
  const QString item = icon();
  ASSERT_FALSE(item.isEmpty()) << "no icon on the bus";
  EXPECT_TRUE(
      waitFor([&] { return host.toolTipTitle(item) == QString::fromStdString(name); }, 5000))
      << host.toolTipTitle(item).toStdString();
}

// The click reaches the program over D-Bus, so the X server never saw it.
TEST_P(StatusNotifierTest, AClickOnTheIconBringsTheWindowBackFocused) {
  threePictures();
  startOnTheBus();
  const QString item = icon();
  ASSERT_FALSE(item.isEmpty()) << "no icon on the bus";
  ASSERT_TRUE(rootBecomes(kGreen, 5000));
  const XWindowId window = mainWindowOf(kMainTitle);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitFor([&] { return !screen().viewable(window); }, 3000));
  ASSERT_NE(screen().userWindow(), 0u);
  host.activate(item);
  EXPECT_TRUE(waitFor([&] { return screen().viewable(window); }, 5000));
  EXPECT_TRUE(waitFor([&] { return screen().activeWindow() == window; }, 3000))
      << "the window came back without the focus";
}

// A host that draws no menus of items (swaybar) passes the right click on (ContextMenu): the
// program opens its own menu there, and its items work.
TEST_P(StatusNotifierTest, AHostThatDrawsNoMenusGetsTheProgramsOwn) {
  threePictures();
  save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
  startOnTheBus();
  const QString item = icon();
  ASSERT_FALSE(item.isEmpty()) << "no icon on the bus";
  ASSERT_TRUE(rootBecomes(kGreen, 5000));
  host.contextMenu(item);
  waitFor([] { return false; }, 700);  // the menu maps and takes the keyboard
  keys({"Down", "Return"});            // Next Picture
  EXPECT_TRUE(rootBecomes(kBlue, 3000)) << "no menu, or Next Picture did not come";
  host.contextMenu(item);
  waitFor([] { return false; }, 700);
  keys({"Up", "Return"});  // Exit
  EXPECT_EQ(program->waitForExit(10000), 0);
}

// The host reads the menu over D-Bus (dbusmenu) and draws it itself; a right click that it
// passes on instead (ContextMenu) is no click.
TEST_P(StatusNotifierTest, TheMenuGoesOverTheBusAndItsItemsWork) {
  threePictures();
  save("Murivane.ini", "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
  startOnTheBus();
  const QString item = icon();
  ASSERT_FALSE(item.isEmpty()) << "no icon on the bus";
  ASSERT_TRUE(rootBecomes(kGreen, 5000));
  const XWindowId window = mainWindowOf(kMainTitle);
  ASSERT_TRUE(waitFor([&] { return !screen().viewable(window); }, 3000));
  host.contextMenu(item);
  waitFor([] { return false; }, 1000);
  EXPECT_FALSE(screen().viewable(window)) << "the right click stopped the rotation";
  keys({"Escape"});  // the program's own menu, which the host asked for

  std::vector<std::pair<QString, bool>> shape;
  for (const auto& entry : host.menu(item)) shape.emplace_back(entry.label, entry.enabled);
  EXPECT_EQ(shape, (std::vector<std::pair<QString, bool>>{{"Next Picture", true},
                                                          {"Previous Picture", false},
                                                          {"Show Window", true},
                                                          {"Fit", true},
                                                          {"Start at Login", true},
                                                          {"", true},
                                                          {"Exit", true}}));
  const auto entries = host.menu(item);
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_TRUE(entries[3].submenu);
  EXPECT_EQ(entries[4].toggleType, "checkmark");
  const auto fits = host.menu(item, entries[3].id);
  ASSERT_EQ(fits.size(), 6u);
  EXPECT_EQ(fits[0].label, "As the Desktop Has It");
  EXPECT_EQ(fits[0].toggleType, "radio");
  EXPECT_EQ(fits[0].toggleState, 1);

  ASSERT_TRUE(host.clickMenuEntry(item, "Next Picture"));
  EXPECT_TRUE(rootBecomes(kBlue, 3000)) << "Next Picture did not come at once";
  EXPECT_TRUE(waitFor([&] { return host.menu(item).at(1).enabled; }, 3000))
      << "Previous Picture stayed disabled";
  ASSERT_TRUE(host.clickMenuEntry(item, "Previous Picture"));
  EXPECT_TRUE(rootBecomes(kGreen, 3000));
  ASSERT_TRUE(host.clickMenuEntry(item, "Exit"));
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.ini"), "[General]\r\nInterval=30\r\nRandom=0\r\nAuto=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StatusNotifierTest,
                         ::testing::Values(WindowManager::Openbox),
                         [](const auto& info) { return nameOf(info.param); });

// A report raised while the window is hidden (a tick's broken JPEG), on an XEmbed tray: each
// way back to the window shows it with the report over it, kept there as its dialog and holding
// the focus; answered, the focus goes back to the window.
enum class WayBack { TrayClick, ShowWindowFromTheMenu, SecondStart };

class ReportOverTheWindowTest : public ProgramUnderWindowManagerTest,
                                public ::testing::WithParamInterface<WayBack> {};

TEST_P(ReportOverTheWindowTest, TheWayBackShowsTheWindowUnderTheReport) {
  useOwnDesktop({.trayHost = true, .windowManager = WindowManager::Openbox});
  bmp("a-first.bmp", kWhite);
  bmp("b-green.bmp", kGreen);
  save("c-broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 this is no JPEG", 21));
  autoStart({"a-first.bmp", "b-green.bmp", "c-broken.jpg"});
  start();
  const XWindowId icon = trayIcon();
  ASSERT_NE(icon, 0u);
  ASSERT_TRUE(rootBecomes(kGreen, 3000));
  XWindowId report = 0;
  ASSERT_TRUE(waitFor([&] { return (report = screen().findWindow(kReportTitle)) != 0; }, 10000))
      << "no report for the broken JPEG";
  ASSERT_EQ(screen().findWindow(kMainTitle), 0u);
  switch (GetParam()) {
    case WayBack::TrayClick:
      screen().click(icon, 1);
      break;
    case WayBack::ShowWindowFromTheMenu: {
      // The keys wait for the menu: before it maps they would go to the report.
      auto shownWindows = [&] {
        const auto found = outputOf({"xdotool", "search", "--onlyvisible", "--class", "murivane"},
                                    {{"DISPLAY", screen().display()}});
        return found ? std::count(found->begin(), found->end(), '\n') : 0;
      };
      const auto before = shownWindows();
      screen().click(icon, 3);
      ASSERT_TRUE(waitFor([&] { return shownWindows() > before; }, 5000)) << "no menu";
      waitFor([] { return false; }, 300);  // and takes the keyboard
      // Show Window (the keys pass over the disabled Previous Picture).
      runToEnd({"xdotool", "key", "--delay", "100", "Down", "Down", "Return"},
               {{"DISPLAY", screen().display()}});
      break;
    }
    case WayBack::SecondStart: {
      ChildProcess second({MURIVANE_PROGRAM, picturePath("")},
                          {.environment = programEnvironment(), .folder = path("home")});
      EXPECT_EQ(second.waitForExit(10000), 0);
      break;
    }
  }
  const XWindowId window = mainWindowOf(kMainTitle);
  ASSERT_NE(window, 0u) << "the window did not come back";
  EXPECT_TRUE(waitFor([&] { return screen().viewable(window); }, 3000));
  EXPECT_TRUE(waitFor(
      [&] {
        return screen().items(report, "WM_TRANSIENT_FOR") ==
               std::vector<long>{static_cast<long>(window)};
      },
      3000))
      << "the report is not kept over the window";
  EXPECT_TRUE(waitFor([&] { return screen().activeWindow() == report; }, 3000))
      << "the report does not have the focus";
  waitFor([] { return false; }, 1000);
  EXPECT_EQ(screen().activeWindow(), report) << "the window took the focus from the report";

  screen().key(report, "Return");
  ASSERT_TRUE(waitFor([&] { return screen().findWindow(kReportTitle) == 0; }, 3000));
  EXPECT_TRUE(waitFor([&] { return screen().activeWindow() == window; }, 3000))
      << "the focus did not go back to the window";
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReportOverTheWindowTest,
                         ::testing::Values(WayBack::TrayClick, WayBack::ShowWindowFromTheMenu,
                                           WayBack::SecondStart),
                         [](const auto& info) {
                           switch (info.param) {
                             case WayBack::TrayClick:
                               return "TrayClick";
                             case WayBack::ShowWindowFromTheMenu:
                               return "ShowWindowFromTheMenu";
                             case WayBack::SecondStart:
                               break;
                           }
                           return "SecondStart";
                         });

// A second start while the start-up asks whether to update the list: the question comes to the
// front with the focus, no window comes before its time, and the start-up goes on once it is
// answered.
TEST_F(ProgramUnderWindowManagerTest, SecondStartDuringTheStartUpQuestionBringsItForward) {
  useOwnDesktop({.trayHost = true, .windowManager = WindowManager::Openbox});
  bmp("a-red.bmp", kRed);
  bmp("b-green.bmp", kGreen);
  bmp("c-blue.bmp", kBlue);
  save("Murivane.Dat", "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\n");
  start();
  XWindowId question = 0;
  ASSERT_TRUE(waitFor([&] { return (question = screen().findWindow("Confirm")) != 0; }, 10000))
      << "no question at start-up";
  // Another window takes the focus meanwhile.
  ChildProcess other({"xmessage", "-title", "other", "another program"},
                     {.environment = {{"DISPLAY", screen().display()}}});
  XWindowId otherWindow = 0;
  ASSERT_TRUE(waitFor([&] { return (otherWindow = screen().findWindow("other")) != 0; }, 10000));
  screen().activate(otherWindow);
  ASSERT_TRUE(waitFor([&] { return screen().activeWindow() == otherWindow; }, 3000));

  ChildProcess second({MURIVANE_PROGRAM, picturePath("")},
                      {.environment = programEnvironment(), .folder = path("home")});
  EXPECT_EQ(second.waitForExit(10000), 0);
  EXPECT_TRUE(waitFor([&] { return screen().activeWindow() == question; }, 3000))
      << "the question did not come forward";
  ASSERT_TRUE(screen().windowManagerCaughtUp());
  EXPECT_EQ(screen().findWindow(kMainTitle), 0u) << "the window came before the answer";

  screen().key(question, "Return");
  const XWindowId window = mainWindowOf(kMainTitle);
  ASSERT_NE(window, 0u) << "the start-up did not go on";
  clickExit(window);
  EXPECT_EQ(program->waitForExit(10000), 0);
  EXPECT_EQ(read("Murivane.Dat"),
            "a-red.bmp\r\nTrue\r\nb-green.bmp\r\nTrue\r\nc-blue.bmp\r\nTrue\r\n");
}

}  // namespace
}  // namespace murivane::qt::testing
