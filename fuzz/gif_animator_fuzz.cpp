// Arbitrary bytes as an animated GIF: load it into the animator and step through its frames
// several times around, composing each on the logical screen. Failures with the system's own
// messages are expected; anything else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/gif_animator.h"
#include "imaging/gif_image.h"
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

// The pixels of the screen the animator composes on, from the headers alone, without decoding.
// A logical screen without width or height takes frame 0's extent there instead, so the
// screen size alone says too little.
std::int64_t screenPixels(const std::uint8_t* data, std::size_t size) {
  TGIFImage probe;
  try {
    probe.ParseGifData({data, size}, false);
  } catch (const Error&) {
  }
  if (probe.FrameCount() == 0) return 0;
  const TGIFFrame& first = probe.Frame(0);
  const std::int64_t width = probe.LogicalWidth() > 0
                                 ? probe.LogicalWidth()
                                 : first.ImageLeft() + first.FrameData().ImageWidth;
  const std::int64_t height = probe.LogicalHeight() > 0
                                  ? probe.LogicalHeight()
                                  : first.ImageTop() + first.FrameData().ImageHeight;
  return width * height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every step composes the whole screen: a small bound on it keeps each run fast (the bound
  // itself is tested elsewhere).
  if (screenPixels(data, size) > (1 << 20)) return 0;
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
