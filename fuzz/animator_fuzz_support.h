#pragma once
// What the animator fuzz targets drive the animator with: a picture control that keeps only its
// bounds, and a timer driver that never fires by itself (the target ticks).
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "core/bitmap.h"
#include "platform/controls.h"
#include "ui/gif_animator.h"
#include "ui/timer.h"

namespace murivane::fuzzing {

class StillPicture : public Picture {
 public:
  void setBitmap(const Bitmap&, std::optional<Rgb>) override {}
  void clear() override {}
  void setBounds(Rect bounds) override { bounds_ = bounds; }
  Rect bounds() const override { return bounds_; }
  void setVisible(bool) override {}
  bool visible() const override { return true; }
  void setHint(std::string_view) override {}

 private:
  Rect bounds_;
};

class IdleDriver : public TimerDriver {
 public:
  void start(std::uint32_t) override {}
  void stop() override {}
};

// An animator on a still picture, failures of its steps swallowed (they carry the system's own
// messages), its timer ticked by the target alone.
struct AnimatorRig {
  StillPicture picture;
  Timer* timer = nullptr;
  std::unique_ptr<GifAnimator> animator;

  AnimatorRig() {
    auto owned = std::make_unique<Timer>();
    timer = owned.get();
    timer->setDriver(std::make_unique<IdleDriver>());
    animator = std::make_unique<GifAnimator>(picture, std::move(owned));
    animator->onStepFailure = [](const std::exception&) {};
  }
};

}  // namespace murivane::fuzzing
