/*
 * Describes an About window without controls in a file-local function and has the application's
 * platform create it when a TForm2 is constructed.
 */
#include "about/tform2.h"

namespace murivane {
namespace {

WindowDesign aboutWindowDesign() {
  return {.name = "Form2",
          .caption = "About",
          .clientSize = {233, 114},
          .style = WindowStyle::Dialog,
          .background = makeColor(0, 0, 255),
          .font = {"MS Sans Serif", 11}};
}

}  // namespace

TForm2::TForm2(Application& application)
    : window_(application.platform().createWindow(aboutWindowDesign())) {}

TForm2::~TForm2() = default;

}  // namespace murivane
