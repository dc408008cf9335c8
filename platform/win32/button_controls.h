#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// A control of one of the system's classes, made from its design: placed, captioned, given
// its font, a tab stop when the design has one.
HWND createSystemControl(const ControlDesign& design, int id, HWND parent, const char* className,
                         DWORD style, DWORD exStyle, HFONT font);

// The system's push button.
class PushButton : public Button, public ChildControl {
 public:
  PushButton(const ControlDesign& design, int id, HWND parent);
  HWND hwnd() const override { return window_.get(); }
  void command(WORD code) override;
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;

 private:
  FontHandle font_;
  WindowHandle window_;
};

// The system's check box, ticked and unticked by the user. The system draws the focus
// rectangle around the caption, so one without a caption shows its focus around itself.
class CheckBoxControl : public CheckBox, public ChildControl {
 public:
  CheckBoxControl(const ControlDesign& design, int id, HWND parent, HFONT windowFont);
  ~CheckBoxControl() override;
  HWND hwnd() const override { return window_.get(); }
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;
  bool checked() const override;
  void setChecked(bool on) override;

 private:
  static LRESULT CALLBACK drawFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR id, DWORD_PTR self);

  WindowHandle window_;
};

}  // namespace murivane::win32
