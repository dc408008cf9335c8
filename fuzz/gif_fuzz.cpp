// Arbitrary bytes as a GIF file: load, decode every frame, take a bitmap, copy, draw. A
// failure with the system's own message is the expected outcome for most inputs; anything
// else escaping (or a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>

#include "core/bitmap.h"
#include "core/error.h"
#include "imaging/gif_image.h"

namespace {

template <typename F>
void tolerateFailure(F&& step) {
  try {
    step();
  } catch (const murivane::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  TGIFImage gif;
  tolerateFailure([&] { gif.LoadFromStream({data, size}); });
  for (int i = 0; i < gif.FrameCount(); ++i) tolerateFailure([&] { gif.Frame(i).DecodedBitmap(); });
  tolerateFailure([&] {
    Bitmap bitmap;
    gif.AssignTo(bitmap);
  });
  TGIFImage copy;
  tolerateFailure([&] { copy.Assign(&gif); });
  tolerateFailure([&] {
    Bitmap canvas(16, 16, 24);
    copy.Draw(canvas, Rect{-3, 2, 20, 9});
  });
  return 0;
}
