#pragma once

#include <windows.h>

#include <string>

#include "platform/design.h"

namespace murivane::win32 {

struct WindowStyles {
  DWORD style = 0;
  DWORD exStyle = 0;
  bool operator==(const WindowStyles&) const = default;
};

// The frame each border style of the designs gets. None can be resized.
//   Main:   a single fixed border, a caption with only the system menu box
//   Tool:   the small caption of a tool window, with only its close box
//   Dialog: a single fixed border, the system's default caption boxes
WindowStyles stylesFor(WindowStyle style);

// The class of a design's window: "Murivane" and the design's name ("MurivaneForm1").
std::string windowClassName(const WindowDesign& design);

}  // namespace murivane::win32
