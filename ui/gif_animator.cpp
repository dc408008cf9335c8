/*
 * Plays a GIF or a WebP animation on one picture control through one composer. Either source first
 * releases the old state, then restarts the composer and calls start(), which sizes the control,
 * shows a frame and enables the timer only for two or more frames. Each tick composes the next
 * frame and takes over that frame's delay.
 */
#include "ui/gif_animator.h"

#include "core/error.h"
#include "imaging/orientation.h"

namespace murivane {

GifAnimator::GifAnimator(Picture& picture, std::unique_ptr<Timer> timer,
                         std::function<bool()> onScreen)
    : picture_(picture), timer_(std::move(timer)), onScreen_(std::move(onScreen)) {
  timer_->onTick = [this] { tick(); };
  image_.OnChange = [this] { imageChanged(); };
}

void GifAnimator::release() {
  timer_->setEnabled(false);
  composer_.clear();
}

void GifAnimator::imageChanged() {
  release();
  if (image_.ActiveFrame() < 0) {
    picture_.clear();
    return;
  }
  composer_.restart();
  start();
}

void GifAnimator::play(std::shared_ptr<const WebPAnimation> animation) {
  if (!image_.GetEmpty()) image_.Assign(nullptr);
  release();
  if (!animation || animation->frameCount() == 0) {
    picture_.clear();
    return;
  }
  loopsLeft_ = animation->loopCount();
  composer_.restart(std::move(animation));
  start();
}

// Shows the first frame on the fresh screen and steps from there.
void GifAnimator::start() {
  // Orientations from 5 up swap the axes, so a 40 x 30 area needs a 30 x 40 control.
  const bool turned = composer_.orientation() >= 5;
  const Bitmap& area = composer_.composed();
  const Rect at = picture_.bounds();
  picture_.setBounds({at.left, at.top, turned ? area.height() : area.width(),
                      turned ? area.width() : area.height()});
  show(composer_.animation() ? 0 : image_.ActiveFrame());
  if (composer_.frameCount() >= 2) {
    timer_->setInterval(composer_.shownDelayMs());
    timer_->setEnabled(true);
  }
}

void GifAnimator::tick() {
  if (!visible() || (onScreen_ && !onScreen_()) || composer_.composed().empty()) return;
  const int frames = composer_.frameCount();
  const int shown = composer_.shown();
  const bool webp = composer_.animation() != nullptr;
  // After a failed load the image has no active frame; what the reader left is not shown.
  if (frames < 2 || shown < 0 || (!webp && image_.ActiveFrame() < 0)) return;
  // A WebP's last loop ends on its last frame.
  if (webp && shown + 1 == frames && loopsLeft_ > 0 && --loopsLeft_ == 0) {
    // The count drops only when a pass ends: from 2, the first pass leaves 1 and goes on, the
    // second reaches 0 and stops here with the last frame showing. A starting count of 0 is never
    // decremented, so it loops for ever.
    timer_->setEnabled(false);
    return;
  }
  try {
    show(composer_.next());
  } catch (const Error& failure) {
    // Stopping comes before the report or rethrow, so later ticks do not fail on the same frame
    // again.
    timer_->setEnabled(false);
    if (!onStepFailure) throw;
    onStepFailure(failure);
    return;
  }
  timer_->setInterval(composer_.shownDelayMs());
}

void GifAnimator::show(int frame) {
  composer_.show(frame);
  if (composer_.orientation() != 1)
    picture_.setBitmap(oriented(composer_.composed(), composer_.orientation()),
                       composer_.seeThroughKey());
  else
    picture_.setBitmap(composer_.composed(), composer_.seeThroughKey());
}

}  // namespace murivane
