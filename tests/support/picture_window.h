#pragma once

#include <string>

#include "platform/design.h"

namespace murivane::testing {

// A window "W" that holds one picture control. Built member by member: GCC 12 at -O3 warns
// falsely about the font of a designated-initializer design in a fixture's member initializer.
inline WindowDesign pictureWindow(const std::string& control, Rect bounds) {
  WindowDesign design;
  design.name = "W";
  design.controls.push_back({.kind = ControlKind::Picture, .name = control, .bounds = bounds});
  return design;
}

}  // namespace murivane::testing
