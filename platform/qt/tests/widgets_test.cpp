/*
 * Checks the Qt backend's windows and controls by building them from a design and then driving the
 * resulting widgets with synthetic mouse and key events. The sample design feeds the base fixture,
 * which makes a fresh window for each test; the check list and arrow fixtures add recorders to the
 * callbacks and show the window. Tests reach a control from two sides: through the
 * platform-neutral interface the program's logic uses, and through the underlying QWidget, where
 * geometry, fonts and input are visible. The check list tests change the source's lines first and
 * notify the view afterwards, since the view reads the source in place.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <vector>

#include "platform/common/arrow_repeat.h"
#include "platform/qt/picture_widget.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/tests/qt_test_support.h"
#include "platform/qt/up_down_widget.h"

namespace murivane::qt {
namespace {

using testing::NoWallpaper;

using testing::processUntil;

// A small window with one control of each kind, laid out like the main window.
WindowDesign sampleDesign() {
  WindowDesign design;
  design.name = "Sample";
  design.caption = "Sample";
  design.clientSize = {207, 220};
  design.font = {"System", 13};
  // The tests repeat these bounds, captions and fonts as literals, so a change here needs the same
  // change there. The 0 x 0 size of "Left" leaves its extent to its text, and the 24-pixel height
  // of "Arrows" puts y = 4 and y = 20 on different halves.
  design.controls = {
      {.kind = ControlKind::Label,
       .name = "Left",
       .bounds = {168, 88, 0, 0},
       .caption = "Auto",
       .font = {"Arial", 11}},
      {.kind = ControlKind::Label,
       .name = "Number",
       .bounds = {172, 196, 14, 16},
       .caption = "30",
       .font = {"Arial", 13},
       .align = TextAlign::Right},
      {.kind = ControlKind::FlatButton,
       .name = "Start",
       .bounds = {152, 4, 53, 21},
       .caption = "Start",
       .font = {"Arial", 13, true, false, makeColor(0, 128, 0)}},
      {.kind = ControlKind::CheckBox,
       .name = "Option",
       .bounds = {172, 108, 16, 17},
       .tabOrder = 0},
      {.kind = ControlKind::UpDown,
       .name = "Arrows",
       .bounds = {188, 192, 16, 24},
       .showHint = true},
      {.kind = ControlKind::CheckList,
       .name = "List",
       .bounds = {4, 4, 141, 212},
       .font = {"Times New Roman", 13},
       .tabOrder = 1,
       .itemHeight = 16},
      {.kind = ControlKind::Picture, .name = "Image", .bounds = {1, 1, 96, 80}, .visible = false},
  };
  return design;
}

class WidgetTest : public ::testing::Test {
 protected:
  // Declaration order matters: the window is made by the platform and the reference below is bound
  // to the window, so each needs the one above it to exist first. Destruction runs the other way,
  // window before platform.
  QtPlatform platform{std::make_unique<NoWallpaper>()};
  std::unique_ptr<Window> window = platform.createWindow(sampleDesign());
  // The cast to a reference throws std::bad_cast if the platform hands out another kind of window,
  // so a test stops there instead of using a wrong pointer.
  QtWindow& qtWindow = dynamic_cast<QtWindow&>(*window);
  QWidget* widget(const char* name) { return qtWindow.controlWidget(name); }
};

TEST_F(WidgetTest, ControlsSitWhereTheDesignPutsThem) {
  EXPECT_EQ(qtWindow.widget().size(), QSize(207, 220));
  EXPECT_EQ(widget("Start")->geometry(), QRect(152, 4, 53, 21));
  EXPECT_EQ(widget("Option")->geometry(), QRect(172, 108, 16, 17));
  EXPECT_EQ(widget("Arrows")->geometry(), QRect(188, 192, 16, 24));
  // The list keeps whole lines of 16 only, within its designed 141 x 212.
  const QWidget* list = widget("List");
  EXPECT_EQ(list->geometry().topLeft(), QPoint(4, 4));
  EXPECT_EQ(list->width(), 141);
  EXPECT_LE(list->height(), 212);
  // Together with the limit above this means that no further whole line would fit: a height of 196
  // or less would leave room for another 16 pixels within 212.
  EXPECT_GT(list->height(), 212 - 16);
  EXPECT_EQ(list->contentsRect().height() % 16, 0);
  EXPECT_EQ(widget("Image")->geometry(), QRect(1, 1, 96, 80));
  // This fixture does not show the window, so isVisible() would be false for every control.
  // isVisibleTo() asks instead whether the picture would appear once the window did.
  EXPECT_FALSE(widget("Image")->isVisibleTo(&qtWindow.widget()));
  // Labels size themselves to their text from their top-left corner.
  EXPECT_EQ(widget("Left")->pos(), QPoint(168, 88));
  EXPECT_GT(widget("Left")->width(), 0);
}

TEST_F(WidgetTest, RightAlignedLabelGrowsToTheLeft) {
  Label& number = window->label("Number");
  // The edge is read from the widget before the caption changes, so the comparison holds whatever
  // width the font gave to "30".
  const int right = widget("Number")->geometry().right();
  number.setCaption("32400");
  EXPECT_EQ(number.caption(), "32400");
  EXPECT_EQ(widget("Number")->geometry().right(), right);
  EXPECT_LT(widget("Number")->x(), 172);
}

TEST_F(WidgetTest, FontsAndColoursFollowTheDesign) {
  const QFont button = widget("Start")->font();
  // QFont::family() gives the family the font was asked for, not the one the system matched. The
  // names expected here are therefore set by the backend, which turns "Arial" into Liberation Sans
  // and "Times New Roman" into Liberation Serif.
  EXPECT_EQ(button.family(), "Liberation Sans");
  EXPECT_EQ(button.pixelSize(), 13);
  EXPECT_TRUE(button.bold());
  EXPECT_EQ(widget("Start")->palette().color(QPalette::ButtonText), QColor(0, 128, 0));
  EXPECT_EQ(widget("List")->font().family(), "Liberation Serif");
  EXPECT_EQ(widget("Left")->font().pixelSize(), 11);
  // "System" is the desktop's own sans at the designed height.
  EXPECT_EQ(qtWindow.widget().font().pixelSize(), 13);
}

TEST_F(WidgetTest, MainWindowHasNoMinimiseOrMaximiseBox) {
  const Qt::WindowFlags flags = qtWindow.widget().windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

TEST_F(WidgetTest, ControlsOfAnotherKindOrNameAreAProgrammingError) {
  // A name that exists with another kind fails in the same way as a name that does not exist:
  // "List" is a check list, so asking for it as a button throws.
  EXPECT_THROW(window->button("List"), std::logic_error);
  EXPECT_THROW(window->label("Missing"), std::logic_error);
  EXPECT_NO_THROW(window->checkList("List"));
}

TEST_F(WidgetTest, FlatButtonReportsClicks) {
  int clicks = 0;
  window->button("Start").onClick = [&] { ++clicks; };
  QTest::mouseClick(widget("Start"), Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, FocusedPushButtonIsPressedByEnterAndSpace) {
  WindowDesign design;
  design.clientSize = {233, 114};
  design.controls = {{.kind = ControlKind::PushButton,
                      .name = "OK",
                      .bounds = {84, 80, 75, 25},
                      .caption = "OK",
                      .font = {"Arial", 13, true},
                      .tabOrder = 0}};
  auto about = platform.createWindow(design);
  int clicks = 0;
  about->button("OK").onClick = [&] { ++clicks; };
  QWidget* ok = dynamic_cast<QtWindow&>(*about).controlWidget("OK");
  EXPECT_EQ(ok->geometry(), QRect(84, 80, 75, 25));
  // Each key must count exactly once, Return making 1 and Space 2. A button that fired on both the
  // press and the release would end at 4.
  QTest::keyClick(ok, Qt::Key_Return);
  QTest::keyClick(ok, Qt::Key_Space);
  EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTest, CheckBoxIsSetAndReadWithoutEvents) {
  CheckBox& option = window->checkBox("Option");
  EXPECT_FALSE(option.checked());
  option.setChecked(true);
  EXPECT_TRUE(option.checked());
  // The click flips the true set above to false, which shows that checked() follows the user's
  // clicks as well as setChecked().
  QTest::mouseClick(widget("Option"), Qt::LeftButton);
  EXPECT_FALSE(option.checked());
}

// The logic's side of a check list: lines it holds and hands out as the view asks.
struct ListedLines : CheckListSource {
  std::vector<CheckListLine> lines;
  // Mutable because lineText() is const yet has to count its calls; the test with a hundred
  // thousand lines puts a limit on this number.
  mutable int textReads = 0;
  int lineCount() const override { return static_cast<int>(lines.size()); }
  // The returned view refers to text held in lines, so it is good only until lines changes. An
  // index out of range throws from at().
  std::string_view lineText(int index) const override {
    ++textReads;
    return lines.at(static_cast<std::size_t>(index)).text;
  }
  bool lineChecked(int index) const override {
    return lines.at(static_cast<std::size_t>(index)).checked;
  }
};

class CheckListTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The name with markup in it must come through the model unaltered, and the mixed marks let a
    // test tell a mark read from the wrong line.
    source.lines = {{"apple.jpg", true}, {"<b>x</b>.bmp", false}, {"zebra.gif", true}};
    view.setSource(source);
    view.onToggleMark = [this](int line) { toggles.push_back(line); };
    view.onSetAllMarks = [this](bool on) { allMarks.push_back(on); };
    view.onDoubleClick = [this] { ++doubleClicks; };
    qtWindow.show();
  }
  QModelIndex line(int index) { return list->model()->index(index, 0); }
  Qt::CheckState mark(int index) {
    // An item without a check state gives an invalid QVariant, which value() turns into
    // Qt::Unchecked, so a missing mark reads as an unchecked one.
    return line(index).data(Qt::CheckStateRole).value<Qt::CheckState>();
  }
  QPoint boxOf(int index) {
    // The rectangle is in viewport coordinates, which is why the clicks go to list->viewport() and
    // not to the list. The box is taken to start 2 pixels from the line's left edge: with an
    // indicator 13 pixels wide the point lies at left + 2 + 6 = left + 8.
    QRect rect = list->visualRect(line(index));
    return QPoint(rect.left() + 2 + list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2,
                  rect.center().y());
  }
  QPoint textOf(int index) { return list->visualRect(line(index)).center(); }
  int count() { return list->model()->rowCount(); }

  ListedLines source;
  CheckListView& view = window->checkList("List");
  QListView* list = qobject_cast<QListView*>(widget("List"));
  std::vector<int> toggles;
  std::vector<bool> allMarks;
  int doubleClicks = 0;
};

TEST_F(CheckListTest, ShowsTheSourcesLinesWithTheirMarksAndNoSelection) {
  ASSERT_EQ(count(), 3);
  EXPECT_EQ(line(1).data().toString(), "<b>x</b>.bmp");
  EXPECT_EQ(mark(0), Qt::Checked);
  EXPECT_EQ(mark(1), Qt::Unchecked);
  EXPECT_EQ(view.selectedIndex(), -1);
  EXPECT_EQ(list->visualRect(line(1)).height(), 16);
}

TEST_F(CheckListTest, AnAppendedLineKeepsTheSelection) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(1));
  source.lines.push_back({"new.bmp", true});
  view.lineAppended();
  ASSERT_EQ(count(), 4);
  EXPECT_EQ(line(3).data().toString(), "new.bmp");
  EXPECT_EQ(view.selectedIndex(), 1);
}

TEST_F(CheckListTest, ClickOnABoxIsReportedButChangesNoMark) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, boxOf(1));
  EXPECT_EQ(toggles, std::vector<int>{1});
  // The view only asks for a change. The mark belongs to the source, and the view shows the new
  // state after lineChanged().
  EXPECT_EQ(mark(1), Qt::Unchecked);
  source.lines[1].checked = true;
  view.lineChanged(1);
  EXPECT_EQ(mark(1), Qt::Checked);
  EXPECT_THROW(view.lineChanged(5), std::logic_error);
}

TEST_F(CheckListTest, ClickOnTheTextSelectsWithoutAToggle) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(2));
  EXPECT_TRUE(toggles.empty());
  EXPECT_EQ(view.selectedIndex(), 2);
}

TEST_F(CheckListTest, KeysRequestMarkChanges) {
  QTest::keyClick(list, Qt::Key_Space);  // nothing selected yet
  EXPECT_TRUE(toggles.empty());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(0));
  QTest::keyClick(list, Qt::Key_Space);
  EXPECT_EQ(toggles, std::vector<int>{0});
  EXPECT_EQ(mark(0), Qt::Checked);
  QTest::keyClick(list, '+');
  QTest::keyClick(list, '-');
  EXPECT_EQ(allMarks, (std::vector<bool>{true, false}));
  EXPECT_EQ(mark(1), Qt::Unchecked);
  // The logic answers "-" by clearing every mark; the lines and the selection stay.
  for (CheckListLine& each : source.lines) each.checked = false;
  view.marksChanged();
  EXPECT_EQ(mark(0), Qt::Unchecked);
  EXPECT_EQ(mark(2), Qt::Unchecked);
  EXPECT_EQ(view.selectedIndex(), 0);
}

// Type-ahead, as on Windows: a letter typed after a pause selects the next line whose name
// begins with it, without regard to case, going round past the end.
TEST_F(CheckListTest, ALetterSelectsTheNextNameBeginningWithIt) {
  std::vector<int> selected;
  for (char typed : {'z', 'A', 'Z', 'q'}) {
    // The wait outlasts Qt's type-ahead interval, so each letter starts a new search; typed
    // faster, "z" and "A" would be taken together as the prefix "zA".
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClick(list, typed);
    selected.push_back(view.selectedIndex());
  }
  // From no selection "z" finds zebra.gif at 2, "A" goes round the end to apple.jpg at 0, "Z" goes
  // on to 2 again, and "q" matches nothing and leaves 2 selected.
  EXPECT_EQ(selected, (std::vector<int>{2, 0, 2, 2}));
  EXPECT_TRUE(toggles.empty());
}

TEST_F(CheckListTest, DoubleClickOnTheTextIsReported) {
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, textOf(2));
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(view.selectedIndex(), 2);
  EXPECT_TRUE(toggles.empty());
}

TEST_F(CheckListTest, ReplacingTheLinesClearsTheSelection) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, textOf(0));
  source.lines = {{"only.bmp", false}};
  view.linesReset();
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(view.selectedIndex(), -1);
}

TEST_F(CheckListTest, AHundredThousandLinesAreReadOnlyWhereTheyAreDrawn) {
  source.lines.clear();
  for (int i = 0; i < 100'000; ++i)
    source.lines.push_back({"p" + std::to_string(i) + ".jpg", true});
  view.linesReset();
  // repaint() draws at once, without waiting for the event loop, so the texts needed for drawing
  // have been read before the count is checked.
  list->viewport()->repaint();
  EXPECT_EQ(count(), 100'000);
  // The list is a few dozen lines high: reading far more texts would mean a copy per line.
  EXPECT_LT(source.textReads, 1'000);
  list->scrollToBottom();
  list->viewport()->repaint();
  // A point 4 pixels above the viewport's bottom falls within the last 16-pixel line; where there
  // is no line, indexAt() would give row -1.
  EXPECT_EQ(list->indexAt(QPoint(4, list->viewport()->height() - 4)).row(), 99'999);
}

// Records arrow events as one string in order of arrival, U and D for the directions and R for the
// release, so a single comparison checks both kind and order.
class UpDownTest : public WidgetTest {
 protected:
  void SetUp() override {
    arrows.onArrow = [this](ArrowDirection d) {
      events.push_back(d == ArrowDirection::Up ? 'U' : 'D');
    };
    arrows.onRelease = [this] { events.push_back('R'); };
    qtWindow.show();
  }
  UpDownArrows& arrows = window->upDown("Arrows");
  QWidget* target = widget("Arrows");
  std::string events;
};

TEST_F(UpDownTest, PressOnEitherHalfReportsItsDirectionThenTheRelease) {
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 4));
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(8, 4));
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 20));
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(8, 20));
  EXPECT_EQ(events, "URDR");
}

TEST_F(UpDownTest, HoldingRepeatsUntilTheRelease) {
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 4));
  // The press itself gives the first U, so four events need three repeats. The time limit allows
  // for the initial delay and ten intervals.
  EXPECT_TRUE(processUntil([&] { return events.size() >= 4; },
                           ArrowRepeat::kDelayMs + 10 * ArrowRepeat::kIntervalMs));
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(8, 4));
  const std::string held = events;
  // Everything before the last character must be U: for "UUUUR" the first 4 characters are
  // compared with "UUUU".
  EXPECT_EQ(held.substr(0, held.size() - 1), std::string(held.size() - 1, 'U'));
  EXPECT_EQ(held.back(), 'R');
  // The condition is never true, so this runs the event loop for the whole time and gives a repeat
  // still active the chance to show itself.
  processUntil([] { return false; }, 3 * ArrowRepeat::kIntervalMs);
  EXPECT_EQ(events, held);  // nothing after the release
}

// With the button down, the pointer off the arrow stops the repeat; back on it, it repeats again.
TEST_F(UpDownTest, TheRepeatStopsWhileThePointerIsOffTheHeldArrow) {
  const auto moveTo = [&](QPoint at) {
    // A move has no button of its own, hence NoButton, but lists the left one as still held;
    // without that it would be a plain hover and not part of the press.
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(target, &move);
  };
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 4));
  moveTo(QPoint(8, -30));
  // Longer than the delay and three intervals, so a repeat that went on, or that started afresh
  // with the move, would have added to the events.
  processUntil([] { return false; }, ArrowRepeat::kDelayMs + 3 * ArrowRepeat::kIntervalMs);
  moveTo(QPoint(8, 20));  // the other arrow is no better
  processUntil([] { return false; }, ArrowRepeat::kDelayMs + 3 * ArrowRepeat::kIntervalMs);
  EXPECT_EQ(events, "U");
  moveTo(QPoint(8, 4));
  EXPECT_TRUE(processUntil([&] { return events.size() >= 3; },
                           ArrowRepeat::kDelayMs + 10 * ArrowRepeat::kIntervalMs));
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(8, 4));
  EXPECT_EQ(events.substr(0, 3), "UUU");
  EXPECT_EQ(events.back(), 'R');
}

TEST_F(UpDownTest, AWindowHiddenDuringAPressEndsIt) {
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 4));
  // No mouse release is sent in this test before the hiding, so the R expected below must come
  // from the hiding itself. The press that follows shows that the control takes input again.
  qtWindow.hide();
  processUntil([] { return false; }, ArrowRepeat::kDelayMs + 2 * ArrowRepeat::kIntervalMs);
  EXPECT_EQ(events, "UR");
  qtWindow.show();
  QTest::mousePress(target, Qt::LeftButton, {}, QPoint(8, 20));
  QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(8, 20));
  EXPECT_EQ(events, "URDR");
}

TEST_F(UpDownTest, HintShowsAsPlainText) {
  arrows.setHint("1 Min's 30 Sec's");
  EXPECT_EQ(target->toolTip(), "1 Min's 30 Sec's");
  arrows.setHint("");
  EXPECT_TRUE(target->toolTip().isEmpty());
}

TEST_F(WidgetTest, PictureShowsTheBitmapWithItsKeyColourTransparent) {
  Bitmap bitmap(2, 1, 24);
  // Pixels of 24 bits are stored blue, green, red, so byte 0 is the left pixel's blue and bytes 3
  // to 5 are the right pixel.
  bitmap.row(0)[0] = 255;  // left pixel blue; right pixel stays black, the key
  Picture& picture = window->picture("Image");
  picture.setBitmap(bitmap, Rgb{0, 0, 0});
  const QImage& image = static_cast<PictureWidget&>(picture).image();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
  picture.setBounds({3, 4, 2, 1});
  EXPECT_EQ(picture.bounds(), (Rect{3, 4, 2, 1}));
  picture.setVisible(true);
  // True although this test does not show the window: visible() tells the control's own setting,
  // not whether it is on the screen.
  EXPECT_TRUE(picture.visible());
  int doubleClicks = 0;
  picture.onDoubleClick = [&] { ++doubleClicks; };
  QTest::mouseDClick(widget("Image"), Qt::LeftButton);
  EXPECT_EQ(doubleClicks, 1);
  picture.clear();
  EXPECT_TRUE(static_cast<PictureWidget&>(picture).image().isNull());
}

}  // namespace
}  // namespace murivane::qt
