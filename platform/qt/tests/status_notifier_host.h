#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {

// A private D-Bus session bus with a notification area on it, as the desktops' panels offer it
// (a StatusNotifierWatcher whose host is registered): programs on that bus put their tray
// icons there, and the test reads what they send and clicks them. It answers on a thread of its
// own, so that a program's blocking calls to it get through while the test waits. Construction
// throws when the bus cannot be started.
class StatusNotifierHost {
 public:
  // Not `offered`, the bus is there and the notification area comes with offer(), as a panel
  // that starts after the session's programs.
  // withdraw() takes it away with the icons registered, as a panel that crashes.
  explicit StatusNotifierHost(bool offered = true);
  void offer();
  void withdraw();
  ~StatusNotifierHost();

  const std::string& address() const { return address_; }
  // The bus names of the icons registered so far.
  QStringList items() const;
  // The tooltip title of the icon that a bus name holds.
  QString toolTipTitle(const QString& item);
  // A click on the icon (Activate), sent without waiting for the answer.
  void activate(const QString& item);
  // A right click as a host without menus passes it on (ContextMenu), without waiting.
  void contextMenu(const QString& item);

  // The icon's menu as a host reads it (com.canonical.dbusmenu at the item's Menu path):
  // the top level's entries, or none when the icon exports no menu.
  struct MenuEntry {
    int id = 0;
    QString label;  // "" for a separator
    bool enabled = true;
    QString toggleType;  // "checkmark", "radio" or ""
    int toggleState = 0;
    bool submenu = false;
  };
  std::vector<MenuEntry> menu(const QString& item, int parent = 0);
  // The user opens the menu and clicks the entry of that label (AboutToShow, then the
  // "clicked" event); false when there is no such entry.
  bool clickMenuEntry(const QString& item, const QString& label);

 private:
  class Watcher;
  std::string folder_;
  std::string address_;
  std::unique_ptr<ChildProcess> bus_;
  QThread thread_;
  std::unique_ptr<Watcher> watcher_;
  QDBusConnection connection_;
};

}  // namespace murivane::qt::testing
