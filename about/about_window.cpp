#include "about/about_window.h"

#include <string>

#include "about/about_window_design.h"
#include "about/sparkle_strip.h"

namespace murivane {

TForm2::TForm2(Application& application)
    : window_(application.platform().createWindow(aboutWindowDesign())) {
  for (int n = 1; n <= 4; ++n) {
    // Appended rather than joined with "+": GCC 12 at -O3 takes the insertion at the front
    // of a temporary for an overlapping copy (a false -Werror=restrict).
    std::string name = "AnimatedImage";
    name += std::to_string(n);
    // The ring starts at AnimatedImage1, which rests on the hand-over frame so that its
    // first run shows the whole sparkle.
    images_[n - 1] =
        std::make_unique<AnimatedImage>(window_->picture(name), createTimer(application.platform()),
                                        sparkleStrip(), n == 1 ? kHandOverGlyph : 0);
  }
  image(1).OnFrameChanged = application.guard([this] { AnimatedImage1FrameChanged(); });
  image(2).OnFrameChanged = application.guard([this] { AnimatedImage2FrameChanged(); });
  image(3).OnFrameChanged = application.guard([this] { AnimatedImage3FrameChanged(); });
  image(4).OnFrameChanged = application.guard([this] { AnimatedImage4FrameChanged(); });
  window_->onActivate = application.guard([this] { FormActivate(); });
  window_->button("Button1").onClick = application.guard([this] { Button1Click(); });
}

TForm2::~TForm2() = default;

void TForm2::FormActivate() {
  image(1).setActive(true);
}

// Stopping runs the same handler once more from inside setActive(false); that nested call
// finds the hand-over frame again, its stop does nothing and its start moves the sparkle on,
// so the outer start does nothing: one tick onto frame 8 gives exactly one stop and one start.
void TForm2::handOver(int from, int to) {
  if (image(from).GlyphNum() != kHandOverGlyph) return;
  image(from).setActive(false);
  image(to).setActive(true);
}

void TForm2::AnimatedImage1FrameChanged() {
  handOver(1, 2);
}

void TForm2::AnimatedImage2FrameChanged() {
  handOver(2, 4);
}

void TForm2::AnimatedImage4FrameChanged() {
  handOver(4, 3);
}

void TForm2::AnimatedImage3FrameChanged() {
  handOver(3, 1);
}

void TForm2::Button1Click() {
  window_->close();
}

}  // namespace murivane
