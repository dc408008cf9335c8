/*
 * Steps a picture control through a strip's bitmaps: each timer tick advances the index, calls the
 * change handler and redraws.
 */
#include "ui/animated_image.h"

namespace murivane {

AnimatedImage::AnimatedImage(Picture& picture, std::unique_ptr<Timer> timer,
                             const GlyphStrip& strip, int glyphNum)
    : picture_(picture), timer_(std::move(timer)), strip_(strip), glyphNum_(glyphNum) {
  timer_->setInterval(kIntervalMs);
  timer_->onTick = [this] { tick(); };
  redraw();
}

void AnimatedImage::setActive(bool on) {
  if (on == Active()) return;
  timer_->setEnabled(on);
  if (on) return;
  if (OnFrameChanged) OnFrameChanged();
  redraw();
}

void AnimatedImage::tick() {
  if (!picture_.visible() || NumGlyphs() < 2) return;
  // With 3 glyphs, index 2 goes to (2 + 1) % 3 = 0; the check above also keeps the divisor from
  // being zero.
  glyphNum_ = (glyphNum_ + 1) % NumGlyphs();
  if (OnFrameChanged) OnFrameChanged();
  redraw();
}

void AnimatedImage::redraw() {
  picture_.setBitmap(strip_.glyphs.at(glyphNum_), strip_.key);
}

}  // namespace murivane
