#pragma once

#include <string>
#include <vector>

#include "platform/qt/wallpaper/stable_copy.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// Desktops configured through GSettings keys (GNOME and its relatives, Cinnamon, MATE).
class GSettingsSetter : public WallpaperSetter {
 public:
  struct Key {
    std::string schema;
    std::string key;
    bool asUri = true;      // file:// URI, else a plain path
    bool optional = false;  // missing on older releases of the desktop; its failure is not one
  };
  GSettingsSetter(std::vector<Key> keys, StableCopy copy)
      : keys_(std::move(keys)), copy_(std::move(copy)) {}
  void set(const std::string& file) override;

 private:
  std::vector<Key> keys_;
  StableCopy copy_;
};

// XFCE: every monitor's and workspace's backdrop (/backdrop/.../last-image) of xfconf.
class XfceSetter : public WallpaperSetter {
 public:
  explicit XfceSetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file) override;

 private:
  StableCopy copy_;
};

// KDE Plasma: every desktop's image through the plasmashell script interface on D-Bus.
class PlasmaSetter : public WallpaperSetter {
 public:
  explicit PlasmaSetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file) override;

  // The script that sets the picture, with the URI as a JSON string literal.
  static std::string script(const std::string& uri);

 private:
  StableCopy copy_;
};

// sway: the background of every output, scaled to fill.
class SwaySetter : public WallpaperSetter {
 public:
  explicit SwaySetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file) override;

  // swaymsg joins its arguments into one sway command, so the path is quoted for sway.
  static std::vector<std::string> arguments(const std::string& file);

 private:
  StableCopy copy_;
};

// A session whose wallpaper this program cannot reach (Wayland without a known desktop).
class UnsupportedDesktopSetter : public WallpaperSetter {
 public:
  void set(const std::string& file) override;
};

}  // namespace murivane::qt
