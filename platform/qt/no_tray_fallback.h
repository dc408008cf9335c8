#pragma once

#include <QMenu>
#include <QString>
#include <QTimer>
#include <functional>

namespace murivane::qt {

// Where the desktop has no notification area, the main window stands in for the tray icon:
// instead of hiding it minimises, titled with the icon's tooltip, and restoring it counts as a
// click on the icon; its context menu is the icon's menu, shown or not shown the icon. The tray
// icon and the main window meet here.
// A tray may come after the program (a panel that starts later than the session's programs)
// and may go and come back (a panel restarted): while the icon shows, the tray is looked for
// every few seconds, and a change is reported, so that the stand-in steps in or down.
class NoTrayFallback {
 public:
  NoTrayFallback();

  // True while the program shows its tray icon and the desktop has nowhere to put it.
  bool standingIn() const;
  // The icon's menu where the desktop has no tray; null where it has one or the menu is empty.
  QMenu* menuWhereNoTray() const;

  void setIconShown(bool shown);
  void setTooltip(const QString& tooltip);
  // The title of the minimised stand-in: the tooltip, else the application title.
  QString title() const { return tooltip_.isEmpty() ? applicationTitle : tooltip_; }

  QString applicationTitle;
  std::function<void()> onIconClick;      // the tray icon's click
  std::function<void()> onRetitle;        // the tooltip changed
  std::function<void()> onStandInChange;  // standingIn() changed while the icon shows
  QMenu* menu = nullptr;                  // the icon's, null while it is empty
  // Whether the icon has a tray to be in (the icon's own answer); Qt's where it gives none.
  std::function<bool()> trayAvailable;

 private:
  void lookForTray();
  bool trayThere() const;

  bool iconShown_ = false;
  bool wasStandingIn_ = false;
  QString tooltip_;
  QTimer trayCheck_;
};

}  // namespace murivane::qt
