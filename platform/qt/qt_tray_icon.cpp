#include "platform/qt/qt_tray_icon.h"

#include "platform/qt/design_look.h"

namespace murivane::qt {

QtTrayIcon::QtTrayIcon(const QIcon& icon, NoTrayFallback& fallback)
    : icon_(icon), fallback_(fallback) {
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
  icon_.setToolTip(plainToolTip(text));
  fallback_.setTooltip(fromBytes(text));
}

}  // namespace murivane::qt
