#pragma once

#include <memory>
#include <string>

#include "platform/tray_icon.h"

namespace murivane {

// The tray icon as the program uses it: active or not, and a hint that is its tooltip. The
// notification area shows at most the first 63 characters of it.
class TrayIconControl {
 public:
  static constexpr std::size_t kMaxTooltip = 63;

  explicit TrayIconControl(std::unique_ptr<TrayIcon> icon) : icon_(std::move(icon)) {}

  void setActive(bool on) { icon_->setVisible(on); }
  const std::string& hint() const { return hint_; }
  void setHint(std::string hint) {
    hint_ = std::move(hint);
    icon_->setTooltip(std::string_view(hint_).substr(0, kMaxTooltip));
  }

  TrayIcon& icon() { return *icon_; }

 private:
  std::unique_ptr<TrayIcon> icon_;
  std::string hint_;
};

}  // namespace murivane
