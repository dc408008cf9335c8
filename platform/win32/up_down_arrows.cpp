#include "platform/win32/up_down_arrows.h"

#include <windowsx.h>

namespace murivane::win32 {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

}  // namespace

UpDownArrowsControl::UpDownArrowsControl(const ControlDesign& design, int id, HWND parent,
                                         bool showsHint)
    : ChildControl(design),
      repeat_(
          *this, [this](std::uint32_t ms) { SetTimer(hwnd(), kRepeatTimer, ms, nullptr); },
          [this] {
            KillTimer(hwnd(), kRepeatTimer);
            if (GetCapture() == hwnd()) ReleaseCapture();
            InvalidateRect(hwnd(), nullptr, FALSE);
          }) {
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
                   DFCS_SCROLLUP | (repeat_.held() == ArrowDirection::Up ? DFCS_PUSHED : 0));
  DrawFrameControl(scope.dc(), &lower, DFC_SCROLL,
                   DFCS_SCROLLDOWN | (repeat_.held() == ArrowDirection::Down ? DFCS_PUSHED : 0));
}

void UpDownArrowsControl::press(LPARAM lParam) {
  if (repeat_.held()) return;
  RECT client;
  GetClientRect(hwnd(), &client);
  SetCapture(hwnd());
  InvalidateRect(hwnd(), nullptr, FALSE);
  repeat_.press(GET_Y_LPARAM(lParam) < client.bottom / 2 ? ArrowDirection::Up
                                                         : ArrowDirection::Down);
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
      if (wParam == kRepeatTimer) repeat_.timerFired();
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
