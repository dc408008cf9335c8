/*
 * Plays a desktop panel on a private session bus. The constructor starts dbus-daemon in a
 * temporary folder, connects to it and registers a Watcher, which notes the icons that programs
 * announce; the remaining calls then read or click those icons over the same connection. The
 * Watcher answers on its own thread while the test's thread may be blocked in a call or a wait, so
 * the list of icons they share is guarded by a mutex. A test needs a registered icon's bus name
 * from items() before it can ask for tooltips or menus.
 */
#include "platform/qt/tests/status_notifier_host.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMutex>
#include <stdexcept>

#include "platform/qt/tests/virtual_desktop.h"

namespace murivane::qt::testing {

// The watcher's side of the StatusNotifierItem protocol, without a moc'd adaptor.
class StatusNotifierHost::Watcher : public QDBusVirtualObject {
 public:
  // Returns a copy made under the lock, since the watcher's thread may append to the list while
  // the test's thread reads it.
  QStringList registered() const {
    const QMutexLocker lock(&mutex_);
    return items_;
  }

  void forget() {
    const QMutexLocker lock(&mutex_);
    items_.clear();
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
      // The name is stored before the reply goes out, so a program that has its answer is already
      // in the list. An argument such as "/Some/Path" is no bus name, so the sender's own, of the
      // form ":1.7", is kept in its place.
      const QMutexLocker lock(&mutex_);
      items_ << (service.startsWith('/') ? message.service() : service);
      connection.send(message.createReply());
      return true;
    }
    if (member == "RegisterStatusNotifierHost") {
      connection.send(message.createReply());
      return true;
    }
    // Handled by hand because a virtual object gets the standard property calls as plain messages.
    // Get carries the interface and then the property's name, hence argument 1.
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
    // Tells QtDBus that the message was not handled, and it answers the caller with an error.
    return false;
  }

 private:
  // Names other than the first two, ProtocolVersion among them, give 0. The host property is true
  // without a RegisterStatusNotifierHost call, so programs see a panel ready to show icons.
  QVariant property(const QString& name) const {
    if (name == "RegisteredStatusNotifierItems") return registered();
    if (name == "IsStatusNotifierHostRegistered") return true;
    return 0;
  }

  mutable QMutex mutex_;
  QStringList items_;
};

// QDBusConnection has no default constructor, so connection_ holds an unconnected one until the
// bus is up.
StatusNotifierHost::StatusNotifierHost(bool offered) : connection_(QString()) {
  char folder[] = "/tmp/murivane-bus-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("no folder for the session bus");
  folder_ = folder;
  address_ = "unix:path=" + folder_ + "/bus";
  bus_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address_});
  // The daemon creates the socket file when it begins to listen; connecting earlier would fail.
  if (!waitFor([&] { return QFileInfo::exists(QString::fromStdString(folder_ + "/bus")); }, 10000))
    throw std::runtime_error("the session bus did not start (is dbus-daemon installed?)");
  connection_ = QDBusConnection::connectToBus(QString::fromStdString(address_), "murivane-host");
  watcher_ = std::make_unique<Watcher>();
  thread_.start();
  // Must precede offer(): calls to the object are delivered on the thread it belongs to, and on
  // the test's thread they would wait until that thread returned to an event loop.
  watcher_->moveToThread(&thread_);
  if (!connection_.isConnected()) throw std::runtime_error("cannot reach the session bus");
  if (offered) offer();
}

void StatusNotifierHost::offer() {
  // The object is registered before the name, because programs watch for the name and may call the
  // object as soon as it appears.
  if (!connection_.registerVirtualObject("/StatusNotifierWatcher", watcher_.get()) ||
      !connection_.registerService("org.kde.StatusNotifierWatcher"))
    throw std::runtime_error("cannot offer the notification area on the session bus");
}

void StatusNotifierHost::withdraw() {
  // The name goes first, the reverse of offer(), and the list is emptied so that after another
  // offer() items() holds new registrations only.
  connection_.unregisterService("org.kde.StatusNotifierWatcher");
  connection_.unregisterObject("/StatusNotifierWatcher");
  watcher_->forget();
}

