/*
 * Describes the main window as plain data and creates no control itself. Three local helpers fill
 * in what labels, flat buttons and check boxes have in common, and mainWindowDesign() joins their
 * results with the controls that need their own fields. The window's code finds controls by the
 * names given here, as in window_->label("Label1"), so a name must change in both places.
 */
#include "app/main_window_design.h"

namespace murivane {
namespace {

constexpr Color kGreen = makeColor(0, 128, 0);
constexpr Color kMaroon = makeColor(128, 0, 0);
constexpr Color kNavy = makeColor(0, 0, 128);

// Labels keep their size to their text (width and height 0).
ControlDesign label(const char* name, int left, int top, const char* caption) {
  return {.kind = ControlKind::Label,
          .name = name,
          .bounds = {left, top, 0, 0},
          .caption = caption,
          .font = {"Arial", 11}};
}

// The buttons share one column, whose right edge is 152 + 53 = 205 in a client area 207 wide. The
// color belongs to the font, so it applies to the caption.
ControlDesign flatButton(const char* name, int top, const char* caption, Color color) {
  return {.kind = ControlKind::FlatButton,
          .name = name,
          .bounds = {152, top, 53, 21},
          .caption = caption,
          .font = {"Arial", 13, true, false, color}};
}

// No caption is set here: separate labels carry the words, so a box that moves needs its labels
// moved too. CheckBox2 at top 108, for example, goes with "Auto" at 88 and "Start" at 96.
ControlDesign checkBox(const char* name, int top, int tabOrder) {
  return {.kind = ControlKind::CheckBox,
          .name = name,
          .bounds = {172, top, 16, 17},
          .tabOrder = tabOrder};
}

}  // namespace

WindowDesign mainWindowDesign() {
  WindowDesign design{.name = "Form1",
                      .caption = "Murivane",
                      .clientSize = {207, 220},
                      .style = WindowStyle::Main,
                      .font = {"System", 13}};
  // Label1 ends at 172 + 14 = 186, just left of UpDown1 at 188, so a longer interval such as 32400
  // grows away from the arrows. Its "30" stands only until readSettings() sets the caption. Tab
  // order runs CheckBox2, CheckBox1, listbox1, whatever their order in this list.
  design.controls = {
      label("Label11", 168, 88, "Auto"),
      label("Label12", 168, 96, "Start"),
      label("Label7", 160, 128, "Random"),
      label("Label8", 164, 136, "Order"),
      label("Label2", 164, 168, "Interval"),
      label("Label3", 164, 176, "(sec's)"),
      // Right-aligned: the right edge stays where it is designed when the text grows.
      {.kind = ControlKind::Label,
       .name = "Label1",
       .bounds = {172, 196, 14, 16},
       .caption = "30",
       .font = {"Arial", 13},
       .align = TextAlign::Right},
      flatButton("SpeedButton1", 4, "Start", kGreen),
      flatButton("SpeedButton2", 32, "Exit", kMaroon),
      flatButton("SpeedButton3", 60, "About", kNavy),
      checkBox("CheckBox2", 108, 0),
      checkBox("CheckBox1", 148, 1),
      {.kind = ControlKind::UpDown,
       .name = "UpDown1",
       .bounds = {188, 192, 16, 24},
       .showHint = true},
      {.kind = ControlKind::CheckList,
       .name = "listbox1",
       .bounds = {4, 4, 141, 212},
       .font = {"Arial", 13},
       .tabOrder = 2,
       .itemHeight = 16},
  };
  return design;
}

}  // namespace murivane
