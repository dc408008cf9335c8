// Any bytes as an Exif block give an orientation from 1 to 8 and never read outside them (the
// sanitizers watch); the orientation turns a small picture into one of the right size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "imaging/exif_orientation.h"
#include "imaging/orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace murivane;
  // An exact copy, so that a read one byte past the block is caught.
  const std::vector<std::uint8_t> block(data, data + size);
  const Orientation orientation = exifOrientation(block);
  if (orientation < 1 || orientation > 8) std::abort();
  Bitmap picture(3, 2, 24);
  const Bitmap shown = oriented(picture, orientation);
  if (shown.width() != (orientation >= 5 ? 2 : 3)) std::abort();
  return 0;
}
