#pragma once

#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// A flat push button with a coloured bold caption: a thin raised frame at rest, a fuller one
// under the pointer, a sunken one while pressed. It never takes the keyboard focus, so a click
// leaves the focus where it was. BM_CLICK clicks it, as it does a system button.
class FlatButton : public Button, public ChildControl, private MessageTarget {
 public:
  static constexpr const char* kClassName = "MurivaneFlatButton";

  FlatButton(const ControlDesign& design, int id, HWND parent);
  HWND hwnd() const override { return window_.get(); }
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;

 private:
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  void paint();
  bool pointerInside(LPARAM lParam) const;
  void setLook(bool pressed, bool hot);
  void click();

  FontHandle font_;
  bool pressed_ = false;
  bool hot_ = false;
  bool tracking_ = false;
  WindowHandle window_;
};

}  // namespace murivane::win32
