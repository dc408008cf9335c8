/*
 * Turns a WindowDesign into a native window with child controls and carries it through showing,
 * modal use, rescaling and closing. Controls are built in design order, so a control's id, its
 * slot in controls_ and its entry in the design convert into one another. Notifications reach a
 * control through handleMessage, while Tab and Enter come earlier, from the registry's message
 * loop, through handleDialogKey. Showing and hiding report to the shared registry, which keeps the
 * taskbar button in step with all the windows.
 */
#include "platform/win32/win32_window.h"

#include <algorithm>
#include <stdexcept>

#include "platform/win32/button_controls.h"
#include "platform/win32/check_list.h"
#include "platform/win32/flat_button.h"
#include "platform/win32/label_control.h"
#include "platform/win32/message_box.h"
#include "platform/win32/picture_control.h"
#include "platform/win32/up_down_arrows.h"

namespace murivane::win32 {
namespace {

// The largest side a window may have: the system's coordinates are 16-bit in places.
constexpr LONG kMaxOuterSize = 32767;
// Sent to a per-monitor aware window that went to a monitor of another scale (Windows 8.1).
constexpr UINT kDpiChanged = 0x02E0;

}  // namespace

// font_ is made from scale_, so scale_ has to stay declared before it. No window exists yet, hence
// the null handle; a later move to a monitor of another scale goes through rescale.
Win32Window::Win32Window(const WindowDesign& design, WindowContext context)
    : design_(design),
      context_(context),
      styles_(stylesFor(design.style)),
      scale_(dpiScaleOf(nullptr)),
      font_(scaledFont(design.font, scale_)),
      background_(colorRef(design.background)),
      layer_(colorRef(design.background)),
      centreOnShow_(design.centredOnFirstShow) {
  const std::string className = windowClassName(design);
  registerClass(className.c_str(), CS_DBLCLKS, context_.icon, context_.smallIcon);
  const SIZE outer = outerSizeFor(styles_, scaledSize(design.clientSize, scale_), scale_);
  window_.reset(createWindow(this, className.c_str(), design.caption.c_str(), styles_.style,
                             styles_.exStyle, {0, 0, outer.cx, outer.cy}, context_.owner));
  layer_.attach(hwnd());
  // The first window to register is the one main() returns, so the order of construction decides
  // which window ends the program when closed.
  context_.registry->add(*this);
  int index = 0;
  buildControls(design, byName_, [&](const ControlDesign& control, bool showsHint) {
    // The control gets a scaled copy of its design; design_ keeps the unscaled numbers, from which
    // rescale starts afresh.
    return buildControl(scaledDesign(control, scale_), index++, showsHint);
  });
}

// Runs before the members are destroyed, so the registry can still read the window's handle.
Win32Window::~Win32Window() {
  context_.registry->remove(*this);
}

// controls_ owns the control; the returned pointer stays valid when the vector grows, since only
// the unique_ptrs move. A new ControlKind needs a case here, or a null entry would be stored.
ChildControl* Win32Window::buildControl(const ControlDesign& design, int index, bool hints) {
  const int id = ChildControl::kFirstId + index;
  std::unique_ptr<ChildControl> control;
  switch (design.kind) {
    case ControlKind::Label:
      control = std::make_unique<LabelControl>(design, id, hwnd(), layer_);
      break;
    case ControlKind::FlatButton:
      control = std::make_unique<FlatButton>(design, id, hwnd());
      break;
    case ControlKind::PushButton:
      control = std::make_unique<PushButton>(design, id, hwnd());
      break;
    case ControlKind::CheckBox:
      control = std::make_unique<CheckBoxControl>(design, id, hwnd(), font_.get());
      break;
    case ControlKind::UpDown:
      control = std::make_unique<UpDownArrowsControl>(design, id, hwnd(), hints);
      break;
    case ControlKind::CheckList:
      control = std::make_unique<CheckListControl>(design, id, hwnd(), scale_);
      break;
    case ControlKind::Picture:
      control = std::make_unique<PictureControl>(design, id, hwnd(), layer_, hints);
      break;
  }
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

// The reverse of the numbering in buildControl: with five controls, ids kFirstId to kFirstId + 4
// are found and others give null.
ChildControl* Win32Window::controlWithId(int id) const {
  const int index = id - ChildControl::kFirstId;
  if (index < 0 || index >= static_cast<int>(controls_.size())) return nullptr;
  return controls_[static_cast<std::size_t>(index)].get();
}

template <class Control>
Control& Win32Window::find(std::string_view name) const {
  return byName_.find<Control>(name);
}

Label& Win32Window::label(std::string_view name) {
  return find<Label>(name);
}
Button& Win32Window::button(std::string_view name) {
  return find<Button>(name);
}
CheckBox& Win32Window::checkBox(std::string_view name) {
  return find<CheckBox>(name);
}
UpDownArrows& Win32Window::upDown(std::string_view name) {
  return find<UpDownArrows>(name);
}
CheckListView& Win32Window::checkList(std::string_view name) {
  return find<CheckListView>(name);
}
Picture& Win32Window::picture(std::string_view name) {
  return find<Picture>(name);
}

// Uses the primary monitor: an outer size of 400 x 300 on a 1920 x 1080 screen is placed at 760,
// 390.
void Win32Window::centreOnScreen() {
  RECT outer;
  GetWindowRect(hwnd(), &outer);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  SetWindowPos(hwnd(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Windows hidden by minimising come back first, so that the program is restored as a whole. The
// registry is told after ShowWindow because it asks each window whether it is visible.
void Win32Window::show() {
  context_.registry->restore();
  if (isMain()) context_.registry->cancelHeldBackHiding();
  // Centred once only: later showings leave the window where it was last put.
  if (centreOnShow_) {
    centreOnShow_ = false;
    centreOnScreen();
  }
  ShowWindow(hwnd(), SW_SHOW);
  hideFocusCues();
  context_.registry->visibilityChanged();
  // A report open over the window comes to the front with it.
  SetForegroundWindow(inputWindowFor(hwnd()));
}

void Win32Window::hideFocusCues() {
  // Hidden until the keyboard is used, unless the user has the system always show them.
  BOOL alwaysShown = FALSE;
  SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &alwaysShown, 0);
  // The flags name what is hidden, so UIS_SET hides the cues and UIS_CLEAR shows them. The default
  // window procedure passes the change on to the child controls.
  SendMessageA(hwnd(), WM_CHANGEUISTATE,
               MAKEWPARAM(alwaysShown ? UIS_CLEAR : UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

// A main window that is closing skips the hold-back, as it must go whether or not the tray icon is
// there. Calling forget also keeps a later restore from showing the window again.
void Win32Window::hide() {
  if (isMain() && !closed_ && context_.registry->holdBackHiding()) return;
  for (auto& control : controls_) control->windowHidden();
  ShowWindow(hwnd(), SW_HIDE);
  context_.registry->forget(hwnd());
}

bool Win32Window::visible() const {
  return IsWindowVisible(hwnd()) != FALSE;
}

void Win32Window::close() {
  if (inModal_) {
    // The modal showing ends in showModal, which gives the other windows back their input
    // before this one hides, so that the activation goes back to them.
    modalEnded_ = true;
    // Does nothing but wake the modal loop: if close was called from a sent message, GetMessageA
    // would go on waiting and modalEnded_ would not be looked at.
    PostMessageA(hwnd(), WM_NULL, 0, 0);
    return;
  }
  if (!isMain()) {
    hide();
    return;
  }
  if (closed_) return;
  // Set before onClose runs, so that a close from inside the callback returns at once, and so that
  // hide is not held back.
  closed_ = true;
  if (onClose) onClose();
  hide();
  PostQuitMessage(0);
}

// The other windows are disabled before this one shows, and the call returns once close sets
// modalEnded_ or the program is asked to quit. Restore does the undoing in its destructor, so it
// also happens when a callback throws.
void Win32Window::showModal() {
  inModal_ = true;
  modalEnded_ = false;
  const HWND previous = GetActiveWindow();
  const std::vector<HWND> disabled = context_.registry->disableAllBut(*this);
  struct Restore {
    Win32Window& window;
    const std::vector<HWND>& disabled;
    HWND previous;
    ~Restore() {
      for (HWND other : disabled) EnableWindow(other, TRUE);
      window.hide();
      window.inModal_ = false;
      if (previous && IsWindowVisible(previous)) SetForegroundWindow(previous);
    }
  } restore{*this, disabled, previous};
  show();
  if (onActivate) onActivate();
  context_.registry->runUntil([this] { return modalEnded_; });
}

void Win32Window::setCaption(std::string_view text) {
  SetWindowTextA(hwnd(), std::string(text).c_str());
}

void Win32Window::setOuterBounds(Rect bounds) {
  centreOnShow_ = false;
  sizedByLogic_ = true;
  // The logic adds the design's frame to the client area it wants (the viewer's picture, at
  // its natural size): the frame drawn at the window's scale takes that frame's place.
  const SIZE designFrame = outerSizeFor(styles_, {0, 0}, DpiScale{});
  const SIZE frame = outerSizeFor(styles_, {0, 0}, scale_);
  // If the frame is 16 x 39 in the design and 24 x 58 at this scale, the window grows by 8 and 19
  // and moves 4 left and 9 up: the client area keeps its size and the window stays centred on the
  // same spot.
  const int wider = frame.cx - designFrame.cx, taller = frame.cy - designFrame.cy;
  bounds = {bounds.left - wider / 2, bounds.top - taller / 2, bounds.width + wider,
            bounds.height + taller};
  SetWindowPos(hwnd(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::rescale(DpiScale scale, const RECT& suggested) {
  scale_ = scale;
  font_.reset(scaledFont(design_.font, scale_));
  // Pairs each control with its design entry by index and scales from the original numbers, so
  // rounding does not build up over repeated moves between monitors.
  for (std::size_t i = 0; i < controls_.size(); ++i)
    controls_[i]->rescale(scaledDesign(design_.controls[i], scale_), scale_, font_.get());
  RECT client;
  GetClientRect(hwnd(), &client);
  const Size size =
      sizedByLogic_ ? Size{client.right, client.bottom} : scaledSize(design_.clientSize, scale_);
  // Placed as suggested, with the frame the system would draw at the scale; the client area
  // then gets its size inside the frame as it is drawn (wine draws the system's own).
  const SIZE framed = outerSizeFor(styles_, size, scale_);
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, framed.cx, framed.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RECT outer;
  GetWindowRect(hwnd(), &outer);
  GetClientRect(hwnd(), &client);
  // Corrects the width by what the frame really takes: for a wanted 300, an outer 320 and a client
  // 304 mean a frame of 16, so the window becomes 316 wide.
  SetWindowPos(hwnd(), nullptr, 0, 0, size.width + (outer.right - outer.left) - client.right,
               size.height + (outer.bottom - outer.top) - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

Rect Win32Window::outerBounds() const {
  RECT outer;
  GetWindowRect(hwnd(), &outer);
  return {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top};
}

// A negative tab order marks a control that is no stop, and equal orders keep design order. Worked
// out anew on each call, since controls may have been hidden or disabled meanwhile.
std::vector<HWND> Win32Window::tabStops() const {
  std::vector<const ChildControl*> stops;
  for (const auto& control : controls_)
    if (control->design().tabOrder >= 0) stops.push_back(control.get());
  std::stable_sort(stops.begin(), stops.end(), [](const ChildControl* a, const ChildControl* b) {
    return a->design().tabOrder < b->design().tabOrder;
  });
  std::vector<HWND> windows;
  for (const ChildControl* stop : stops)
    if (IsWindowVisible(stop->hwnd()) && IsWindowEnabled(stop->hwnd()))
      windows.push_back(stop->hwnd());
  return windows;
}

void Win32Window::focusFirst() {
  const std::vector<HWND> stops = tabStops();
  // With no stop available the window itself takes the focus, so key presses still arrive here.
  SetFocus(stops.empty() ? hwnd() : stops.front());
}

bool Win32Window::handleDialogKey(const MSG& message) {
  if (message.wParam == VK_TAB && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    const std::vector<HWND> stops = tabStops();
    if (stops.empty()) return true;
    const bool backwards = GetKeyState(VK_SHIFT) & 0x8000;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    std::size_t next = 0;
    if (at != stops.end()) {
      const std::size_t current = static_cast<std::size_t>(at - stops.begin());
      // Adding the size before subtracting keeps the unsigned index from wrapping below zero: with
      // four stops, going back from 0 gives (0 + 4 - 1) % 4 = 3.
      next = backwards ? (current + stops.size() - 1) % stops.size() : (current + 1) % stops.size();
    } else if (backwards) {
      next = stops.size() - 1;
    }
    SetFocus(stops[next]);
    // Moved by the keyboard: from now on the focus shows, as in the system's dialogs.
    SendMessageA(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    return true;
  }
  if (message.wParam == VK_RETURN) {
    const int id = GetDlgCtrlID(GetFocus());
    // The parent check rules out a window nested deeper whose id happens to equal that of a push
    // button here.
    if (dynamic_cast<const PushButton*>(controlWithId(id)) && GetParent(GetFocus()) == hwnd()) {
      SendMessageA(GetFocus(), BM_CLICK, 0, 0);
      return true;
    }
  }
  return false;
}

LRESULT Win32Window::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      close();
      return 0;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background_.get());
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The returned brush paints the control's background and stays owned by background_.
      SetBkColor(reinterpret_cast<HDC>(wParam), colorRef(design_.background));
      return reinterpret_cast<LRESULT>(background_.get());
    case WM_COMMAND:
      // lParam holds the control's handle; it is zero for menu and accelerator commands, which are
      // ignored.
      if (lParam)
        if (ChildControl* control = controlWithId(LOWORD(wParam))) control->command(HIWORD(wParam));
      return 0;
    case WM_DRAWITEM:
      if (ChildControl* control = controlWithId(static_cast<int>(wParam)))
        control->drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_LBUTTONDBLCLK:
      if (onDoubleClick) onDoubleClick();
      return 0;
    case WM_GETMINMAXINFO: {
      // The system would keep a window within the screen's size and above the width of its
      // caption boxes; the viewer's takes its picture's size whatever it is.
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = {1, 1};
      limits->ptMaxTrackSize = {kMaxOuterSize, kMaxOuterSize};
      return 0;
    }
    case WM_ACTIVATE:
      // The focus comes back to the control that had it when the window was left.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus)) focus_ = focus;
      } else if (focus_ && IsChild(hwnd, focus_) && IsWindowVisible(focus_)) {
        SetFocus(focus_);
      } else {
        focusFirst();
      }
      // Not passed on: the default handling would put the focus on the window itself, undoing the
      // choice just made.
      return 0;
    case kActivateMessage:
      if (onActivate) onActivate();
      return 0;
    case kDpiChanged:
      rescale({LOWORD(wParam)}, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam internally, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        context_.registry->minimise();
        return 0;
      }
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
