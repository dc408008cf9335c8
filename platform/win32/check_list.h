#pragma once

#include <memory>

#include "platform/controls.h"
#include "platform/win32/child_control.h"
#include "platform/win32/dpi_scale.h"
#include "platform/win32/message_target.h"
#include "platform/win32/visual_theme.h"

namespace murivane::win32 {

// The check list: an owner-drawn list box that holds no lines (LBS_NODATA), only their count;
// each line is drawn from the source as it comes into view, with its box on the left. A click
// on a box, or Space, asks for the line's mark to change; "+" and "-" ask for all marks. Any
// other character selects the next line whose name begins with it, as the system's lists do.
class CheckListControl : public CheckListView, public ChildControl {
 public:
  // The box's place within a line at the design's scale: its left edge and its side.
  static constexpr int kBoxLeft = 2;
  static constexpr int kBoxSize = 13;
  static constexpr int kTextLeft = kBoxLeft + kBoxSize + 4;

  CheckListControl(const ControlDesign& design, int id, HWND parent, DpiScale scale);
  ~CheckListControl() override;

  HWND hwnd() const override { return window_.get(); }
  void command(WORD code) override;
  void drawItem(const DRAWITEMSTRUCT& item) override;
  void rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) override;

  void setSource(const CheckListSource& source) override { source_ = &source; }
  void linesReset() override;
  void lineAppended() override;
  void lineChanged(int index) override;
  void marksChanged() override;
  int selectedIndex() const override;

 private:
  static LRESULT CALLBACK subclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The line whose box lies under the point, or -1.
  int boxAt(LPARAM lParam) const;
  void setCount(int count);
  // Type-ahead: the next line after the selection (or from the top) whose name begins with
  // the character, without regard to case, going round past the end.
  void selectNextStartingWith(char typed);
  // Takes the font and the line height of its design.
  void takeLines(BOOL redraw);
  // Takes the source's count, keeping the selection and the scroll position.
  void takeAppendedLines();

  DpiScale scale_;
  FontHandle font_;
  std::unique_ptr<VisualTheme> theme_;  // the check boxes' look
  const CheckListSource* source_ = nullptr;
  // Lines appended one by one (a folder of many pictures) are taken in one step, once the
  // message loop runs again.
  bool appendPending_ = false;
  WindowHandle window_;
};

}  // namespace murivane::win32
