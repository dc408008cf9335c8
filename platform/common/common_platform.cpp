#include "platform/common/common_platform.h"

namespace murivane {

std::int32_t CommonPlatform::random(std::int32_t n) {
  if (n <= 1) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(generator_);
}

}  // namespace murivane
