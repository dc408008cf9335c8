/*
 * Describes the viewer's window as data: two picture controls share the same bounds, and Gif
 * starts hidden.
 */
#include "viewer/viewer_window_design.h"

namespace murivane {

WindowDesign viewerWindowDesign() {
  WindowDesign design{.name = "Form3",
                      .caption = "",
                      .clientSize = {96, 80},
                      .style = WindowStyle::Tool,
                      .background = makeColor(0, 0, 0),
                      .showHint = true,
                      // Each showing sizes and places the window itself.
                      .centredOnFirstShow = false};
  // TForm3 looks these controls up by name through picture(), so renaming one here means changing
  // those calls too.
  design.controls = {
      {.kind = ControlKind::Picture, .name = "Image1", .bounds = {1, 1, 96, 80}, .showHint = true},
      {.kind = ControlKind::Picture,
       .name = "Gif",
       .bounds = {1, 1, 96, 80},
       .visible = false,
       .showHint = true},
  };
  return design;
}

}  // namespace murivane
