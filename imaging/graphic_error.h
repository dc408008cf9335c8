#pragma once

#include "core/error.h"

namespace murivane {

// A picture operation that the picture's content or kind does not allow, for example a
// malformed GIF block or an attempt to resize a GIF image.
class InvalidGraphicOperation : public Error {
 public:
  using Error::Error;
};

}  // namespace murivane
