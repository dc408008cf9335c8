// Arbitrary bytes as an animated GIF: load it into the animator and step through its frames
// several times around, composing each on the area shown. Failures with the system's own
// messages are expected; anything else escaping (or a sanitizer report) is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/error.h"
#include "fuzz/animator_fuzz_support.h"
#include "imaging/gif_image.h"
#include "ui/gif_animator.h"

namespace {

using namespace murivane;
// The pixels of the area the animator composes on, from the headers alone, without decoding:
// the first frame's size, cut to the logical screen where that has a size.
std::int64_t composedPixels(const std::uint8_t* data, std::size_t size) {
  TGIFImage probe;
  try {
    probe.ParseGifData({data, size}, false);
  } catch (const Error&) {
  }
  if (probe.FrameCount() == 0) return 0;
  const TGIFItem& first = probe.Frame(0).FrameData();
  auto side = [](std::int64_t logical, std::int64_t frame) {
    return logical > 0 ? std::min(logical, frame) : frame;
  };
  return side(probe.LogicalWidth(), first.ImageWidth) *
         side(probe.LogicalHeight(), first.ImageHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every step composes the whole area: a small bound on it keeps each run fast (the bound
  // itself is tested elsewhere).
  if (composedPixels(data, size) > (1 << 20)) return 0;
  fuzzing::AnimatorRig rig;
  GifAnimator& animator = *rig.animator;
  Timer& timer = *rig.timer;
  try {
    animator.image().LoadFromStream({data, size});
  } catch (const Error&) {
  }
  for (int step = 0; step < 3 * animator.image().FrameCount() + 3 && step < 300; ++step)
    timer.tick();
  animator.release();
  timer.tick();
  return 0;
}
