#include "platform/qt/tests/status_notifier_host.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMutex>
#include <stdexcept>

#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {

// The watcher's side of the StatusNotifierItem protocol, without a moc'd adaptor.
class StatusNotifierHost::Watcher : public QDBusVirtualObject {
 public:
  QStringList registered() const {
    const QMutexLocker lock(&mutex_);
    return items_;
  }

  QString introspect(const QString&) const override {
    return R"(<interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface>
)";
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    const QString member = message.member();
    if (member == "RegisterStatusNotifierItem") {
      // An item names its bus name, or only its object path on the sender's connection.
      const QString service = message.arguments().value(0).toString();
      const QMutexLocker lock(&mutex_);
      items_ << (service.startsWith('/') ? message.service() : service);
      connection.send(message.createReply());
      return true;
    }
    if (member == "RegisterStatusNotifierHost") {
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == "org.freedesktop.DBus.Properties" && member == "Get") {
      connection.send(message.createReply(
          QVariant::fromValue(QDBusVariant(property(message.arguments().value(1).toString())))));
      return true;
    }
    if (message.interface() == "org.freedesktop.DBus.Properties" && member == "GetAll") {
      QVariantMap all;
      for (const char* name :
           {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
        all[name] = property(name);
      connection.send(message.createReply(QVariant(all)));
      return true;
    }
    return false;
  }

 private:
  QVariant property(const QString& name) const {
    if (name == "RegisteredStatusNotifierItems") return registered();
    if (name == "IsStatusNotifierHostRegistered") return true;
    return 0;
  }

  mutable QMutex mutex_;
  QStringList items_;
};

StatusNotifierHost::StatusNotifierHost() : connection_(QString()) {
  char folder[] = "/tmp/murivane-bus-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no folder for the session bus");
  folder_ = folder;
  address_ = "unix:path=" + folder_ + "/bus";
  bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_});
  if (!waitFor([&] { return QFileInfo::exists(QString::fromStdString(folder_ + "/bus")); }, 10000))
    throw std::runtime_error("the session bus did not start (is dbus-daemon installed?)");
  connection_ = QDBusConnection::connectToBus(QString::fromStdString(address_), "murivane-host");
  watcher_ = std::make_unique<Watcher>();
  thread_.start();
  watcher_->moveToThread(&thread_);
  if (!connection_.isConnected() || !connection_.registerService("org.kde.StatusNotifierWatcher") ||
      !connection_.registerVirtualObject("/StatusNotifierWatcher", watcher_.get()))
    throw std::runtime_error("cannot offer the notification area on the session bus");
}

StatusNotifierHost::~StatusNotifierHost() {
  connection_.unregisterObject("/StatusNotifierWatcher");
  QDBusConnection::disconnectFromBus("murivane-host");
  thread_.quit();
  thread_.wait();
  bus_.reset();
  runToEnd({"rm", "-rf", folder_});
}

QStringList StatusNotifierHost::items() const {
  return watcher_->registered();
}

QString StatusNotifierHost::toolTipTitle(const QString& item) {
  QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << "org.kde.StatusNotifierItem"
      << "ToolTip";
  const QDBusMessage reply = connection_.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return "(none)";
  // (icon name, pixmaps a(iiay), title, text)
  const QDBusArgument tip =
      reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
  QString iconName, title, text;
  tip.beginStructure();
  tip >> iconName;
  tip.beginArray();
  while (!tip.atEnd()) {
    int width = 0, height = 0;
    QByteArray pixels;
    tip.beginStructure();
    tip >> width >> height >> pixels;
    tip.endStructure();
  }
  tip.endArray();
  tip >> title >> text;
  tip.endStructure();
  return title;
}

void StatusNotifierHost::activate(const QString& item) {
  QDBusMessage click = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                      "org.kde.StatusNotifierItem", "Activate");
  click << 10 << 10;
  connection_.send(click);
}

}  // namespace murivane::qt::testing
