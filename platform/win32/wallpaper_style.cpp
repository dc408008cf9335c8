/*
 * Translates a wallpaper fit into two registry strings and writes them to the current user's
 * desktop key, turning a failed registry call into an Error.
 */
#include "platform/win32/wallpaper_style.h"

#include <windows.h>

#include <string>

#include "core/error.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {
namespace {

struct Style {
  const char* wallpaperStyle;
  const char* tileWallpaper;
};

// 10 fill and 6 fit came with Windows 7; older ones show those centred.
Style styleOf(WallpaperFit fit) {
  switch (fit) {
    case WallpaperFit::Fit:
      return {"6", "0"};
    case WallpaperFit::Stretch:
      return {"2", "0"};
    case WallpaperFit::Center:
      return {"0", "0"};
    case WallpaperFit::Tile:
      return {"0", "1"};
    // Takes the fill fit; Desktop does not get this far, as setWallpaperStyle() returns first.
    default:
      return {"10", "0"};
  }
}

[[noreturn]] void fail(LONG code) {
  throw Error("Cannot set the wallpaper style: " + systemMessage(static_cast<DWORD>(code)));
}

// The size counts the terminator, as REG_SZ requires: "10" is written as 3 bytes. On failure the
// key is closed here, because fail() throws past the caller's RegCloseKey().
void setText(HKEY key, const char* name, const char* value) {
  const LONG result = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                                     static_cast<DWORD>(std::char_traits<char>::length(value) + 1));
  if (result != ERROR_SUCCESS) {
    RegCloseKey(key);
    fail(result);
  }
}

}  // namespace

void setWallpaperStyle(WallpaperFit fit) {
  if (fit == WallpaperFit::Desktop) return;
  HKEY key = nullptr;
  const LONG opened = RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                                      KEY_SET_VALUE, nullptr, &key, nullptr);
  if (opened != ERROR_SUCCESS) fail(opened);
  const Style style = styleOf(fit);
  // Both values are written for each fit, so a "1" left in TileWallpaper by Tile is reset when
  // Stretch follows.
  setText(key, "WallpaperStyle", style.wallpaperStyle);
  setText(key, "TileWallpaper", style.tileWallpaper);
  RegCloseKey(key);
}

}  // namespace murivane::win32
