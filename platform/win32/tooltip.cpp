/*
 * Registers one control as the tool of its own topmost tooltip window, then swaps the text and
 * switches the window on or off as hints come and go.
 */
#include "platform/win32/tooltip.h"

#include <commctrl.h>

namespace murivane::win32 {
namespace {

// The first layout of the structure, which every version of the common controls takes.
TOOLINFOA toolFor(HWND control, const char* text) {
  TOOLINFOA tool{};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  // TTF_SUBCLASS lets the tooltip watch the control's mouse messages itself, so nothing has to
  // relay them. The parent and the control's handle identify the tool, so adding and updating must
  // give the same pair.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text);
  return tool;
}

}  // namespace

Tooltip::Tooltip(HWND control) : control_(control) {
  window_.reset(createWindow(nullptr, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, WS_EX_TOPMOST, {0, 0, 0, 0},
                             GetAncestor(control, GA_ROOT)));
  TOOLINFOA tool = toolFor(control_, "");
  SendMessageA(window_.get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  // A new tooltip window starts active; it stays off until setText() brings a text.
  SendMessageA(window_.get(), TTM_ACTIVATE, FALSE, 0);
}

void Tooltip::setText(std::string_view text) {
  text_ = text;
  TOOLINFOA tool = toolFor(control_, text_.c_str());
  SendMessageA(window_.get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageA(window_.get(), TTM_ACTIVATE, text_.empty() ? FALSE : TRUE, 0);
}

}  // namespace murivane::win32
