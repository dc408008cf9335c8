/*
 * Applies each wallpaper mode and reads the two resulting values back from the current user's
 * desktop settings. The steps share that registry state, so the last check depends on the mode
 * applied just before it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/win32/wallpaper_style.h"

namespace murivane::win32 {
namespace {

// A value that is missing or isn't a string comes back as "(none)", which matches no expected
// value.
std::string desktopValue(const char* name) {
  char value[32] = {};
  DWORD size = sizeof value;
  if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", name, RRF_RT_REG_SZ, nullptr, value,
                   &size) != ERROR_SUCCESS)
    return "(none)";
  return value;
}

TEST(WallpaperStyle, EachModeWritesWindowsOwnStyleAndDesktopLeavesTheUsersChoice) {
  // Center and Tile share style "0"; only the second value tells them apart.
  const struct {
    WallpaperFit fit;
    const char *style, *tile;
  } modes[] = {{WallpaperFit::Fill, "10", "0"},
               {WallpaperFit::Fit, "6", "0"},
               {WallpaperFit::Stretch, "2", "0"},
               {WallpaperFit::Center, "0", "0"},
               {WallpaperFit::Tile, "0", "1"}};
  for (const auto& mode : modes) {
    SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode.fit)));
    setWallpaperStyle(mode.fit);
    EXPECT_EQ(desktopValue("WallpaperStyle"), mode.style);
    EXPECT_EQ(desktopValue("TileWallpaper"), mode.tile);
  }
  // Tile ran last, so its "0" and "1" must still stand.
  setWallpaperStyle(WallpaperFit::Desktop);
  EXPECT_EQ(desktopValue("WallpaperStyle"), "0");
  EXPECT_EQ(desktopValue("TileWallpaper"), "1");
}

}  // namespace
}  // namespace murivane::win32
