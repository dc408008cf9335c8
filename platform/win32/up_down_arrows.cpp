/*
 * Draws two stacked arrows and turns mouse messages into presses of them. A press captures the
 * mouse and hands the arrow to ArrowRepeat, which sets and stops the window's timer through the
 * constructor's callbacks and gets each tick back from WM_TIMER. Button release, lost capture and
 * a hidden window all end in endPress(). Painting reads the held arrow from repeat_, so a change
 * of it needs an invalidation.
 */
#include "platform/win32/up_down_arrows.h"

#include <vsstyle.h>
#include <windowsx.h>

namespace murivane::win32 {
namespace {

// Setting a timer again under this ID replaces the running one, so a new interval leaves no second
// timer behind.
constexpr UINT_PTR kRepeatTimer = 1;

}  // namespace

UpDownArrowsControl::UpDownArrowsControl(const ControlDesign& design, int id, HWND parent,
                                         bool showsHint)
    : ChildControl(design),
      repeat_(
          *this, [this](std::uint32_t ms) { SetTimer(hwnd(), kRepeatTimer, ms, nullptr); },
          [this] {
            KillTimer(hwnd(), kRepeatTimer);
            InvalidateRect(hwnd(), nullptr, FALSE);
          }) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, design.caption.c_str(), childStyle(design), 0,
                             rectOf(design.bounds), parent, id));
  theme_ = std::make_unique<VisualTheme>(hwnd(), L"SPIN");
  if (showsHint) hint_ = std::make_unique<Tooltip>(hwnd());
}

void UpDownArrowsControl::setHint(std::string_view text) {
  if (hint_) hint_->setText(text);
}

void UpDownArrowsControl::paint() {
  PaintScope scope(hwnd());
  const RECT& client = scope.client();
  // The lower arrow gets the odd row: at a height of 23, half is 11, so the upper covers rows 0 to
  // 10 and the lower 11 to 22. arrowAt() must split the same way.
  const int half = client.bottom / 2;
  RECT upper{0, 0, client.right, half};
  RECT lower{0, half, client.right, client.bottom};
  const bool upHeld = repeat_.held() == ArrowDirection::Up;
  const bool downHeld = repeat_.held() == ArrowDirection::Down;
  // The theme's arrows may leave their corners to what lies beneath.
  FillRect(scope.dc(), &client, GetSysColorBrush(COLOR_BTNFACE));
  // When either part fails, both are drawn in the classic look, so the pair does not mix styles.
  if (!theme_->draw(scope.dc(), SPNP_UP, upHeld ? UPS_PRESSED : UPS_NORMAL, upper) ||
      !theme_->draw(scope.dc(), SPNP_DOWN, downHeld ? DNS_PRESSED : DNS_NORMAL, lower)) {
    DrawFrameControl(scope.dc(), &upper, DFC_SCROLL, DFCS_SCROLLUP | (upHeld ? DFCS_PUSHED : 0));
    DrawFrameControl(scope.dc(), &lower, DFC_SCROLL,
                     DFCS_SCROLLDOWN | (downHeld ? DFCS_PUSHED : 0));
  }
}

std::optional<ArrowDirection> UpDownArrowsControl::arrowAt(LPARAM lParam) const {
  RECT client;
  GetClientRect(hwnd(), &client);
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // With the mouse captured, points outside the window arrive too, some negative, which is why the
  // signed macros read them.
  if (!PtInRect(&client, at)) return std::nullopt;
  return at.y < client.bottom / 2 ? ArrowDirection::Up : ArrowDirection::Down;
}

void UpDownArrowsControl::press(LPARAM lParam) {
  if (GetCapture() == hwnd()) return;
  const std::optional<ArrowDirection> arrow = arrowAt(lParam);
  if (!arrow) return;
  // Captured before repeat_.press(), so that if anything called from there takes the mouse,
  // WM_CAPTURECHANGED ends this press.
  SetCapture(hwnd());
  InvalidateRect(hwnd(), nullptr, FALSE);
  repeat_.press(*arrow);
}

void UpDownArrowsControl::endPress() {
  repeat_.release();
  // Taken last: losing the capture comes back here, with nothing held.
  if (GetCapture() == hwnd()) ReleaseCapture();
}

LRESULT UpDownArrowsControl::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    // paint() fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_THEMECHANGED:
      theme_->changed();
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
      press(lParam);
      return 0;
    case WM_LBUTTONUP:
      endPress();
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        const std::optional<ArrowDirection> before = repeat_.held();
        repeat_.pointerOver(arrowAt(lParam));
        // Repaints only when the pointer's move changed the held arrow, not on each move.
        if (repeat_.held() != before) InvalidateRect(hwnd, nullptr, FALSE);
      }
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
