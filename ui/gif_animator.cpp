#include "ui/gif_animator.h"

#include "core/error.h"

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
  const Rect at = picture_.bounds();
  picture_.setBounds(
      {at.left, at.top, composer_.composed().width(), composer_.composed().height()});
  show(image_.ActiveFrame());
  if (image_.FrameCount() >= 2) {
    timer_->setInterval(composer_.shownDelayMs());
    timer_->setEnabled(true);
  }
}

void GifAnimator::tick() {
  if (!visible() || (onScreen_ && !onScreen_()) || composer_.composed().empty()) return;
  // After a failed load the image has no active frame; what the reader left is not shown.
  if (image_.FrameCount() < 2 || composer_.shown() < 0 || image_.ActiveFrame() < 0) return;
  try {
    show(composer_.next());
  } catch (const Error& failure) {
    timer_->setEnabled(false);
    if (!onStepFailure) throw;
    onStepFailure(failure);
    return;
  }
  timer_->setInterval(composer_.shownDelayMs());
}

void GifAnimator::show(int frame) {
  composer_.show(frame);
  picture_.setBitmap(composer_.composed(), composer_.seeThroughKey());
}

}  // namespace murivane
