#include "platform/qt/qt_tray_icon.h"

#include <QApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusInterface>

#include "platform/qt/design_look.h"
#include "platform/qt/menu_window.h"
#include "platform/qt/tray_menu.h"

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
    : menu_(std::make_unique<QMenu>()),
      image_(icon),
      fallback_(fallback),
      blockedPresses_(
          [this](WId window, int button) { return pressedWhileBlocked(window, button); }) {
  fallback_.onIconClick = [this] { clicked(); };
  fallback_.trayAvailable = [this] { return trayAvailable(); };
  QObject::connect(menu_.get(), &QMenu::aboutToHide, menu_.get(), [this] {
    if (refillWhenClosed_)
      QMetaObject::invokeMethod(
          menu_.get(), [this] { fill(); }, Qt::QueuedConnection);
  });
  makeIconOnceThereIsATray();
}

QtTrayIcon::~QtTrayIcon() {
  fallback_.onIconClick = nullptr;
  fallback_.trayAvailable = nullptr;
  fallback_.menu = nullptr;
}

// Qt chooses between D-Bus and XEmbed once, for the whole run, when the first icon is made: made
// before any tray is there (a login's panel still starting), it would never reach a tray on
// D-Bus alone. So the icon is made once a tray of either kind is there.
void QtTrayIcon::makeIconOnceThereIsATray() {
  if (icon_) return;
  onStatusNotifierHost_ = statusNotifierHostRegistered();
  if (!onStatusNotifierHost_ && !x11::trayManagerPresent()) return;
  icon_ = std::make_unique<QSystemTrayIcon>(image_);
  // An XEmbed icon reports the press from inside its window's mouse event, which hiding the
  // icon would delete under Qt's feet; the click is handled once that event is over. A right
  // click opens the menu (Qt's own doing) and is no click.
  // A host on D-Bus that draws no menus of items asks the item to open its own (ContextMenu);
  // the others draw the exported one and do not ask. On X the menu pops up at the pointer; a
  // Wayland client opens a popup only beside a window of its own, and the icon has none, so
  // there the menu is a window of its own.
  QObject::connect(
      icon_.get(), &QSystemTrayIcon::activated, menu_.get(),
      [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
          QMetaObject::invokeMethod(
              menu_.get(), [this] { clicked(); }, Qt::QueuedConnection);
        else if (reason == QSystemTrayIcon::Context && onStatusNotifierHost_ && !items_.empty())
          QMetaObject::invokeMethod(
              menu_.get(), [this] { openOwnMenu(); }, Qt::QueuedConnection);
      });
  icon_->setToolTip(toolTip());
  if (!items_.empty()) icon_->setContextMenu(menu_.get());
  icon_->setVisible(visible_);
}

bool QtTrayIcon::trayAvailable() {
  makeIconOnceThereIsATray();
  return icon_ && QSystemTrayIcon::isSystemTrayAvailable();
}

QString QtTrayIcon::toolTip() const {
  return onStatusNotifierHost_ ? fromBytes(tooltip_) : plainToolTip(tooltip_);
}

// Qt drops the presses on an XEmbed icon's window while a modal window (a message box) is
// open, and a click on the icon is the way to the window the box belongs to: they are taken
// here as Qt takes them otherwise (the left button clicks, the right one opens the menu).
bool QtTrayIcon::pressedWhileBlocked(WId window, int button) {
  if (!QApplication::activeModalWidget()) return false;
  const QWidget* pressed = QWidget::find(window);
  if (!pressed || !pressed->inherits("QSystemTrayIconSys")) return false;
  constexpr int kLeftButton = 1, kRightButton = 3;
  if (button == kLeftButton)
    QMetaObject::invokeMethod(
        menu_.get(), [this] { clicked(); }, Qt::QueuedConnection);
  else if (button == kRightButton && !items_.empty())
    menu_->popup(QCursor::pos());
  return true;
}

void QtTrayIcon::openOwnMenu() {
  if (x11::available())
    menu_->popup(QCursor::pos());
  else
    openMenuAsWindow(*menu_);
}

void QtTrayIcon::clicked() {
  if (onClick) onClick();
}

void QtTrayIcon::setMenu(const Menu& menu) {
  items_ = menu;
  // An open menu keeps its items until it closes (an XEmbed tray's is Qt's own window).
  if (menu_->isVisible()) {
    refillWhenClosed_ = true;
    return;
  }
  fill();
}

void QtTrayIcon::fill() {
  refillWhenClosed_ = false;
  fillMenu(*menu_, items_, [this](int id) { chosen(id); });
  QMenu* shown = items_.empty() ? nullptr : menu_.get();
  if (icon_) icon_->setContextMenu(shown);
  fallback_.menu = shown;
}

// The menu shows what the logic said until the logic says otherwise: a check that the user
// toggled goes back when the change fails.
void QtTrayIcon::chosen(int id) {
  fill();
  if (onMenuChoice) onMenuChoice(id);
}

void QtTrayIcon::setVisible(bool visible) {
  visible_ = visible;
  makeIconOnceThereIsATray();
  if (icon_) icon_->setVisible(visible);
  fallback_.setIconShown(visible);
}

void QtTrayIcon::setTooltip(std::string_view text) {
  tooltip_ = withoutCutCharacter(text);
  if (icon_) icon_->setToolTip(toolTip());
  fallback_.setTooltip(fromBytes(tooltip_));
}

}  // namespace murivane::qt
