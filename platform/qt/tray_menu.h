#pragma once

#include <QMenu>
#include <functional>

#include "platform/tray_icon.h"

namespace murivane::qt {

// Fills `target` (emptied first) with the items of `menu`; choosing an enabled item calls
// `chosen` with its id once the menu has closed and its own event is over, so that the
// handler may hide the icon, replace the menu or open a window.
void fillMenu(QMenu& target, const Menu& menu, const std::function<void(int id)>& chosen);

}  // namespace murivane::qt
