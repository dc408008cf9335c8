/*
 * Drives the Qt platform layer mostly through its toolkit-neutral interface and checks the outcome
 * on the Qt widgets beneath. Tests set callbacks first, then start a blocking call or process
 * events until a condition holds, because activations, clicks and timer ticks may arrive through
 * the event loop. Work that must happen inside a blocking call is queued beforehand or from the
 * activation callback. The tray tests need a platform without a notification area, where the main
 * window stands in for the icon.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>
#include <csignal>

#include "app/main_window_design.h"
#include "platform/qt/design_look.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_tray_icon.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tests/qt_test_support.h"
#include "ui/timer.h"

namespace murivane::qt {
namespace {

using testing::NoWallpaper;

using testing::processUntil;

WindowDesign designOf(const char* caption, WindowStyle style) {
  WindowDesign design;
  design.caption = caption;
  design.clientSize = {233, 114};
  design.style = style;
  return design;
}

// Member order matters: the windows come from the platform, so it is built first and destroyed
// last, and the widget references are bound once both windows exist.
class WindowTest : public ::testing::Test {
 protected:
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  std::unique_ptr<Window> main = platform.createWindow(designOf("Main", WindowStyle::Main));
  std::unique_ptr<Window> dialog = platform.createWindow(designOf("About", WindowStyle::Dialog));
  // Casting to a reference throws if the platform hands out another window type, so a mismatch
  // fails the test before its body runs.
  QWidget& mainWidget = dynamic_cast<QtWindow&>(*main).widget();
  QWidget& dialogWidget = dynamic_cast<QtWindow&>(*dialog).widget();
};

TEST_F(WindowTest, RunActivatesOnceAndEndsWhenTheMainWindowCloses) {
  int activations = 0, closes = 0;
  main->onActivate = [&] {
    ++activations;
    main->hide();
    main->show();  // showing again is no new activation
    // The zero-length timer puts the close off until the handler has returned to the event loop,
    // so it is run's loop that has to end.
    QTimer::singleShot(0, [&] { main->close(); });
  };
  main->onClose = [&] { ++closes; };
  EXPECT_FALSE(main->visible());
  platform.run(*main);
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(main->visible());
}

TEST_F(WindowTest, CloseBoxOfTheMainWindowRunsTheSameClose) {
  int closes = 0;
  // Closing the widget goes through Qt's close event, as the title bar's box does, while the
  // previous test closes through the Window interface. Both must reach onClose once.
  main->onActivate = [&] { QTimer::singleShot(0, [&] { mainWidget.close(); }); };
  main->onClose = [&] { ++closes; };
  platform.run(*main);
  EXPECT_EQ(closes, 1);
}

TEST_F(WindowTest, ShowCentresOnFirstShowAndHideHides) {
  main->show();
  EXPECT_TRUE(main->visible());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // One pixel of slack, because halving an odd width rounds in whole-pixel coordinates.
  EXPECT_LE(std::abs(mainWidget.frameGeometry().center().x() - screen.center().x()), 1);
  main->hide();
  EXPECT_FALSE(main->visible());
}

TEST_F(WindowTest, ModalShowingActivatesEachTimeAndEndsOnClose) {
  int activations = 0;
  dialog->onActivate = [&] {
    ++activations;
    EXPECT_TRUE(dialogWidget.isModal());
    // showModal blocks until the window closes, so the close has to be queued from inside the
    // showing.
    QTimer::singleShot(0, [&] { dialog->close(); });
  };
  dialog->showModal();
  // The second showing of the same window must activate again, unlike the main window, where hide
  // and show within one run count as a single activation.
  dialog->showModal();
  EXPECT_EQ(activations, 2);
  EXPECT_FALSE(dialog->visible());
}

TEST_F(WindowTest, ActivationMayHidePlaceAndShowTheModalWindowAgain) {
  bool shownDuringTheShowing = false;
  dialog->onActivate = [&] {
    dialog->hide();
    dialog->setOuterBounds({10, 20, 104, 107});
    dialog->show();
    // The delay leaves time for a showing wrongly ended by the hide to return. In that case the
    // flag would still be false when it is checked.
    QTimer::singleShot(50, [&] {
      shownDuringTheShowing = dialog->visible() && dialogWidget.isVisible();
      dialog->close();
    });
  };
  dialog->showModal();
  EXPECT_TRUE(shownDuringTheShowing);
}

TEST_F(WindowTest, ModalWindowClosedDuringItsActivationReturnsAtOnce) {
  // The close comes straight from the handler with no timer, so showModal must notice that the
  // window is already closed and not go on waiting for a close that has happened.
  dialog->onActivate = [&] { dialog->close(); };
  dialog->showModal();
  EXPECT_FALSE(dialog->visible());
}

TEST_F(WindowTest, CloseBoxOfAModalWindowEndsItsShowing) {
  int closes = 0;
  dialog->onClose = [&] { ++closes; };
  dialog->onActivate = [&] { QTimer::singleShot(0, [&] { dialogWidget.close(); }); };
  dialog->showModal();
  EXPECT_FALSE(dialog->visible());
  EXPECT_EQ(closes, 0);  // only the main window's close runs onClose
}

TEST_F(WindowTest, OuterBoundsPlaceTheWindow) {
  // The four numbers are left, top, width and height. Read as right and bottom edges, 104 and 107
  // would give a size of 94 by 87, which the checks below would reject. They also replace the 233
  // by 114 of the design.
  dialog->setOuterBounds({10, 20, 104, 107});
  dialog->show();
  processUntil([&] { return dialogWidget.isVisible(); });
  const Rect bounds = dialog->outerBounds();
  EXPECT_EQ(bounds.left, 10);
  EXPECT_EQ(bounds.top, 20);
  EXPECT_EQ(bounds.width, 104);
  EXPECT_EQ(bounds.height, 107);
  dialog->setCaption("");
  EXPECT_TRUE(dialogWidget.windowTitle().isEmpty());
}

TEST_F(WindowTest, DoubleClickOnTheWindowIsReported) {
  int doubleClicks = 0;
  dialog->onDoubleClick = [&] { ++doubleClicks; };
  dialog->show();
  QTest::mouseDClick(&dialogWidget, Qt::LeftButton);
  EXPECT_EQ(doubleClicks, 1);
}

// The offscreen platform has no notification area, like a desktop without a tray.
TEST_F(WindowTest, WithoutATrayTheMainWindowMinimisesAndRestoringClicksTheIcon) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  platform.setApplicationTitle("Murivane V1");
  auto tray = platform.createTrayIcon();
  int clicks = 0;
  // Plays the program's part on a tray click: take the icon away, then bring the window back.
  tray->onClick = [&] {
    ++clicks;
    tray->setVisible(false);
    main->show();
  };
  main->show();
  tray->setVisible(true);
  // With the icon wanted, hide minimises the window instead, yet visible() must still answer
  // false. The title passes from the application title to the tooltip, and returns to the caption
  // "Main" on restoring.
  main->hide();
  EXPECT_TRUE(mainWidget.isMinimized());
  EXPECT_FALSE(main->visible());
  EXPECT_EQ(mainWidget.windowTitle(), "Murivane V1");
  tray->setTooltip("beach.jpg");
  EXPECT_EQ(mainWidget.windowTitle(), "beach.jpg");

  mainWidget.setWindowState(Qt::WindowNoState);  // the user restores it from the taskbar
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(main->visible());
  EXPECT_EQ(mainWidget.windowTitle(), "Main");

  tray->setVisible(false);
  main->hide();  // no icon wanted: an ordinary hide
  EXPECT_FALSE(mainWidget.isVisible());
}

// The stand-in's menu is the tray icon's: a right click on the window or on a control
// without a menu of its own opens it, and its items report as on a tray. (The menu key is the
// window system's to turn into a menu request: the X tier presses it.)
TEST(StandInMenuTest, WithoutATrayTheMainWindowsContextMenuIsTheIconsMenu) {
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  auto main = platform.createWindow(mainWindowDesign());
  auto& window = dynamic_cast<QtWindow&>(*main);
  auto tray = platform.createTrayIcon();
  std::vector<int> chosen;
  tray->onMenuChoice = [&](int id) { chosen.push_back(id); };
  using Kind = MenuItem::Kind;
  // The ids differ from the positions, so a choice reported by index would show up: "Fill" is item
  // 0 of its submenu but has id 7.
  tray->setMenu({{.text = "Next Picture", .id = 1, .enabled = false},
                 {.kind = Kind::Submenu,
                  .text = "Fit",
                  .items = {{.kind = Kind::Radio, .text = "Fill", .id = 7}}},
                 {.kind = Kind::Check, .text = "Start at Login", .id = 4}});
  main->show();
  // The native window handle used for the clicks exists only once the widget has been shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.widget()));

  // Through the window, as the window system delivers them, to the control under the point:
  // between the controls, on the picture list, on the Start button.
  QWindow* handle = window.widget().windowHandle();
  for (const QPoint at : {QPoint(148, 110), QPoint(30, 20), QPoint(170, 14)}) {
    QTest::mouseClick(handle, Qt::RightButton, {}, at);
    QWidget* popup = nullptr;
    // The condition also stores the popup it finds; a null pointer means keep waiting.
    ASSERT_TRUE(processUntil([&] { return (popup = QApplication::activePopupWidget()); }));
    std::vector<std::pair<QString, bool>> items;
    for (const QAction* action : popup->actions())
      items.emplace_back(action->text(), action->isEnabled());
    EXPECT_EQ(items, (std::vector<std::pair<QString, bool>>{
                         {"Next Picture", false}, {"Fit", true}, {"Start at Login", true}}))
        << at.x() << "," << at.y();
    // Close this menu before the next click, or the wait above could find the old popup again.
    popup->close();
  }
  EXPECT_TRUE(chosen.empty());

  QTest::mouseClick(handle, Qt::RightButton, {}, {148, 110});
  QMenu* menu = nullptr;
  ASSERT_TRUE(processUntil(
      [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  // Item 1 is the "Fit" submenu and its item 0 is "Fill", so triggering it must report id 7.
  menu->actions()[1]->menu()->actions()[0]->trigger();
  menu->close();
  ASSERT_TRUE(processUntil([&] { return !chosen.empty(); }));
  EXPECT_EQ(chosen, std::vector<int>{7});
}

// Without a notification area on D-Bus, Qt shows the tray icon's tooltip itself.
TEST_F(WindowTest, TrayIconCarriesItsTooltipAsPlainText) {
  auto tray = platform.createTrayIcon();
  auto& icon = dynamic_cast<QtTrayIcon&>(*tray);
  tray->setTooltip("a_red.bmp");
  EXPECT_EQ(icon.toolTip(), "a_red.bmp");
  // A file name that looks like markup must arrive escaped, or Qt would render it as an image tag
  // and not show the name.
  tray->setTooltip("<img src=x>.jpg");
  EXPECT_TRUE(icon.toolTip().contains("&lt;img src=x&gt;.jpg"));
}

// Wayland reports no minimised state: a desktop brings the stand-in back by activating it.
TEST_F(WindowTest, WithoutATrayActivatingTheMinimisedWindowClicksTheIcon) {
  auto tray = platform.createTrayIcon();
  int clicks = 0;
  tray->onClick = [&] { ++clicks; };
  main->show();
  dialog->show();  // the active window meanwhile
  dialogWidget.activateWindow();
  processUntil([&] { return dialogWidget.isActiveWindow(); });
  tray->setVisible(true);
  main->hide();
  // Minimising must not itself count as a click; only the activation that follows may.
  EXPECT_EQ(clicks, 0);
  mainWidget.activateWindow();
  EXPECT_TRUE(processUntil([&] { return clicks == 1; }));
  EXPECT_TRUE(main->visible());
}

// The viewer's hint: as plain text, so that Qt keeps its spaces and its one line.
TEST(DesignLookTest, HintsShowTheirCharactersOnOneLine) {
  // The run of three spaces matters: rich text would collapse it to one, so a name without markup
  // has to stay plain.
  const QString hint = plainToolTip("Image Viewer - a b.bmp   640 X 480");
  EXPECT_EQ(hint, "Image Viewer - a b.bmp   640 X 480");
  EXPECT_FALSE(Qt::mightBeRichText(hint));
  // A name Qt would take for markup shows its characters, spaces kept, unwrapped.
  const QString marked = plainToolTip("Image Viewer - <b>x</b>.bmp   1 X 1");
  ASSERT_TRUE(Qt::mightBeRichText(marked));
  QTextDocument document;
  // Rendering the markup and reading it back as plain text proves that the escaping loses nothing,
  // the three spaces included.
  document.setHtml(marked);
  EXPECT_EQ(document.toPlainText(), "Image Viewer - <b>x</b>.bmp   1 X 1");
  EXPECT_TRUE(marked.contains("white-space:pre"));
}

TEST(DesignLookTest, ACharacterCutByTheTooltipLimitIsLeftOut) {
  struct Case {
    std::string_view text, shown;
  };
  // In UTF-8 the lead byte C3 announces two bytes, E2 three and F0 four. A tail with fewer is
  // dropped whole, so "ab" plus E2 82 becomes "ab", while the complete C3 A9 stays. A lone
  // continuation byte such as A9 has no lead to judge by and is kept.
  for (Case c :
       {Case{"abc\xC3", "abc"}, Case{"abc\xC3\xA9", "abc\xC3\xA9"}, Case{"ab\xE2\x82", "ab"},
        Case{"a\xF0\x9F\x98", "a"}, Case{"", ""}, Case{"\xA9", "\xA9"}})
    EXPECT_EQ(withoutCutCharacter(c.text), c.shown) << c.text;
}

TEST(QtPlatformTest, ASessionEndDuringAStartUpQuestionEndsTheProgram) {
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  int ends = 0;
  platform.onSessionEnd = [&] { ++ends; };
  auto main = platform.createWindow(designOf("Main", WindowStyle::Main));
  // Raised while the message box is waiting, before run has started the main loop. The box must
  // answer Cancel, and the later run must still return by itself.
  QTimer::singleShot(50, [] { std::raise(SIGTERM); });
  const MessageResult answer = platform.showMessageBox(
      {"Confirm", "Update?", MessageIcon::Question, MessageButtons::OkCancel});
  EXPECT_EQ(answer, MessageResult::Cancel);
  EXPECT_EQ(ends, 1);
  bool stranded = false;
  // If run fails to end, this guard quits the loop after three seconds and records it, so the test
  // fails and does not hang.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    stranded = true;
    QCoreApplication::exit(1);
  });
  guard.start(3000);
  platform.run(*main);
  EXPECT_FALSE(stranded);
  // Still one: run must not report the same session end a second time.
  EXPECT_EQ(ends, 1);
  // Leaving a loop outside the application's own marks every later loop as ending; the
  // application's loop, run once, clears that for the next tests.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QApplication::exec();
}

TEST(QtPlatformTest, TimersTickThroughTheEventLoop) {
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  auto timer = createTimer(platform);
  int ticks = 0;
  timer->onTick = [&] { ++ticks; };
  timer->setInterval(10);
  timer->setEnabled(true);
  EXPECT_TRUE(processUntil([&] { return ticks >= 3; }, 1000));
  timer->setEnabled(false);
  // Taken after disabling, since more than three ticks may have come by then.
  const int stopped = ticks;
  // A condition that is never true keeps events running up to the limit, giving a timer that is
  // still active the chance to tick.
  processUntil([] { return false; }, 50);
  EXPECT_EQ(ticks, stopped);
}

TEST(QtPlatformTest, RandomDrawsStayInRangeAndRepeatForASeed) {
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  platform.seedRandom(42);
  std::vector<int> first;
  for (int i = 0; i < 50; ++i) first.push_back(platform.random(4));
  // Seeding again with the same value must restart the sequence, so the 50 draws match one by one.
  // A bound of 4 yields 0 to 3, and a bound of 1 can yield only 0.
  platform.seedRandom(42);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(platform.random(4), first[i]);
    EXPECT_GE(first[i], 0);
    EXPECT_LT(first[i], 4);
  }
  EXPECT_EQ(platform.random(1), 0);
  EXPECT_GT(platform.screenSize().width, 0);
  EXPECT_GT(platform.displayBitsPerPixel(), 8);
  // A day has 24 * 60 * 60 * 1000 = 86,400,000 milliseconds, so the largest valid value is
  // 86,399,999.
  EXPECT_LT(platform.millisecondsSinceMidnight(), 86'400'000u);
}

}  // namespace
}  // namespace murivane::qt
