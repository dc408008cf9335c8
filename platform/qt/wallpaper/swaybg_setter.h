#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/wallpaper/stable_copy.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// Wayland compositors on wlroots without a wallpaper command of their own (labwc, Wayfire,
// Hyprland, river): a new swaybg per change draws the picture on every output, and the one
// before it is ended only once the new one has drawn, so that the background colour never
// shows between the two. The last one stays when the program ends, as a wallpaper should.
class SwaybgSetter : public WallpaperSetter {
 public:
  explicit SwaybgSetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

  static std::vector<std::string> arguments(const std::string& file, WallpaperFit fit);
  // Whether swaybg's protocol log (WAYLAND_DEBUG) shows a surface committed after its first
  // configure: the picture is on an output.
  static bool hasDrawn(std::string_view log);

 private:
  StableCopy copy_;
  pid_t shown_ = -1;  // the swaybg that shows the wallpaper now
};

}  // namespace murivane::qt
