#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/tray_icon.h"

namespace murivane::win32 {

// A popup menu built from the logic's menu: command, check and radio items (a radio item
// shows the round mark), separators, submenus, disabled items greyed. The system's command
// of an item is its place among the menu's choosable items, from 1, so that any id of the
// logic (0 included) can be told from the "nothing chosen" of 0.
class PopupMenu {
 public:
  explicit PopupMenu(const Menu& menu);
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  HMENU get() const { return menu_; }
  // The logic's id of a command the system reported; none for 0 or one not in the menu.
  std::optional<int> idOf(UINT command) const;

  // Shows the menu at a point of the screen for `owner`, a window of the program, until an
  // item is chosen or the menu is dismissed; the chosen item's logic id.
  std::optional<int> track(HWND owner, POINT at);

 private:
  HMENU build(const Menu& menu);

  // Filled while the menu is built, so it comes first.
  std::vector<int> ids_;
  HMENU menu_;
};

}  // namespace murivane::win32
