#pragma once

#include <functional>
#include <string_view>

namespace murivane {

// The program's icon in the notification area. A press and release of the left or the right
// mouse button on it reports a click; it has no menu.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  virtual void setVisible(bool visible) = 0;
  virtual void setTooltip(std::string_view text) = 0;  // shown as given
  std::function<void()> onClick;
};

}  // namespace murivane
