#include "platform/qt/qt_tray_icon.h"

#include <QDBusConnection>
#include <QDBusInterface>

#include "platform/qt/design_look.h"

namespace murivane::qt {
namespace {

// Qt puts the icon on D-Bus (a StatusNotifierItem, whose tooltip title is plain text) where a
// host is registered there, and otherwise shows the tooltip itself, guessing rich text. This
// asks what Qt asks when it makes the icon.
bool statusNotifierHostRegistered() {
  QDBusInterface watcher("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                         "org.kde.StatusNotifierWatcher", QDBusConnection::sessionBus());
  return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

}  // namespace

QtTrayIcon::QtTrayIcon(const QIcon& icon, NoTrayFallback& fallback)
    : icon_(icon), fallback_(fallback), onStatusNotifierHost_(statusNotifierHostRegistered()) {
  QObject::connect(&icon_, &QSystemTrayIcon::activated, &icon_,
                   [this](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
                       clicked();
                   });
  fallback_.onIconClick = [this] { clicked(); };
}

QtTrayIcon::~QtTrayIcon() {
  fallback_.onIconClick = nullptr;
}

void QtTrayIcon::clicked() {
  if (onClick) onClick();
}

void QtTrayIcon::setVisible(bool visible) {
  icon_.setVisible(visible);
  fallback_.setIconShown(visible);
}

void QtTrayIcon::setTooltip(std::string_view text) {
  text = withoutCutCharacter(text);
  icon_.setToolTip(onStatusNotifierHost_ ? fromBytes(text) : plainToolTip(text));
  fallback_.setTooltip(fromBytes(text));
}

}  // namespace murivane::qt
