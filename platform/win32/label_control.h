#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/message_target.h"

namespace murivane::win32 {

// Where a label goes for a text of this size: it takes the text's size; a right-aligned one
// keeps the right edge of its design, the others their left edge.
RECT fittedLabelBounds(const ControlDesign& design, SIZE text);

// A transparent static text: the window and the controls beneath show around its letters.
class LabelControl : public Label, public GraphicControl {
 public:
  static constexpr const char* kClassName = "MurivaneLabel";

  LabelControl(const ControlDesign& design, int id, HWND parent, GraphicLayer& layer);

  void setCaption(std::string_view text) override;
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;
  std::string caption() const override { return caption_; }

  HWND hwnd() const override { return window_.get(); }
  RECT area() const override { return bounds_; }
  bool shown() const override { return design().visible; }
  void draw(Surface& surface, POINT origin) override;

 private:
  LRESULT otherMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  UINT format() const;
  // Takes the size of its caption in its font.
  void refit();

  FontHandle font_;
  std::string caption_;
  RECT bounds_;
  WindowHandle window_;
};

}  // namespace murivane::win32
