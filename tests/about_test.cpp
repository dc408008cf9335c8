#include "about/about_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "about/sparkle_strip.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_folder.h"

namespace murivane {
namespace {

struct AboutTest : ::testing::Test {
  testing::TempFolder pictures, temporary;
  FakePlatform fake{pictures.str(), temporary.str()};
  Application application{fake};
  TForm2 form2{application};
  FakeWindow& window = fake.window("Form2");

  FakePicture& place(int n) {
    return window.control<FakePicture>("AnimatedImage" + std::to_string(n));
  }
  // The frame each place shows, read back from what its picture control was given (the
  // empty frames 0 and 8 look alike and read as 0).
  int shownGlyph(int n) {
    const auto& glyphs = sparkleStrip().glyphs;
    for (std::size_t g = 0; g < glyphs.size(); ++g)
      if (place(n).bitmap() == glyphs[g]) return static_cast<int>(g);
    return -1;
  }
  // The places that show a sparkle (frames 1 to 7; 0 and 8 are empty).
  std::set<int> sparkling() {
    std::set<int> places;
    for (int n = 1; n <= 4; ++n)
      if (shownGlyph(n) >= 1 && shownGlyph(n) <= 7) places.insert(n);
    return places;
  }
  std::set<int> running() {
    std::set<int> places;
    for (int n = 1; n <= 4; ++n)
      if (form2.image(n).Active()) places.insert(n);
    return places;
  }
};

TEST(SparkleStrip, FramesGrowToTheUprightStarAndBack) {
  const GlyphStrip& strip = sparkleStrip();
  ASSERT_EQ(strip.glyphs.size(), 9u);
  EXPECT_EQ(strip.key, (Rgb{0, 198, 198}));
  // Width and height of what each frame shows; 0 x 0 for nothing.
  std::vector<Size> extents;
  for (const Bitmap& glyph : strip.glyphs) {
    EXPECT_EQ(glyph.width(), 16);
    EXPECT_EQ(glyph.height(), 16);
    int left = 16, top = 16, right = -1, bottom = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (glyph.pixel(x, y) != strip.key)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
          bottom = std::max(bottom, y);
    extents.push_back(right < 0 ? Size{} : Size{right - left + 1, bottom - top + 1});
  }
  EXPECT_EQ(extents,
            (std::vector<Size>{
                {0, 0}, {5, 5}, {9, 9}, {11, 9}, {11, 16}, {11, 9}, {9, 9}, {5, 5}, {0, 0}}));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(strip.glyphs[k], strip.glyphs[8 - k]) << k;
}

TEST_F(AboutTest, DesignShowsTitleCreditAndButton) {
  const WindowDesign& d = window.design();
  EXPECT_EQ(d.caption, "About");
  EXPECT_EQ(d.clientSize, (Size{233, 114}));
  EXPECT_EQ(d.background, makeColor(0, 0, 255));
  EXPECT_EQ(window.control<FakeLabel>("Label2").caption(), "Murivane");
  EXPECT_EQ(window.control<FakeLabel>("Label4").caption(), "Written By");
  EXPECT_EQ(window.control<FakeButton>("Button1").design().caption, "OK");
  EXPECT_EQ(place(2).bounds(), (Rect{176, 22, 16, 16}));
  // Nothing sparkles before the first showing: 1 rests on frame 8, the others on 0.
  EXPECT_EQ(form2.image(1).GlyphNum(), 8);
  EXPECT_EQ(form2.image(4).GlyphNum(), 0);
  EXPECT_TRUE(sparkling().empty());
  EXPECT_EQ(place(1).transparentKey(), (Rgb{0, 198, 198}));
}

TEST_F(AboutTest, TheSparkleTravelsTheRingOnItsTimeline) {
  std::vector<std::uint64_t> sparkleAt1;
  std::vector<std::pair<std::uint64_t, std::set<int>>> handOvers;
  std::set<int> last{1};
  fake.onModal("Form2", [&](FakeWindow&) {
    for (int step = 0; step <= 72; ++step) {
      if (step > 0) fake.advance(100);
      const std::set<int> now = sparkling();
      EXPECT_LE(now.size(), 1u) << fake.now();
      if (now.count(1) && fake.now() < 1000) sparkleAt1.push_back(fake.now());
      if (running() != last) handOvers.emplace_back(fake.now(), last = running());
    }
    window.control<FakeButton>("Button1").click();
  });
  form2.window().showModal();
  EXPECT_EQ(sparkleAt1, (std::vector<std::uint64_t>{200, 300, 400, 500, 600, 700, 800}));
  // The first pass takes 3.3 s; after it every image starts on frame 8 and a pass takes 3.6 s.
  using Step = std::pair<std::uint64_t, std::set<int>>;
  EXPECT_EQ(handOvers, (std::vector<Step>{{900, {2}},
                                          {1700, {4}},
                                          {2500, {3}},
                                          {3300, {1}},
                                          {4200, {2}},
                                          {5100, {4}},
                                          {6000, {3}},
                                          {6900, {1}}}));
  EXPECT_FALSE(window.visible());
}

TEST_F(AboutTest, SparkleKeepsGoingWhileClosedAndReopeningAddsASecondOne) {
  struct Case {
    std::uint64_t reopenAt;
    std::set<int> runningAfterwards;  // 7 s after reopening
  };
  // At 2000 ms the sparkle is at AnimatedImage4: the new one at 1 never catches it. At 2600 ms
  // it is at 3, which hands over at 3300 to 1, still running the new sparkle: that one ends.
  for (const Case& c : {Case{2000, {3, 4}}, Case{2600, {3}}}) {
    SCOPED_TRACE(::testing::Message() << "reopened at " << c.reopenAt);
    testing::TempFolder p, t;
    FakePlatform platform{p.str(), t.str()};
    Application app{platform};
    TForm2 form{app};
    platform.onModal("Form2", [&](FakeWindow&) { platform.advance(1000); });
    form.window().showModal();  // closed at 1000 ms, with the sparkle at AnimatedImage2
    platform.advance(c.reopenAt - 1000);
    EXPECT_FALSE(form.image(1).Active());
    platform.onModal("Form2", [&](FakeWindow&) {
      EXPECT_TRUE(form.image(1).Active());
      platform.advance(650);
      EXPECT_EQ(static_cast<int>(form.image(1).Active()) + form.image(2).Active() +
                    form.image(3).Active() + form.image(4).Active(),
                2)
          << c.reopenAt;
      platform.window("Form2").closeBox();
    });
    form.window().showModal();
    platform.advance(7000 - 650);
    std::set<int> now;
    for (int n = 1; n <= 4; ++n)
      if (form.image(n).Active()) now.insert(n);
    EXPECT_EQ(now, c.runningAfterwards) << c.reopenAt;
  }
}

TEST_F(AboutTest, ReopeningWhileTheFirstImageRunsChangesNothing) {
  fake.onModal("Form2", [&](FakeWindow&) { fake.advance(300); });
  form2.window().showModal();
  fake.onModal("Form2", [&](FakeWindow&) {});
  form2.window().showModal();
  fake.advance(600);  // 900 ms: the hand-over to AnimatedImage2, exactly one sparkle
  EXPECT_EQ(running(), (std::set<int>{2}));
}

}  // namespace
}  // namespace murivane
