#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "about/about_window_design.h"
#include "app/main_window_design.h"
#include "platform/win32/win32_window.h"
#include "platform/win32/window_registry.h"

namespace murivane::win32 {
namespace {

constexpr UINT kDpiChanged = 0x02E0;

// A child's place in its window's client area: left top width height.
std::string placeOf(HWND window, int index) {
  const HWND child = GetDlgItem(window, ChildControl::kFirstId + index);
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, window, reinterpret_cast<POINT*>(&r), 2);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top);
}

int indexOf(const WindowDesign& design, const std::string& name) {
  for (std::size_t i = 0; i < design.controls.size(); ++i)
    if (design.controls[i].name == name) return static_cast<int>(i);
  return -1;
}

// A window on a monitor of 96 DPI taken to one of 144, as the system tells it.
TEST(RescaleOnDpiChange, ControlsAndTextTakeTheNewScaleAndPicturesKeepTheirSize) {
  WindowRegistry registry(nullptr, nullptr);
  const WindowDesign mainDesign = mainWindowDesign(), aboutDesign = aboutWindowDesign();
  Win32Window main(mainDesign, {&registry});
  Win32Window about(aboutDesign, {&registry, main.hwnd()});
  const int label = indexOf(mainDesign, "Label1"), sparkle = indexOf(aboutDesign, "AnimatedImage2");
  ASSERT_GE(label, 0);
  ASSERT_GE(sparkle, 0);
  RECT before{};
  GetWindowRect(GetDlgItem(main.hwnd(), ChildControl::kFirstId + label), &before);
  EXPECT_EQ(placeOf(main.hwnd(), indexOf(mainDesign, "SpeedButton1")), "152 4 53 21");

  for (Win32Window* window : {&main, &about}) {
    RECT suggested{30, 40, 0, 0};
    SendMessageA(window->hwnd(), kDpiChanged, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
  }
  RECT client{};
  GetClientRect(main.hwnd(), &client);
  EXPECT_EQ(client.right, 311);
  EXPECT_EQ(client.bottom, 330);
  EXPECT_EQ(main.outerBounds().left, 30);
  EXPECT_EQ(placeOf(main.hwnd(), indexOf(mainDesign, "SpeedButton1")), "228 6 80 32");
  // The label's font is half as tall again: so is the text it fits.
  RECT after{};
  GetWindowRect(GetDlgItem(main.hwnd(), ChildControl::kFirstId + label), &after);
  EXPECT_NEAR(after.bottom - after.top, 1.5 * (before.bottom - before.top), 1.5);
  // The sparkle moves with its window and stays 16 pixels square.
  const Rect place = aboutDesign.controls[static_cast<std::size_t>(sparkle)].bounds;
  EXPECT_EQ(placeOf(about.hwnd(), sparkle), std::to_string(place.left * 3 / 2) + " " +
                                                std::to_string(place.top * 3 / 2) + " 16 16");
}

}  // namespace
}  // namespace murivane::win32
