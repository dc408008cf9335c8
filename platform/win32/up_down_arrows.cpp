#include "platform/win32/up_down_arrows.h"

#include <windowsx.h>

namespace murivane::win32 {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

}  // namespace

UpDownArrowsControl::UpDownArrowsControl(const ControlDesign& design, int id, HWND parent,
                                         bool showsHint)
    : ChildControl(design) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, design.caption.c_str(), childStyle(design), 0,
                             rectOf(design.bounds), parent, id));
  if (showsHint) hint_ = std::make_unique<Tooltip>(hwnd());
}

void UpDownArrowsControl::setHint(std::string_view text) {
  if (hint_) hint_->setText(text);
}

void UpDownArrowsControl::paint() {
  PaintScope scope(hwnd());
  const RECT& client = scope.client();
  const int half = client.bottom / 2;
  RECT upper{0, 0, client.right, half};
  RECT lower{0, half, client.right, client.bottom};
  DrawFrameControl(scope.dc(), &upper, DFC_SCROLL,
                   DFCS_SCROLLUP | (held_ == ArrowDirection::Up ? DFCS_PUSHED : 0));
  DrawFrameControl(scope.dc(), &lower, DFC_SCROLL,
                   DFCS_SCROLLDOWN | (held_ == ArrowDirection::Down ? DFCS_PUSHED : 0));
}

void UpDownArrowsControl::press(LPARAM lParam) {
  if (held_) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  held_ = GET_Y_LPARAM(lParam) < client.bottom / 2 ? ArrowDirection::Up : ArrowDirection::Down;
  SetCapture(hwnd());
  SetTimer(hwnd(), kRepeatTimer, kRepeatDelayMs, nullptr);
  InvalidateRect(hwnd(), nullptr, FALSE);
  if (onArrow) onArrow(*held_);
}

void UpDownArrowsControl::endPress() {
  if (!held_) return;
  held_.reset();
  KillTimer(hwnd(), kRepeatTimer);
  if (GetCapture() == hwnd()) ReleaseCapture();
  InvalidateRect(hwnd(), nullptr, FALSE);
  if (onRelease) onRelease();
}

LRESULT UpDownArrowsControl::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      press(lParam);
      return 0;
    case WM_LBUTTONUP:
      endPress();
      return 0;
    // A message box or another window that takes the mouse ends the press as a release would.
    case WM_CAPTURECHANGED:
      endPress();
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && held_) {
        SetTimer(hwnd, kRepeatTimer, kRepeatIntervalMs, nullptr);
        if (onArrow) onArrow(*held_);
      }
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
