// The tray icon's menu as the system holds it: what the logic's items become.
#include "platform/win32/tray_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace murivane::win32 {
namespace {

using Kind = MenuItem::Kind;

// What the system reports back for one item. `command` is the system's ID for it, which is not the
// logic's `id`; the test turns one into the other with idOf.
struct Shown {
  std::string text;
  UINT type = 0, state = 0, command = 0;
  HMENU submenu = nullptr;
};

// Starts from a zeroed structure and buffer, so an item that can't be read fails the test but
// still comes back as empty text, zero flags and no submenu.
Shown itemAt(HMENU menu, int index) {
  char text[128] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  // Goes in as the size of the buffer, so at most 127 characters and the closing null come back.
  info.cch = sizeof text;
  // TRUE makes `index` a position in the menu; with FALSE it would be taken as a command ID.
  EXPECT_TRUE(GetMenuItemInfoA(menu, index, TRUE, &info)) << "item " << index;
  return {text, info.fType, info.fState, info.wID, info.hSubMenu};
}

TEST(PopupMenu, EveryKindOfItemShowsAsTheLogicSetsIt) {
  const Menu menu = {
      {.text = "Next Picture", .id = 0},
      {.text = "Previous Picture", .id = 7, .enabled = false},
      {.kind = Kind::Submenu,
       .text = "Fit",
       .items = {{.kind = Kind::Radio, .text = "Fill", .id = 20},
                 {.kind = Kind::Radio, .text = "Tile", .id = 21, .checked = true}}},
      {.kind = Kind::Check, .text = "Start at Login", .id = 30, .checked = true},
      {.kind = Kind::Check, .text = "Salt & Pepper", .id = 31},
      {.kind = Kind::Separator},
      {.text = "Exit", .id = 40},
  };
  PopupMenu popup(menu);
  ASSERT_EQ(GetMenuItemCount(popup.get()), 7);

  const Shown next = itemAt(popup.get(), 0), previous = itemAt(popup.get(), 1);
  EXPECT_EQ(next.text, "Next Picture");
  EXPECT_EQ(next.state & (MFS_GRAYED | MFS_CHECKED), 0u);
  // The logic's id 0 has to come back as 0, while command 0 has to mean nothing chosen, as checked
  // at the end. So this item's command can't simply be its id.
  EXPECT_EQ(popup.idOf(next.command), 0);
  EXPECT_NE(previous.state & MFS_GRAYED, 0u);
  EXPECT_EQ(popup.idOf(previous.command), 7);

  const Shown fit = itemAt(popup.get(), 2);
  EXPECT_EQ(fit.text, "Fit");
  // Asserted, not expected: the reads below need a real submenu handle and its two items.
  ASSERT_NE(fit.submenu, nullptr);
  ASSERT_EQ(GetMenuItemCount(fit.submenu), 2);
  const Shown fill = itemAt(fit.submenu, 0), tile = itemAt(fit.submenu, 1);
  EXPECT_NE(fill.type & MFT_RADIOCHECK, 0u);
  EXPECT_EQ(fill.state & MFS_CHECKED, 0u);
  EXPECT_NE(tile.type & MFT_RADIOCHECK, 0u);
  EXPECT_NE(tile.state & MFS_CHECKED, 0u);
  // Items of a submenu are looked up through the outer popup, so commands have to be distinct
  // across the whole tree.
  EXPECT_EQ(popup.idOf(tile.command), 21);

  const Shown login = itemAt(popup.get(), 3), salt = itemAt(popup.get(), 4);
  EXPECT_EQ(login.type & MFT_RADIOCHECK, 0u);
  EXPECT_NE(login.state & MFS_CHECKED, 0u);
  // Shown as given, not as a key mark.
  EXPECT_EQ(salt.text, "Salt && Pepper");
  EXPECT_EQ(salt.state & MFS_CHECKED, 0u);

  EXPECT_NE(itemAt(popup.get(), 5).type & MFT_SEPARATOR, 0u);
  EXPECT_EQ(popup.idOf(itemAt(popup.get(), 6).command), 40);
  // Nothing chosen, or a command the menu never had.
  EXPECT_EQ(popup.idOf(0), std::nullopt);
  EXPECT_EQ(popup.idOf(99), std::nullopt);
}

}  // namespace
}  // namespace murivane::win32
