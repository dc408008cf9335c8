#include "core/bitmap.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace murivane {
namespace {

TEST(Bitmap, StrideIsPaddedToFourBytes) {
  struct Case {
    int width, bits;
    std::size_t stride;
  };
  // The widest row a BMP file may declare at 32 bits overflows 32-bit sizes if worked out in them.
  for (auto c : {Case{3, 24, 12}, Case{1, 1, 4}, Case{33, 1, 8}, Case{5, 4, 4}, Case{9, 8, 12},
                 Case{1 << 27, 32, std::size_t{1} << 29}})
    EXPECT_EQ(Bitmap::strideFor(c.width, c.bits), c.stride) << c.width << "x" << c.bits;
}

TEST(Bitmap, RowsAreStoredBottomUp) {
  Bitmap b(2, 2, 24);
  b.row(0)[0] = 0x11;  // blue of the top-left pixel
  EXPECT_EQ(b.bits()[b.stride()], 0x11);
  EXPECT_EQ(b.pixel(0, 0), (Rgb{0, 0, 0x11}));
}

TEST(Bitmap, RefusesHugeSizesBeforeAllocating) {
  EXPECT_THROW(Bitmap(65535, 65535, 8), Error);
  EXPECT_THROW(Bitmap(10, 10, 7), Error);
  EXPECT_TRUE(Bitmap(0, 10, 8).empty());
}

}  // namespace
}  // namespace murivane
