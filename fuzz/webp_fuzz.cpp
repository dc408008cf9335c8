// Any bytes as a WebP: the still decoding gives a bitmap or a WebPError, and played as an
// animation through the viewer's animator, several times around, each frame is composed or
// fails with the system's own message. Anything else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/error.h"
#include "fuzz/animator_fuzz_support.h"
#include "imaging/bmp_writer.h"
#include "imaging/webp_decoder.h"
#include "ui/gif_animator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  // A small canvas bound keeps each run fast; the bound itself is tested elsewhere.
  constexpr std::int64_t kMaxPixels = 1 << 20;
  try {
    bitmapFileHeader(decodeWebP({data, size}, kMaxPixels));
  } catch (const WebPError&) {
  }
  std::shared_ptr<const WebPAnimation> animation;
  try {
    animation = std::make_shared<const WebPAnimation>(std::vector<std::uint8_t>(data, data + size),
                                                      kMaxPixels);
  } catch (const WebPError&) {
    return 0;
  }
  fuzzing::AnimatorRig rig;
  GifAnimator& animator = *rig.animator;
  Timer& timer = *rig.timer;
  try {
    animator.play(animation);
  } catch (const Error&) {
  }
  for (int step = 0; step < 3 * animation->frameCount() + 3 && step < 300; ++step) timer.tick();
  animator.release();
  return 0;
}
