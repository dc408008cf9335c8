#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/win32/message_target.h"

namespace murivane::win32 {

// The hint of one control: a tooltip that shows its text while the pointer rests on the
// control; an empty text shows nothing.
class Tooltip {
 public:
  explicit Tooltip(HWND control);
  void setText(std::string_view text);

 private:
  HWND control_;
  std::string text_;
  WindowHandle window_;
};

}  // namespace murivane::win32
