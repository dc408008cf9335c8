// The fonts the controls draw with: one system object per distinct font.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/win32/gdi.h"

namespace murivane::win32 {
namespace {

TEST(FontHandle, ControlsOfOneFontShareOneObjectWhichGoesWithTheLast) {
  const Font arial{"Arial", 13};
  std::vector<std::unique_ptr<FontHandle>> controls;
  for (int i = 0; i < 5; ++i) controls.push_back(std::make_unique<FontHandle>(arial));
  // The colour is drawn with, not made into the font.
  controls.push_back(std::make_unique<FontHandle>(Font{"Arial", 13, false, false, 0x0080}));
  const HFONT shared = controls.front()->get();
  for (const auto& control : controls) EXPECT_EQ(control->get(), shared);
  const FontHandle bold(Font{"Arial", 13, true}), taller(Font{"Arial", 16}),
      other(Font{"Times New Roman", 13});
  for (const FontHandle* distinct : {&bold, &taller, &other}) EXPECT_NE(distinct->get(), shared);
  EXPECT_NE(bold.get(), taller.get());

  // One control taken to another scale lets go of its share only.
  controls.back()->reset(Font{"Arial", 20});
  EXPECT_NE(controls.back()->get(), shared);
  controls.back()->reset(arial);
  EXPECT_EQ(controls.back()->get(), shared);
  controls.pop_back();
  EXPECT_EQ(GetObjectType(shared), static_cast<DWORD>(OBJ_FONT));
  controls.clear();
  EXPECT_EQ(GetObjectType(shared), 0u) << "the font outlived its last control";
  // Made again when a control needs it again, as a usable object.
  const FontHandle again(arial);
  EXPECT_EQ(GetObjectType(again.get()), static_cast<DWORD>(OBJ_FONT));
}

}  // namespace
}  // namespace murivane::win32
