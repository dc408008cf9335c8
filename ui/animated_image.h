#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "imaging/glyph_strip.h"
#include "platform/controls.h"
#include "ui/timer.h"

namespace murivane {

// The animated glyph image: one frame of a glyph strip at a time on a picture control, stepped
// by a timer of its own while it is active.
class AnimatedImage {
 public:
  static constexpr std::uint32_t kIntervalMs = 100;

  // Shows frame `glyphNum` of the strip at once; not active.
  AnimatedImage(Picture& picture, std::unique_ptr<Timer> timer, const GlyphStrip& strip,
                int glyphNum);

  int GlyphNum() const { return glyphNum_; }
  int NumGlyphs() const { return static_cast<int>(strip_.glyphs.size()); }
  bool Active() const { return timer_->enabled(); }
  // On: the timer starts and the first step comes one interval later, from the frame shown.
  // Off: the timer stops, the frame stays, and OnFrameChanged runs once more. Setting the
  // state it already has does nothing.
  void setActive(bool on);

  // Runs after every step and after every stop; GlyphNum() is the frame now shown.
  std::function<void()> OnFrameChanged;

 private:
  // A step: only a visible image with more than one frame moves on (after the last frame
  // comes the first). Only the control's own visibility counts, so a hidden window's images
  // go on stepping.
  void tick();
  void redraw();

  Picture& picture_;
  std::unique_ptr<Timer> timer_;
  const GlyphStrip& strip_;
  int glyphNum_;
};

}  // namespace murivane
