// Murivane.exe on a display of more dots per inch than its designs': the main window is its
// design scaled by DPI / 96, text as much taller, nothing cut off.
#include <sstream>

#include "app/main_window_design.h"
#include "platform/win32/tests/wine_fixture.h"

namespace murivane::win32::testing {
namespace {

// The height of the interval's digits ("30", Arial of 13 pixels) at 96 DPI, in rows of ink.
constexpr int kDigitsAt96 = 9;

class DpiTest : public WineTest, public ::testing::WithParamInterface<int> {
 protected:
  DpiTest() { logPixels_ = GetParam(); }
  int scaled(int design) const { return (design * GetParam() + 48) / 96; }
  std::string bounds(const ControlDesign& c) const {
    const int left = scaled(c.bounds.left), top = scaled(c.bounds.top);
    return std::to_string(left) + " " + std::to_string(top) + " " +
           std::to_string(scaled(c.bounds.left + c.bounds.width) - left) + " " +
           std::to_string(scaled(c.bounds.top + c.bounds.height) - top);
  }
};

TEST_P(DpiTest, TheMainWindowIsItsDesignScaledWithNothingCutOff) {
  bmp("a.bmp", {128, 128, 128});
  startProgram();
  ASSERT_TRUE(waitFor([&] { return state(kMain) == "shown"; }, 10000));
  const WindowDesign design = mainWindowDesign();
  EXPECT_EQ(ask({"client", kMain, "0"}), std::to_string(scaled(design.clientSize.width)) + " " +
                                             std::to_string(scaled(design.clientSize.height)));
  for (const ControlDesign& c : design.controls) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(mainControl(c.name));
    std::istringstream shown(ask({"bounds", kMain, id}));
    int left = 0, top = 0, width = 0, height = 0;
    shown >> left >> top >> width >> height;
    // Inside the client area, whatever its kind.
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + width, scaled(design.clientSize.width));
    EXPECT_LE(top + height, scaled(design.clientSize.height));
    // Buttons and boxes exactly where the design puts them; labels take their text's size.
    if (c.kind == ControlKind::FlatButton || c.kind == ControlKind::CheckBox ||
        c.kind == ControlKind::UpDown) {
      EXPECT_EQ(ask({"bounds", kMain, id}), bounds(c));
    }
  }
  // The digits are taller by the scale, and wholly inside their label.
  const std::string label = std::to_string(mainControl(kIntervalLabel));
  // Drawn once the window has painted itself.
  std::string rows;
  EXPECT_TRUE(waitFor([&] { return (rows = ask({"ink", kMain, label})) != "none"; }, 5000));
  std::istringstream ink(rows);
  int first = -1, last = -1;
  ink >> first >> last;
  std::istringstream shown(ask({"bounds", kMain, label}));
  int left = 0, top = 0, width = 0, height = 0;
  shown >> left >> top >> width >> height;
  EXPECT_NEAR(last - first + 1, kDigitsAt96 * GetParam() / 96.0, 1.0);
  EXPECT_GT(first, 0);
  EXPECT_LT(last, height - 1);
}

INSTANTIATE_TEST_SUITE_P(Displays, DpiTest, ::testing::Values(96, 144),
                         [](const auto& info) { return std::to_string(info.param) + "Dpi"; });

}  // namespace
}  // namespace murivane::win32::testing
