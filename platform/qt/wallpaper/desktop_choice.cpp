/*
 * Works out from environment variables which desktop a session runs, then builds the setter for
 * that desktop. Detection tries the announced desktop names first and the sway, Wayland and X
 * display variables after them, and the first match wins. The variables are read through the
 * function passed in, for which processEnvironment gives the real values. The Desktop value is all
 * that links the two steps, so a desktop can also be chosen by other means.
 */
#include "platform/qt/wallpaper/desktop_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/qt/wallpaper/desktop_setters.h"
#include "platform/qt/wallpaper/swaybg_setter.h"
#include "platform/qt/wallpaper/x_root_setter.h"

namespace murivane::qt {
namespace {

std::string lowered(std::string text) {
  // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
  // bytes, hence the unsigned parameter.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// XDG_CURRENT_DESKTOP is a colon-separated list ("Budgie:GNOME", "X-Cinnamon").
bool names(const std::string& desktops, const std::string& name) {
  std::size_t start = 0;
  while (start <= desktops.size()) {
    // With no colon left, find gives npos and min turns it into the length, so the last entry is
    // read too. For "budgie:gnome" the entries span 0 to 6 and 7 to 12; start then becomes 13 and
    // ends the loop.
    const std::size_t end = std::min(desktops.find(':', start), desktops.size());
    std::string entry = desktops.substr(start, end - start);
    // The text arrives already lowered, so "X-Cinnamon" is seen here as "x-cinnamon" and compared
    // as "cinnamon".
    if (entry.rfind("x-", 0) == 0) entry.erase(0, 2);
    if (entry == name) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

Desktop detectDesktop(const Environment& environment) {
  const std::string current = lowered(environment("XDG_CURRENT_DESKTOP"));
  const std::string session = lowered(environment("DESKTOP_SESSION"));
  // DESKTOP_SESSION is compared whole, neither split at colons nor stripped of "x-".
  auto is = [&](const std::string& name) { return names(current, name) || session == name; };
  if (is("kde") || is("plasma") || session == "plasmawayland") return Desktop::Plasma;
  if (is("xfce") || session == "xfce4") return Desktop::Xfce;
  if (is("mate")) return Desktop::Mate;
  if (is("cinnamon")) return Desktop::Cinnamon;
  // Their file managers draw the desktop over the root window.
  if (is("lxde")) return Desktop::Lxde;
  if (is("lxqt")) return Desktop::Lxqt;
  if (is("gnome") || is("unity") || is("budgie") || is("pantheon") || is("ubuntu") ||
      session == "gnome-xorg" || session == "budgie-desktop")
    return Desktop::Gnome;
  if (is("sway") || !environment("SWAYSOCK").empty()) return Desktop::Sway;
  // A Wayland session of another kind does not show the X root window; swaybg draws on the
  // wlroots compositors.
  if (!environment("WAYLAND_DISPLAY").empty()) return Desktop::Wlroots;
  // Asked only after WAYLAND_DISPLAY, because a Wayland session running Xwayland sets DISPLAY as
  // well and would pass for plain X.
  if (environment("DISPLAY").empty()) return Desktop::Unsupported;
  return Desktop::XRoot;
}

std::unique_ptr<WallpaperSetter> makeWallpaperSetter(Desktop desktop,
                                                     const std::string& copyFolder) {
  std::unique_ptr<WallpaperSetter> setter;
  const StableCopy copy(copyFolder);
  switch (desktop) {
    case Desktop::Gnome:
      // The dark key is marked optional, so a failure to set it is swallowed, while one on
      // picture-uri is reported.
      setter = std::make_unique<GSettingsSetter>(
          std::vector<GSettingsSetter::Key>{
              {"org.gnome.desktop.background", "picture-uri"},
              {"org.gnome.desktop.background", "picture-uri-dark", true, true}},
          "org.gnome.desktop.background", copy);
      break;
    case Desktop::Cinnamon:
      setter = std::make_unique<GSettingsSetter>(
          std::vector<GSettingsSetter::Key>{{"org.cinnamon.desktop.background", "picture-uri"}},
          "org.cinnamon.desktop.background", copy);
      break;
    case Desktop::Mate:
      // The false asks for a plain path, as picture-filename takes no URI.
      setter = std::make_unique<GSettingsSetter>(
          std::vector<GSettingsSetter::Key>{{"org.mate.background", "picture-filename", false}},
          "org.mate.background", copy);
      break;
    case Desktop::Xfce:
      setter = std::make_unique<XfceSetter>(copy);
      break;
    case Desktop::Plasma:
      setter = std::make_unique<PlasmaSetter>(copy);
      break;
    case Desktop::Lxde:
      setter = std::make_unique<PcmanfmSetter>(PcmanfmSetter::Flavour::Gtk, copy);
      break;
    case Desktop::Lxqt:
      setter = std::make_unique<PcmanfmSetter>(PcmanfmSetter::Flavour::Qt, copy);
      break;
    case Desktop::Sway:
      setter = std::make_unique<SwaySetter>(copy);
      break;
    case Desktop::Wlroots:
      setter = std::make_unique<SwaybgSetter>(copy);
      break;
    case Desktop::XRoot:
      setter = std::make_unique<XRootSetter>();
      break;
    case Desktop::Unsupported:
      setter = std::make_unique<UnsupportedDesktopSetter>();
      break;
  }
  // Each enumerator has its case, so the setter is not null; a new enumerator without one would
  // return null.
  return setter;
}

std::string processEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Building a std::string from a null pointer is undefined, so an unset variable becomes empty.
  return value ? value : "";
}

}  // namespace murivane::qt
