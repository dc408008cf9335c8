#pragma once

#include <array>
#include <memory>

#include "ui/animated_image.h"
#include "ui/application.h"

namespace murivane {

// The About window `Form2`: the title, the credit, "OK", and a sparkle that travels around
// four places over the title, AnimatedImage1 -> 2 -> 4 -> 3 -> 1, handing over on frame 8.
//
// Which handler serves what (the controls' names are those of about_window_design.cpp):
//   FormActivate                    each showing: the sparkle starts at AnimatedImage1
//   AnimatedImage1..4FrameChanged   a sparkle stepped: on the hand-over frame the next takes it
//   Button1Click                    "OK": closes the window
//   Label4, Label5                  the credit: "Written By" and who wrote it
class TForm2 {
 public:
  explicit TForm2(Application& application);
  ~TForm2();
  TForm2(const TForm2&) = delete;
  TForm2& operator=(const TForm2&) = delete;

  Window& window() { return *window_; }

  // Event handlers.
  void FormActivate();
  void AnimatedImage1FrameChanged();
  void AnimatedImage2FrameChanged();
  void AnimatedImage3FrameChanged();
  void AnimatedImage4FrameChanged();
  void Button1Click();

  // The images by their number in the design, 1 to 4.
  AnimatedImage& image(int number) { return *images_.at(number - 1); }

 private:
  // The frame on which an image stops and starts the next of the ring.
  static constexpr int kHandOverGlyph = 8;
  void handOver(int from, int to);

  std::unique_ptr<Window> window_;
  std::array<std::unique_ptr<AnimatedImage>, 4> images_;
};

}  // namespace murivane
