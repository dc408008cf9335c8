#pragma once

#include "platform/design.h"

namespace murivane {

// Where a label sized to its text stands (the rule of Label in platform/controls.h): as large
// as `text`, the text's size in the label's font; a right-aligned label keeps the right edge
// its design gives it, any other its left edge; the top stays.
inline Rect fittedLabelBounds(const ControlDesign& design, Size text) {
  const int left = design.align == TextAlign::Right
                       ? design.bounds.left + design.bounds.width - text.width
                       : design.bounds.left;
  return {left, design.bounds.top, text.width, text.height};
}

}  // namespace murivane