StatusNotifierHost::~StatusNotifierHost() {
  // No further calls may reach the watcher once its thread stops, so the object and the connection
  // go first. Waiting for the thread ensures that no handler still runs when the members are
  // destroyed, and the bus ends before the folder with its socket is removed.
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
  // D-Bus arguments can only be read in sequence, so the icon name and the pixmaps are read and
  // dropped to reach the title behind them.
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
  // The two integers are the screen position x and y that the protocol passes with a click.
  click << 10 << 10;
  connection_.send(click);
}

void StatusNotifierHost::contextMenu(const QString& item) {
  QDBusMessage click = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                      "org.kde.StatusNotifierItem", "ContextMenu");
  click << 10 << 10;
  connection_.send(click);
}

namespace {

// Asks the icon for its Menu property, the object path where its menu is exported; empty when the
// call fails or returns nothing.
QString menuPath(QDBusConnection& connection, const QString& item) {
  QDBusMessage get = QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                    "org.freedesktop.DBus.Properties", "Get");
  get << "org.kde.StatusNotifierItem"
      << "Menu";
  const QDBusMessage reply = connection.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
}

}  // namespace

std::vector<StatusNotifierHost::MenuEntry> StatusNotifierHost::menu(const QString& item,
                                                                    int parent) {
  const QString path = menuPath(connection_, item);
  if (path.isEmpty() || path == "/NO_DBUSMENU") return {};
  QDBusMessage get =
      QDBusMessage::createMethodCall(item, path, "com.canonical.dbusmenu", "GetLayout");
  // Asks for the children of `parent` (0 is the root) one level deep; the empty list of names
  // requests all properties.
  get << parent << 1 << QStringList();
  const QDBusMessage reply = connection_.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) return {};
  // (revision, (id, properties, children as variants of (ia{sv}av)))
  const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
  std::vector<MenuEntry> entries;
  int id = 0;
  QVariantMap properties;
  layout.beginStructure();
  layout >> id >> properties;
  layout.beginArray();
  while (!layout.atEnd()) {
    QDBusVariant child;
    layout >> child;
    const QDBusArgument childLayout = child.variant().value<QDBusArgument>();
    MenuEntry entry;
    QVariantMap childProperties;
    childLayout.beginStructure();
    childLayout >> entry.id >> childProperties;
    // The grandchildren are not read; the structure ends here.
    entry.label = childProperties.value("label").toString();
    // Clearing the label keeps a separator in the list, in its place, as an entry without text.
    if (childProperties.value("type").toString() == "separator") entry.label.clear();
    // An exporter leaves out properties that have their default value, so a missing "enabled"
    // reads as true and a missing "toggle-state" as 0.
    entry.enabled = childProperties.value("enabled", true).toBool();
    entry.toggleType = childProperties.value("toggle-type").toString();
    entry.toggleState = childProperties.value("toggle-state", 0).toInt();
    entry.submenu = childProperties.value("children-display").toString() == "submenu";
    entries.push_back(entry);
  }
  layout.endArray();
  layout.endStructure();
  return entries;
}

bool StatusNotifierHost::clickMenuEntry(const QString& item, const QString& label) {
  const QString path = menuPath(connection_, item);
  QDBusMessage show =
      QDBusMessage::createMethodCall(item, path, "com.canonical.dbusmenu", "AboutToShow");
  show << 0;
  // The answer is awaited so that the program can bring its menu up to date before the layout is
  // read below.
  connection_.call(show);
  std::vector<MenuEntry> entries = menu(item);
  // A label of the form "Fit/Fill" names an entry of a submenu.
  QString wanted = label;
  if (const qsizetype slash = label.indexOf('/'); slash > 0) {
    for (const MenuEntry& entry : entries)
      if (entry.label == label.left(slash)) entries = menu(item, entry.id);
    // In "Fit/Fill" the slash is at 3, so the label to look for is the text from index 4, "Fill".
    wanted = label.mid(slash + 1);
  }
  for (const MenuEntry& entry : entries) {
    if (entry.label != wanted) continue;
    QDBusMessage click =
        QDBusMessage::createMethodCall(item, path, "com.canonical.dbusmenu", "Event");
    // The types must match the Event method's signature: id, event name, a variant of data and an
    // unsigned timestamp, hence 0u and the wrapped 0.
    click << entry.id << QString("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
    connection_.send(click);
    return true;
  }
  return false;
}

}  // namespace murivane::qt::testing
