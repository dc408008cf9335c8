#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "imaging/jpeg_decoder.h"
#include "support/bitmap_file.h"
#include "support/jpeg_samples.h"
#include "support/main_window_fixture.h"

namespace murivane {
namespace {

using ::testing::ElementsAre;
using testing::encodeJpeg;
using testing::fileOf;
using ::testing::IsEmpty;
using testing::patternSamples;

constexpr std::uint64_t kInterval = 5000;
constexpr std::uint32_t kWorkMs = 1000;  // how long making a picture ready takes here

// The next picture is chosen and made ready while the interval runs; the tick checks it is
// still the one a tick would make.
struct NextPictureTest : testing::MainWindowTest {
  NextPictureTest() { fake.setBackgroundWorkMs(kWorkMs); }

  void run(const std::function<void()>& user) {
    if (!form) create();
    fake.setUserSession(user);
    fake.run(form->window());
  }
  void start() { startButton().click(); }
  // The entries shown so far, by the tooltip each tick left.
  std::vector<std::string> shown;
  void tickAndNote(std::uint64_t ms) {
    fake.advance(ms);
    shown.push_back(fake.trayIcon().tooltip());
  }
};

TEST_F(NextPictureTest, ThePictureIsMadeReadyDuringTheIntervalAndTheTickHandsItOver) {
  writeSettings("[General]\r\nInterval=5\r\n");
  pictures.write("a.jpg", encodeJpeg(patternSamples(4, 3, 3)));
  pictures.write("b.jpg", encodeJpeg(patternSamples(5, 3, 3)));
  writeListFile({{"a.jpg", true}, {"b.jpg", true}});
  run([&] {
    start();
    fake.advance(10);  // b.jpg, made in the tick: its work had not ended yet
    ASSERT_EQ(fake.wallpapers().size(), 1u);
    EXPECT_EQ(fake.pendingBackgroundWork(), 1);  // a.jpg, begun after the tick
    fake.advance(kWorkMs);
    EXPECT_EQ(fake.pendingBackgroundWork(), 0);
    const std::vector<std::string> ahead = temporary.names();
    ASSERT_EQ(ahead.size(), 1u);  // its bitmap, written ahead under a new name
    fake.advance(kInterval - kWorkMs);
    ASSERT_EQ(fake.wallpapers().size(), 2u);
    EXPECT_EQ(fake.wallpapers()[1].file, temporary.file(ahead[0]));
    EXPECT_EQ(fake.wallpapers()[1].content,
              fileOf(decodeJpeg(testing::readFileBytes(pictures.file("a.jpg")), {})));
    EXPECT_EQ(fake.trayIcon().tooltip(), "a.jpg");
  });
  EXPECT_THAT(boxTexts(), IsEmpty());
  form.reset();
  EXPECT_THAT(temporary.names(), IsEmpty());
}

// A file written, removed or unticked after its picture was made ready is made anew in the
// tick, as a tick without one would, with the same report.
TEST_F(NextPictureTest, AFileChangedRemovedOrUntickedSinceIsMadeAnewInTheTick) {
  writeSettings("[General]\r\nInterval=5\r\n");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    pictures.write(name, encodeJpeg(patternSamples(4, 3, 3)));
  writeListFile({{"a.jpg", true}, {"b.jpg", true}, {"c.jpg", true}});
  const std::vector<std::uint8_t> changed = encodeJpeg(patternSamples(9, 2, 3));
  run([&] {
    start();
    fake.advance(10 + kWorkMs);  // b.jpg shown, c.jpg ready
    pictures.write("c.jpg", changed);
    fake.advance(kInterval - kWorkMs);  // c.jpg as it is now
    EXPECT_EQ(fake.wallpapers().back().content, fileOf(decodeJpeg(changed, {})));
    fake.advance(kWorkMs);  // a.jpg ready
    std::filesystem::remove(pictures.path() / "a.jpg");
    fake.advance(kInterval - kWorkMs);
    EXPECT_THAT(boxTexts(), ElementsAre("Cannot open file a.jpg."));
    fake.advance(kWorkMs);  // b.jpg ready
    fake.trayIcon().click();
    checkList().clickBox(1);
    start();
    fake.advance(10);
    EXPECT_EQ(fake.trayIcon().tooltip(), "c.jpg");
  });
  EXPECT_EQ(fake.wallpapers().size(), 3u);
}

// The choice made ahead draws as the tick would, so the order is the same; an entry unticked
// while the rotation stood still gives the next the draws lead to, as at a tick.
TEST_F(NextPictureTest, RandomOrderDrawsAsTheTickWouldHaveDrawn) {
  writeSettings("[General]\r\nInterval=5\r\nRandom=1\r\n");
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) pictures.write(name, "BM");
  writeListFile({{"a.bmp", true}, {"b.bmp", false}, {"c.bmp", true}});
  fake.queueRandom({2, 0, 1, 1, 2, 0, 2});
  run([&] {
    start();
    tickAndNote(10);         // 2: c
    tickAndNote(kInterval);  // 0: a
    tickAndNote(kInterval);  // 1, 1 (unticked), 2: c
    fake.advance(kWorkMs);   // 0 drawn ahead: a
    fake.trayIcon().click();
    checkList().clickBox(0);  // a unticked
    start();
    tickAndNote(10);  // a no more: 2, c
  });
  EXPECT_THAT(shown, ElementsAre("c.bmp", "a.bmp", "c.bmp", "c.bmp"));
}

// With Auto Start the first picture is begun as soon as the list and settings are read,
// before the window is shown.
TEST_F(NextPictureTest, AutoStartBeginsTheFirstPictureBeforeTheWindowIsShown) {
  writeSettings("[General]\r\nInterval=5\r\nAuto=1\r\n");
  pictures.write("a.jpg", encodeJpeg(patternSamples(4, 3, 3)));
  pictures.write("b.jpg", encodeJpeg(patternSamples(5, 3, 3)));
  writeListFile({{"a.jpg", true}, {"b.jpg", true}});
  form = std::make_unique<TForm1>(application);
  EXPECT_EQ(fake.pendingBackgroundWork(), 1);
  EXPECT_FALSE(window().visible());
  run([&] { fake.advance(10 + kWorkMs); });
  EXPECT_EQ(fake.pendingBackgroundWork(), 0);
  EXPECT_EQ(fake.trayIcon().tooltip(), "b.jpg");
  EXPECT_EQ(fake.wallpapers().at(0).content,
            fileOf(decodeJpeg(testing::readFileBytes(pictures.file("b.jpg")), {})));
  EXPECT_EQ(temporary.names().size(), 1u);  // a.jpg's, ahead of the next tick
}

}  // namespace
}  // namespace murivane
