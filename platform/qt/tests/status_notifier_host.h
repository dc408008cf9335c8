#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>
#include <string>

#include "platform/qt/tests/child_process.h"

namespace murivane::qt::testing {

// A private D-Bus session bus with a notification area on it, as the desktops' panels offer it
// (a StatusNotifierWatcher whose host is registered): programs on that bus put their tray
// icons there, and the test reads what they send and clicks them. It answers on a thread of its
// own, so that a program's blocking calls to it get through while the test waits. Construction
// throws when the bus cannot be started.
class StatusNotifierHost {
 public:
  StatusNotifierHost();
  ~StatusNotifierHost();

  const std::string& address() const { return address_; }
  // The bus names of the icons registered so far.
  QStringList items() const;
  // The tooltip title of the icon that a bus name holds.
  QString toolTipTitle(const QString& item);
  // A click on the icon (Activate), sent without waiting for the answer.
  void activate(const QString& item);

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
