#pragma once

#include <QSystemTrayIcon>

#include "platform/qt/no_tray_fallback.h"
#include "platform/tray_icon.h"

namespace murivane::qt {

// The notification-area icon (StatusNotifierItem or XEmbed, whichever the desktop offers).
// A left or a right click reports onClick; there is no menu.
class QtTrayIcon : public TrayIcon {
 public:
  QtTrayIcon(const QIcon& icon, NoTrayFallback& fallback);
  ~QtTrayIcon() override;

  void setVisible(bool visible) override;
  void setTooltip(std::string_view text) override;
  void setMenu(const Menu& menu) override { menu_ = menu; }

  QSystemTrayIcon& icon() { return icon_; }

 private:
  void clicked();

  QSystemTrayIcon icon_;
  NoTrayFallback& fallback_;
  const bool onStatusNotifierHost_;
  Menu menu_;  // not shown yet
};

}  // namespace murivane::qt
