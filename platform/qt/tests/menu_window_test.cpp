#include "platform/qt/menu_window.h"

#include <gtest/gtest.h>

namespace murivane::qt {
namespace {

// sway's 800 x 600 output: the window as sway centred it on the pointer (a half of an odd size
// truncated, kept on the output), and where the menu's corner goes.
struct Placement {
  const char* what;
  QRect centred, area;
  QPoint corner;
};

TEST(MenuCornerTest, AtThePointerInsideTheAreaAndOffTheBar) {
  const QRect output(0, 0, 800, 600), barAtTop(0, 23, 800, 577), barAtBottom(0, 0, 800, 577);
  const Placement cases[] = {
      {"pointer inside, odd size", {226, 133, 147, 134}, barAtTop, {300, 200}},
      {"pointer inside, even size", {226, 133, 148, 134}, barAtTop, {300, 200}},
      {"near the bottom right: the menu ends at the pointer",
       {626, 433, 147, 134},
       barAtTop,
       {553, 366}},
      {"tray at the top right: flush right, below the bar",
       {653, 0, 147, 134},
       barAtTop,
       {653, 23}},
      {"tray at the bottom right: flush right, above the bar",
       {653, 466, 147, 134},
       barAtBottom,
       {653, 443}},
      {"tray at the top left", {0, 0, 147, 134}, barAtTop, {0, 23}},
  };
  for (const auto& [what, centred, area, corner] : cases)
    EXPECT_EQ(menuCorner(centred, output, area), corner) << what;
}

}  // namespace
}  // namespace murivane::qt
