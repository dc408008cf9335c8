// Arbitrary bytes as an animated GIF: load it into the animator and step through its frames
// several times around, composing each on the logical screen. Failures with the system's own
// messages are expected; anything else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/gif_animator.h"
#include "platform/error.h"

namespace {

using namespace murivane;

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A small screen bound keeps each run fast; the bound itself is tested elsewhere.
  if (size >= 10 && std::int64_t{data[6] | data[7] << 8} * (data[8] | data[9] << 8) > (1 << 20))
    return 0;
  StillPicture picture;
  auto owned = std::make_unique<Timer>();
  Timer& timer = *owned;
  timer.setDriver(std::make_unique<IdleDriver>());
  GifAnimator animator(picture, std::move(owned));
  animator.onStepFailure = [](const std::exception&) {};
  try {
    animator.image().LoadFromStream({data, size});
  } catch (const Error&) {
  }
  for (int step = 0; step < 3 * animator.image().FrameCount() + 3 && step < 300; ++step)
    timer.tick();
  return 0;
}
