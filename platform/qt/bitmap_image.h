#pragma once

#include <QImage>
#include <optional>

#include "core/bitmap.h"

namespace murivane::qt {

// The bitmap as a top-down image. With a key colour, pixels of exactly that colour become
// fully transparent.
QImage toImage(const Bitmap& bitmap, std::optional<Rgb> transparentKey = std::nullopt);

}  // namespace murivane::qt
