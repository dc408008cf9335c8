/*
 * Wraps the system's push button and check box as controls built from a design. Both are created
 * through one helper, and on a change of scale they take their font before the base class stores
 * the new design and moves the window. The push button owns its font, while the check box uses the
 * window's. A check box without a caption is also subclassed, so that it can draw its own focus
 * rectangle after the system has painted.
 */
#include "platform/win32/button_controls.h"

#include <commctrl.h>

namespace murivane::win32 {

HWND createSystemControl(const ControlDesign& design, int id, HWND parent, const char* className,
                         DWORD style, DWORD exStyle, HFONT font) {
  HWND hwnd = createWindow(nullptr, className, design.caption.c_str(), style | childStyle(design),
                           exStyle, rectOf(design.bounds), parent, id);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

// font_ is declared before window_, so it exists when the window is given it and outlives the
// window on destruction.
PushButton::PushButton(const ControlDesign& design, int id, HWND parent)
    : ChildControl(design),
      font_(design.font),
      window_(createSystemControl(design, id, parent, "BUTTON", BS_PUSHBUTTON, 0, font_.get())) {}

void PushButton::rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) {
  font_.reset(scaled.font);
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  ChildControl::rescale(scaled, scale, windowFont);
}

void PushButton::command(WORD code) {
  if (code == BN_CLICKED && onClick) onClick();
}

namespace {

constexpr UINT_PTR kFocusSubclassId = 1;

}  // namespace

CheckBoxControl::CheckBoxControl(const ControlDesign& design, int id, HWND parent, HFONT windowFont)
    : ChildControl(design),
      window_(createSystemControl(design, id, parent, "BUTTON", BS_AUTOCHECKBOX, 0, windowFont)) {
  // drawFocus works from the window handle alone, so no object pointer is passed along.
  if (design.caption.empty()) SetWindowSubclass(hwnd(), &drawFocus, kFocusSubclassId, 0);
}

CheckBoxControl::~CheckBoxControl() {
  // For a box with a caption no subclass was installed; the call then fails without effect.
  RemoveWindowSubclass(hwnd(), &drawFocus, kFocusSubclassId);
}

LRESULT CALLBACK CheckBoxControl::drawFocus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR) {
  // The system handles the message first: the rectangle must go on top of its finished painting.
  const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      // The focus stays hidden while the window's UI state says so, typically until the keyboard
      // is used.
      if (GetFocus() == hwnd && !(SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
        RECT client;
        GetClientRect(hwnd, &client);
        HDC dc = GetDC(hwnd);
        DrawFocusRect(dc, &client);
        ReleaseDC(hwnd, dc);
      }
      break;
    // The system draws these changes at once, without a paint message, and over the whole
    // control: the paint message that follows draws the focus again.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
  }
  return result;
}

void CheckBoxControl::rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) {
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(windowFont), TRUE);
  ChildControl::rescale(scaled, scale, windowFont);
}

bool CheckBoxControl::checked() const {
  return SendMessageA(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBoxControl::setChecked(bool on) {
  // BM_SETCHECK sends no BN_CLICKED, so a tick set from code isn't reported as a click by the
  // user.
  SendMessageA(hwnd(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace murivane::win32
