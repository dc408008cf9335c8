#pragma once

#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

#include "platform/qt/no_tray_fallback.h"
#include "platform/qt/x11_window.h"
#include "platform/tray_icon.h"

namespace murivane::qt {

// The notification-area icon (StatusNotifierItem or XEmbed, whichever the desktop offers).
// A left click (a StatusNotifier host's Activate) reports onClick; the menu opens on a right
// click, drawn by Qt on XEmbed trays, by the host from the exported menu on D-Bus, or by the
// program where the host asks it to (at the pointer on X, as a window of its own on Wayland).
// Every report waits for the event that caused it to end: the handler hides the icon, and an
// XEmbed icon's window goes with it, so it must not go while its own event is delivered. An
// open message box does not keep the icon from its clicks and its menu. Qt's icon is made once a
// tray of either kind is there; until then the stand-in serves.
class QtTrayIcon : public TrayIcon {
 public:
  QtTrayIcon(const QIcon& icon, NoTrayFallback& fallback);
  ~QtTrayIcon() override;

  void setVisible(bool visible) override;
  void setTooltip(std::string_view text) override;
  void setMenu(const Menu& menu) override;

  // The tooltip as Qt shows it, for tests.
  QString toolTip() const;

 private:
  void makeIconOnceThereIsATray();
  bool trayAvailable();
  void clicked();
  void openOwnMenu();
  void chosen(int id);
  void fill();
  bool pressedWhileBlocked(WId window, int button);

  std::unique_ptr<QMenu> menu_;
  QIcon image_;
  std::unique_ptr<QSystemTrayIcon> icon_;  // none until a tray is there
  NoTrayFallback& fallback_;
  bool onStatusNotifierHost_ = false;
  bool visible_ = false;
  std::string tooltip_;
  Menu items_;
  bool refillWhenClosed_ = false;
  x11::ButtonPressWatcher blockedPresses_;
};

}  // namespace murivane::qt
