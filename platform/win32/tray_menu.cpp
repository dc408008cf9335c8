#include "platform/win32/tray_menu.h"

#include <memory>
#include <string>
#include <type_traits>

#include "core/error.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {
namespace {

// The text as given: "&" would mark the next letter as the item's key.
std::string shownAsGiven(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '&') shown += '&';
    shown += c;
  }
  return shown;
}

using OwnedMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, decltype(&DestroyMenu)>;

}  // namespace

PopupMenu::PopupMenu(const Menu& menu) : menu_(build(menu)) {}

PopupMenu::~PopupMenu() {
  // Takes the submenus along.
  DestroyMenu(menu_);
}

HMENU PopupMenu::build(const Menu& menu) {
  OwnedMenu popup(CreatePopupMenu(), &DestroyMenu);
  if (!popup) throw Error(systemMessage(GetLastError()));
  for (const MenuItem& item : menu) {
    std::string text = shownAsGiven(item.text);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING;
    info.fType = MFT_STRING;
    info.dwTypeData = text.data();
    info.fState = item.enabled ? MFS_ENABLED : MFS_GRAYED;
    OwnedMenu submenu(nullptr, &DestroyMenu);
    switch (item.kind) {
      case MenuItem::Kind::Separator:
        info.fMask = MIIM_FTYPE;
        info.fType = MFT_SEPARATOR;
        break;
      case MenuItem::Kind::Submenu:
        submenu.reset(build(item.items));
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = submenu.get();
        break;
      case MenuItem::Kind::Radio:
        info.fType |= MFT_RADIOCHECK;
        [[fallthrough]];
      case MenuItem::Kind::Check:
        if (item.checked) info.fState |= MFS_CHECKED;
        [[fallthrough]];
      case MenuItem::Kind::Command:
        ids_.push_back(item.id);
        info.fMask |= MIIM_ID;
        info.wID = static_cast<UINT>(ids_.size());
        break;
    }
    if (!InsertMenuItemA(popup.get(), GetMenuItemCount(popup.get()), TRUE, &info))
      throw Error(systemMessage(GetLastError()));
    // The menu owns its submenu now.
    submenu.release();
  }
  return popup.release();
}

std::optional<int> PopupMenu::idOf(UINT command) const {
  if (command == 0 || command > ids_.size()) return std::nullopt;
  return ids_[command - 1];
}

std::optional<int> PopupMenu::track(HWND owner, POINT at) {
  // A menu of an icon closes when the user clicks elsewhere only if the program is in the
  // foreground while it is open, and once it has closed the program must see one more
  // message before the next menu opens cleanly.
  SetForegroundWindow(owner);
  const UINT align = GetSystemMetrics(SM_MENUDROPALIGNMENT) ? TPM_RIGHTALIGN : TPM_LEFTALIGN;
  const auto command = static_cast<UINT>(TrackPopupMenuEx(
      menu_, align | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, owner, nullptr));
  PostMessageA(owner, WM_NULL, 0, 0);
  return idOf(command);
}

}  // namespace murivane::win32
