#pragma once

#include <string>
#include <vector>

#include "platform/qt/wallpaper/stable_copy.h"
#include "platform/qt/wallpaper/wallpaper_setter.h"

namespace murivane::qt {

// Desktops configured through GSettings keys (GNOME and its relatives, Cinnamon, MATE). A fit
// mode other than Desktop goes to the schema's picture-options first.
class GSettingsSetter : public WallpaperSetter {
 public:
  struct Key {
    std::string schema;
    std::string key;
    bool asUri = true;      // file:// URI, else a plain path
    bool optional = false;  // missing on older releases of the desktop; its failure is not one
  };
  GSettingsSetter(std::vector<Key> keys, std::string optionsSchema, StableCopy copy)
      : keys_(std::move(keys)), optionsSchema_(std::move(optionsSchema)), copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

  // The picture-options value of a fit mode other than Desktop.
  static std::string pictureOptions(WallpaperFit fit);

 private:
  std::vector<Key> keys_;
  std::string optionsSchema_;
  StableCopy copy_;
};

// XFCE: every monitor's and workspace's backdrop (/backdrop/.../last-image) of xfconf, with its
// image-style beside it for a fit mode other than Desktop.
class XfceSetter : public WallpaperSetter {
 public:
  explicit XfceSetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

 private:
  StableCopy copy_;
};

// KDE Plasma: every desktop's image (and FillMode, but for Desktop) through the plasmashell
// script interface on D-Bus.
class PlasmaSetter : public WallpaperSetter {
 public:
  explicit PlasmaSetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

  // The script that sets the picture, with the URI as a JSON string literal.
  static std::string script(const std::string& uri, WallpaperFit fit);

 private:
  StableCopy copy_;
};

// sway: the background of every output, placed by the fit mode (Desktop: fill, as sway's own
// default has nothing to keep).
class SwaySetter : public WallpaperSetter {
 public:
  explicit SwaySetter(StableCopy copy) : copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

  // swaymsg joins its arguments into one sway command, so the path is quoted for sway.
  static std::vector<std::string> arguments(const std::string& file, WallpaperFit fit);

 private:
  StableCopy copy_;
};

// The mode name sway's and swaybg's background commands take.
std::string swayMode(WallpaperFit fit);

// LXDE (pcmanfm) and LXQt (pcmanfm-qt): the desktop's file manager, which draws the desktop,
// told through its own command line; it keeps the picture in its settings.
class PcmanfmSetter : public WallpaperSetter {
 public:
  enum class Flavour { Gtk, Qt };
  PcmanfmSetter(Flavour flavour, StableCopy copy) : flavour_(flavour), copy_(std::move(copy)) {}
  void set(const std::string& file, WallpaperFit fit) override;

  static std::string program(Flavour flavour);
  static std::vector<std::string> arguments(Flavour flavour, const std::string& file,
                                            WallpaperFit fit);

 private:
  Flavour flavour_;
  StableCopy copy_;
};

// A session whose wallpaper this program cannot reach (no display it knows of).
class UnsupportedDesktopSetter : public WallpaperSetter {
 public:
  void set(const std::string& file, WallpaperFit fit) override;
};

}  // namespace murivane::qt
