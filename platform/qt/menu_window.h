#pragma once

#include <QMenu>
#include <QPoint>
#include <QRect>

namespace murivane::qt {

// A menu opened where no window of the program anchors it: on Wayland a popup must sit beside a
// surface of the client's own, and a bar that asks the item for its menu (swaybar) leaves the
// program none. The menu becomes a window of its own, of a fixed size (which tiling compositors
// float instead of tiling), placed at the pointer where the compositor takes such a request
// (sway), and closed as a popup is: when an item is chosen, on Escape, and when it loses the
// keyboard (a click elsewhere).
void openMenuAsWindow(QMenu& menu);

// Where the menu's top left corner goes, given the window as the compositor centred it on the
// pointer and kept on the output: its corner at the pointer, or its right or bottom edge there
// where it would leave the usable area (a tray sits at an edge); flush with the output's edge
// where the compositor had to keep it on the output, the pointer being close to that edge; and
// never over the bar (outside `area`).
QPoint menuCorner(const QRect& centred, const QRect& output, const QRect& area);

// Its window's title, by which the compositor is asked to place it.
inline constexpr char kMenuWindowTitle[] = "Murivane Menu";

}  // namespace murivane::qt
