#pragma once

#include <memory>
#include <optional>

#include "platform/common/arrow_repeat.h"
#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/message_target.h"
#include "platform/win32/tooltip.h"
#include "platform/win32/visual_theme.h"

namespace murivane::win32 {

// A vertical pair of arrows: a press on the upper or lower half reports that arrow, the held
// arrow repeats while the pointer stays on it, and the release is reported once per press
// (ArrowRepeat), also when the press ends because the window hid or another window took the
// mouse. It keeps no position.
class UpDownArrowsControl : public UpDownArrows, public ChildControl, private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneArrows";
  UpDownArrowsControl(const ControlDesign& design, int id, HWND parent, bool showsHint);
  HWND hwnd() const override { return window_.get(); }
  void setHint(std::string_view text) override;
  void windowHidden() override { endPress(); }

 private:
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void paint();
  // The arrow under a point of the client area, or none.
  std::optional<ArrowDirection> arrowAt(LPARAM lParam) const;
  void press(LPARAM lParam);
  void endPress();

  WindowHandle window_;
  ArrowRepeat repeat_;
  std::unique_ptr<VisualTheme> theme_;  // the system's arrow pairs' look
  std::unique_ptr<Tooltip> hint_;
};

}  // namespace murivane::win32
