/*
 * Creates a black tool window with an empty caption from a design private to this file; the form
 * owns it until destroyed.
 */
#include "viewer/tform3.h"

namespace murivane {
namespace {

WindowDesign viewerWindowDesign() {
  return {.name = "Form3",
          .caption = "",
          .style = WindowStyle::Tool,
          .background = makeColor(0, 0, 0),
          .showHint = true};
}

}  // namespace

TForm3::TForm3(Application& application, const Catalogue& /*catalogue*/)
    : window_(application.platform().createWindow(viewerWindowDesign())) {}

TForm3::~TForm3() = default;

}  // namespace murivane
