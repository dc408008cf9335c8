#pragma once

#include <string>
#include <vector>

#include "core/types.h"

namespace murivane {

// Window layouts are data: a backend builds exactly what the table says, and the logic never
// positions a control except where a window's own behaviour sizes it (the viewer).
enum class ControlKind {
  Label,       // static text
  FlatButton,  // flat push button with coloured caption
  PushButton,  // ordinary push button
  CheckBox,    // check box (here too narrow to show its caption)
  UpDown,      // vertical pair of arrows
  CheckList,   // list with a check box per line
  Picture,     // shows a bitmap, optionally with a colour key
};

enum class TextAlign { Left, Right, Center };

struct ControlDesign {
  ControlKind kind = ControlKind::Label;
  std::string name;
  Rect bounds;  // in client coordinates
  std::string caption;
  Font font;
  TextAlign align = TextAlign::Left;
  bool transparent = true;  // labels: the window shows through
  bool visible = true;
  bool showHint = false;
  int tabOrder = -1;   // -1: not a tab stop
  int itemHeight = 0;  // check list: pixels per line
};

enum class WindowStyle {
  Main,    // fixed single border, only the system menu box (no minimise or maximise box)
  Tool,    // small tool-window caption with only a close button, not resizable
  Dialog,  // fixed single border, the window system's default caption boxes
};

struct WindowDesign {
  std::string name;
  std::string caption;
  Size clientSize;
  WindowStyle style = WindowStyle::Main;
  Color background = kButtonFaceColor;
  Font font;
  bool showHint = false;
  bool centredOnFirstShow = true;
  std::vector<ControlDesign> controls;  // in creation order: later ones paint over earlier ones
};

}  // namespace murivane
