#pragma once

#include <gtest/gtest.h>

#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {

// Tests on the private X server; they fail, not skip, when it could not be started.
class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override;
  static VirtualDesktop& desktop();
};

// Whether two colours agree within what JPEG and scaling may change.
inline bool near(Rgb a, Rgb b, int tolerance = 24) {
  auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

}  // namespace murivane::qt::testing
