/*
 * Checks how platform-neutral designs and requests become Win32 values: window styles, class
 * names, label rectangles and message box flags. The tests call the mapping functions directly and
 * compare what they return, so no window or message box is opened. Expected numbers are written
 * out by hand.
 */
#include <gtest/gtest.h>

#include "about/about_window_design.h"
#include "app/main_window_design.h"
#include "platform/win32/label_control.h"
#include "platform/win32/message_box.h"
#include "platform/win32/window_styles.h"
#include "viewer/viewer_window_design.h"

// RECT has no comparison of its own. This and PrintTo stand in the global namespace, where RECT is
// declared, because GoogleTest's templates find them there through the argument's type.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace murivane::win32 {
namespace {

TEST(WindowStyles, EachBorderStyleHasItsCaptionBoxesAndNoSizingFrame) {
  const WindowStyles main = stylesFor(WindowStyle::Main);
  const WindowStyles tool = stylesFor(WindowStyle::Tool);
  const WindowStyles dialog = stylesFor(WindowStyle::Dialog);
  for (const auto& [name, styles] :
       {std::pair{"main", main}, std::pair{"tool", tool}, std::pair{"dialog", dialog}}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(styles.style & WS_SYSMENU);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME; a plain truth test would pass
    // with only one of them set.
    EXPECT_EQ(styles.style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_FALSE(styles.style & WS_THICKFRAME);
  }
  EXPECT_FALSE(main.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_FALSE(main.exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(tool.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_TRUE(tool.exStyle & WS_EX_TOOLWINDOW);
  EXPECT_EQ(dialog.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
            static_cast<DWORD>(WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
}

TEST(WindowStyles, ClassNamesFollowTheDesigns) {
  EXPECT_EQ(windowClassName(mainWindowDesign()), "MurivaneForm1");
  EXPECT_EQ(windowClassName(aboutWindowDesign()), "MurivaneForm2");
  EXPECT_EQ(windowClassName(viewerWindowDesign()), "MurivaneForm3");
}

// A left-aligned label grows from its left edge: 168 + 24 = 192 and 88 + 13 = 101.
TEST(LabelBounds, TakeTheTextSizeKeepingTheDesignedEdge) {
  ControlDesign left{.kind = ControlKind::Label, .bounds = {168, 88, 0, 0}};
  EXPECT_EQ(fittedLabelBounds(left, {24, 13}), (RECT{168, 88, 192, 101}));
  // Right-aligned: the right edge stays where it was designed as the text grows.
  ControlDesign right{
      .kind = ControlKind::Label, .bounds = {172, 196, 14, 16}, .align = TextAlign::Right};
  EXPECT_EQ(fittedLabelBounds(right, {14, 16}), (RECT{172, 196, 186, 212}));
  // The designed right edge is 172 + 14 = 186, so a text 35 wide starts at 186 - 35 = 151.
  EXPECT_EQ(fittedLabelBounds(right, {35, 16}), (RECT{151, 196, 186, 212}));
}

// Each group of flags is cut out with its mask, since MB_OK and MB_DEFBUTTON1 are zero and cannot
// be tested as bits.
TEST(MessageBoxFlags, ButtonsAndIconsAsRequested) {
  const UINT error = messageBoxFlags({"Murivane V1", "x", MessageIcon::Error, MessageButtons::Ok});
  EXPECT_EQ(error & MB_TYPEMASK, static_cast<UINT>(MB_OK));
  EXPECT_EQ(error & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  const UINT question =
      messageBoxFlags({"Confirm", "x", MessageIcon::Question, MessageButtons::OkCancel});
  EXPECT_EQ(question & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
  EXPECT_EQ(question & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
  EXPECT_EQ(question & MB_DEFMASK, static_cast<UINT>(MB_DEFBUTTON1));
  // A request that names no icon leaves the icon bits empty.
  EXPECT_EQ(messageBoxFlags({"Murivane V1", "x"}) & MB_ICONMASK, 0u);
}

}  // namespace
}  // namespace murivane::win32
