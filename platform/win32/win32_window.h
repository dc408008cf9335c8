#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/control_table.h"
#include "platform/design.h"
#include "platform/win32/child_control.h"
#include "platform/win32/dpi_scale.h"
#include "platform/win32/message_target.h"
#include "platform/win32/window_registry.h"
#include "platform/win32/window_styles.h"
#include "platform/window.h"

namespace murivane::win32 {

// What a window needs from the platform that made it.
struct WindowContext {
  WindowRegistry* registry = nullptr;
  // The window it belongs to: the taskbar button's for the main window, the main window for
  // those made after it.
  HWND owner = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
};

// A top-level window built from a WindowDesign: a window of class "Murivane<design name>"
// with its controls as child windows, created in design order.
class Win32Window : public Window, private MessageTarget {
 public:
  // Posted by the message loop to the main window once it is first shown.
  static constexpr UINT kActivateMessage = WM_APP + 1;

  Win32Window(const WindowDesign& design, WindowContext context);
  ~Win32Window() override;

  Label& label(std::string_view name) override;
  Button& button(std::string_view name) override;
  CheckBox& checkBox(std::string_view name) override;
  UpDownArrows& upDown(std::string_view name) override;
  CheckListView& checkList(std::string_view name) override;
  Picture& picture(std::string_view name) override;

  void show() override;
  void hide() override;
  bool visible() const override;
  void close() override;
  void showModal() override;

  void setCaption(std::string_view text) override;
  void setOuterBounds(Rect bounds) override;
  Rect outerBounds() const override;

  HWND hwnd() const { return window_.get(); }
  bool isMain() const { return context_.registry->main() == this; }
  // Tab and Shift+Tab move the focus along the design's tab order; Enter clicks a focused push
  // button. True when the key was one of those. Tab also shows the focus from then on.
  bool handleDialogKey(const MSG& message);

 private:
  LRESULT handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  ChildControl* buildControl(const ControlDesign& design, int index, bool showsHint);
  ChildControl* controlWithId(int id) const;
  template <class Control>
  Control& find(std::string_view name) const;
  std::vector<HWND> tabStops() const;
  void focusFirst();
  // The focus rectangle and the underlined access keys, as a shown window starts.
  void hideFocusCues();
  void centreOnScreen();
  // Takes the scale of the monitor the window went to, at the place the system suggests.
  void rescale(DpiScale scale, const RECT& suggested);

  WindowDesign design_;
  WindowContext context_;
  WindowStyles styles_;
  DpiScale scale_;
  FontHandle font_;
  BrushHandle background_;
  WindowHandle window_;
  GraphicLayer layer_;
  // By their index in the design.
  std::vector<std::unique_ptr<ChildControl>> controls_;
  ControlTable<ChildControl> byName_;
  HWND focus_ = nullptr;
  bool centreOnShow_;
  // The logic sized the window (the viewer, to its picture): its client area keeps that size.
  bool sizedByLogic_ = false;
  bool closed_ = false;
  bool inModal_ = false;
  bool modalEnded_ = false;
};

}  // namespace murivane::win32
