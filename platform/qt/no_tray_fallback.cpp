#include "platform/qt/no_tray_fallback.h"

#include <QSystemTrayIcon>

namespace murivane::qt {

bool NoTrayFallback::standingIn() const {
  return iconShown_ && !QSystemTrayIcon::isSystemTrayAvailable();
}

QMenu* NoTrayFallback::menuWhereNoTray() const {
  return QSystemTrayIcon::isSystemTrayAvailable() ? nullptr : menu;
}

void NoTrayFallback::setTooltip(const QString& tooltip) {
  tooltip_ = tooltip;
  if (onRetitle) onRetitle();
}

}  // namespace murivane::qt
