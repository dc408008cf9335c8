#include "platform/win32/button_controls.h"

namespace murivane::win32 {

HWND createSystemControl(const ControlDesign& design, int id, HWND parent, const char* className,
                         DWORD style, DWORD exStyle, HFONT font) {
  HWND hwnd = createWindow(nullptr, className, design.caption.c_str(), style | childStyle(design),
                           exStyle, rectOf(design.bounds), parent, id);
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return hwnd;
}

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

CheckBoxControl::CheckBoxControl(const ControlDesign& design, int id, HWND parent, HFONT windowFont)
    : ChildControl(design),
      window_(createSystemControl(design, id, parent, "BUTTON", BS_AUTOCHECKBOX, 0, windowFont)) {}

void CheckBoxControl::rescale(const ControlDesign& scaled, DpiScale scale, HFONT windowFont) {
  SendMessageA(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(windowFont), TRUE);
  ChildControl::rescale(scaled, scale, windowFont);
}

bool CheckBoxControl::checked() const {
  return SendMessageA(hwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CheckBoxControl::setChecked(bool on) {
  SendMessageA(hwnd(), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace murivane::win32
