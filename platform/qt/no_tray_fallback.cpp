#include "platform/qt/no_tray_fallback.h"

#include <QSystemTrayIcon>

namespace murivane::qt {
namespace {

// Soon enough after a panel has come that the user sees one way to the program, seldom enough
// to cost nothing: Qt follows the XEmbed tray's comings and goings itself, and the D-Bus
// watcher's is one question to the bus.
constexpr int kTrayCheckMs = 2000;

}  // namespace

NoTrayFallback::NoTrayFallback() {
  trayCheck_.setInterval(kTrayCheckMs);
  QObject::connect(&trayCheck_, &QTimer::timeout, [this] { lookForTray(); });
}

bool NoTrayFallback::trayThere() const {
  return trayAvailable ? trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool NoTrayFallback::standingIn() const {
  return iconShown_ && !trayThere();
}

void NoTrayFallback::setIconShown(bool shown) {
  iconShown_ = shown;
  wasStandingIn_ = standingIn();
  if (shown)
    trayCheck_.start();
  else
    trayCheck_.stop();
}

void NoTrayFallback::lookForTray() {
  const bool standing = standingIn();
  if (standing == wasStandingIn_) return;
  wasStandingIn_ = standing;
  if (onStandInChange) onStandInChange();
}

QMenu* NoTrayFallback::menuWhereNoTray() const {
  return trayThere() ? nullptr : menu;
}

void NoTrayFallback::setTooltip(const QString& tooltip) {
  tooltip_ = tooltip;
  if (onRetitle) onRetitle();
}

}  // namespace murivane::qt
