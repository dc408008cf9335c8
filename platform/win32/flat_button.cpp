/*
 * Runs a push button from raw mouse messages. Mouse capture marks a press in progress: the message
 * handler derives the pressed and hot flags from it and the pointer's place, setLook stores them
 * and asks for a repaint, and paint draws from them. A click is reported when the button is
 * released inside while the capture is still held.
 */
#include "platform/win32/flat_button.h"

#include <windowsx.h>

#include <string>

namespace murivane::win32 {

FlatButton::FlatButton(const ControlDesign& design, int id, HWND parent)
    : ChildControl(design), font_(design.font) {
  registerClass(kClassName, 0);
  window_.reset(createWindow(this, kClassName, design.caption.c_str(), childStyle(design), 0,
                             rectOf(design.bounds), parent, id));
}

void FlatButton::rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) {
  font_.reset(scaled.font);
  ChildControl::rescale(scaled, scale, windowFont);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

bool FlatButton::pointerInside(LPARAM lParam) const {
  RECT client;
  GetClientRect(hwnd(), &client);
  // Under capture the pointer can be left of or above the window, so the coordinates must be read
  // as signed values.
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, at);
}

void FlatButton::setLook(bool pressed, bool hot) {
  // Mouse moves arrive in streams; an unchanged look causes no repaint.
  if (pressed == pressed_ && hot == hot_) return;
  pressed_ = pressed;
  hot_ = hot;
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void FlatButton::click() {
  if (onClick) onClick();
}

void FlatButton::paint() {
  PaintScope scope(hwnd());
  HDC dc = scope.dc();
  RECT client = scope.client();
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &client, pressed_ ? BDR_SUNKENOUTER : hot_ ? EDGE_RAISED : BDR_RAISEDINNER, BF_RECT);
  RECT text = client;
  if (pressed_) OffsetRect(&text, 1, 1);
  Selection selected(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(
      dc, IsWindowEnabled(hwnd()) ? colorRef(design().font.color) : GetSysColor(COLOR_GRAYTEXT));
  DrawTextA(dc, design().caption.data(), static_cast<int>(design().caption.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT FlatButton::handleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing as done: paint fills the whole client area, and a separate erase would
      // flicker.
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      setLook(true, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        // Dragging out during a press raises the button, and dragging back sinks it again.
        setLook(pointerInside(lParam), pointerInside(lParam));
      } else {
        // A tracking request ends with its WM_MOUSELEAVE, so it is made anew after the pointer
        // returns.
        if (!tracking_) {
          TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
          tracking_ = TrackMouseEvent(&track) != FALSE;
        }
        setLook(false, true);
      }
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (GetCapture() != hwnd) setLook(false, false);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        const bool inside = pointerInside(lParam);
        // This sends WM_CAPTURECHANGED before it returns, which clears both flags; the hot look is
        // therefore set afterwards. The click comes last, so a modal window opened by it finds the
        // press finished.
        ReleaseCapture();
        setLook(false, inside);
        if (inside) click();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture cancels the press: the later button-up finds no capture and does not
      // click.
      setLook(false, false);
      return 0;
    case BM_CLICK:
      // As for the pointer: no click reaches a window that a modal window has disabled.
      if (IsWindowEnabled(hwnd) && IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) click();
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace murivane::win32
