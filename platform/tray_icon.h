#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace murivane {

// One entry of the tray icon's menu. Radio items that follow each other in one menu form a
// group, of which the logic ticks one; a check or radio item shows `checked`. A submenu opens
// `items`; a separator is only a line. `id` is what onMenuChoice reports (unique in the menu,
// ignored for separators and submenus). A disabled item shows but cannot be chosen.
struct MenuItem {
  enum class Kind { Command, Check, Radio, Separator, Submenu };
  Kind kind = Kind::Command;
  std::string text;
  int id = 0;
  bool enabled = true;
  bool checked = false;
  std::vector<MenuItem> items;

  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};
using Menu = std::vector<MenuItem>;

// The program's icon in the notification area.
// - A press and release of the left mouse button on it (or the host's own activation of it,
//   such as a StatusNotifier host's Activate) reports onClick.
// - A right click (or the menu key) opens the menu last given to setMenu, on every host: the
//   XEmbed and StatusNotifier trays and a host's stand-in where there is no tray; it never
//   reports onClick. A stand-in may offer the menu while the icon is hidden too (on the shown
//   main window), so the menu tells what its items can do at every moment. The menu closes when the
//   user clicks elsewhere. Choosing an enabled item reports onMenuChoice with its id after the menu
//   has closed, so the logic may hide the icon, set a new menu or open a window from there. With an
//   empty menu a right click does nothing.
// - setMenu replaces the whole menu; an open menu shows the new one the next time it opens.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void setVisible(bool visible) = 0;
  virtual void setTooltip(std::string_view text) = 0;  // shown as given
  virtual void setMenu(const Menu& menu) = 0;
  std::function<void()> onClick;
  std::function<void(int id)> onMenuChoice;
};

}  // namespace murivane
