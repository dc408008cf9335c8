/*
 * Describes the About window as plain data: aboutWindowDesign sets the window's own properties and
 * then its list of controls, with two local helpers for the entries that differ only in name,
 * place or colour. Nothing is created or drawn here. TForm2 finds its pictures and its button by
 * the names given in this list, so a name has to be changed in both places.
 */
#include "about/about_window_design.h"

namespace murivane {
namespace {

constexpr Color kBlue = makeColor(0, 0, 255);
constexpr Color kWhite = makeColor(255, 255, 255);
const Font kWindowFont{"MS Sans Serif", 11};

// Size, text and font are fixed here because the lit edge works only while both copies are
// identical but for place and colour.
ControlDesign title(const char* name, int left, int top, Color color) {
  return {.kind = ControlKind::Label,
          .name = name,
          .bounds = {left, top, 205, 26},
          .caption = "Murivane",
          .font = {"Times New Roman", 24, true, false, color}};
}

// The bounds equal one 16 x 16 frame of the sparkle strip.
ControlDesign sparklePlace(const char* name, int left, int top) {
  return {.kind = ControlKind::Picture, .name = name, .bounds = {left, top, 16, 16}};
}

}  // namespace

WindowDesign aboutWindowDesign() {
  WindowDesign design{.name = "Form2",
                      .caption = "About",
                      .clientSize = {233, 114},
                      .style = WindowStyle::Dialog,
                      .background = kBlue,
                      .font = kWindowFont};
  design.controls = {
      // The dark title over a white copy 2 pixels up and to the left gives it a lit edge.
      title("Label1", 12, 4, kWhite),
      title("Label2", 14, 6, kWindowTextColor),
      {.kind = ControlKind::Label,
       .name = "Label4",
       .bounds = {92, 36, 49, 13},
       .caption = "Written By",
       .font = kWindowFont},
      {.kind = ControlKind::Label,
       .name = "Label5",
       .bounds = {52, 56, 136, 18},
       .caption = "The Murivane team",
       .font = {"Arial", 16, true, true}},
      sparklePlace("AnimatedImage1", 4, 2),
      sparklePlace("AnimatedImage2", 176, 22),
      sparklePlace("AnimatedImage3", 120, 12),
      sparklePlace("AnimatedImage4", 56, 24),
      {.kind = ControlKind::PushButton,
       .name = "Button1",
       .bounds = {84, 80, 75, 25},
       .caption = "OK",
       .font = {"Arial", 13, true},
       .tabOrder = 0},
  };
  return design;
}

}  // namespace murivane
