#include "app/interval.h"

#include <gtest/gtest.h>

#include "support/main_window_fixture.h"

namespace murivane {
namespace {

constexpr ArrowDirection kUp = ArrowDirection::Up;
constexpr ArrowDirection kDown = ArrowDirection::Down;

struct IntervalTest : testing::MainWindowTest {
  // Starts with the interval stored as `seconds` and the arrow pair at rest on it (an up and a
  // down click bring its position from the set-up's 30 to the value).
  void startAt(std::int32_t seconds) {
    writeSettings("[General]\r\nInterval=" + std::to_string(seconds) + "\r\n");
    create();
    arrows().click(seconds < kMaxInterval ? kUp : kDown);
    arrows().click(seconds < kMaxInterval ? kDown : kUp);
    ASSERT_EQ(interval(), std::to_string(seconds));
  }
  // Holds an arrow for ms of virtual time, then releases it.
  void hold(ArrowDirection direction, std::uint64_t ms) {
    arrows().press(direction);
    fake.advance(ms);
    arrows().release();
  }
};

TEST(IntervalHintTest, MinutesAndSecondsAboveOneMinute) {
  struct Case {
    std::int32_t position;
    const char* hint;
  } cases[] = {{90, "1 Min's 30 Sec's"},
               {61, "1 Min's 1 Sec's"},
               {60, ""},
               {30, ""},
               {5, ""},
               {3600, "60 Min's 0 Sec's"},
               {301, "5 Min's 1 Sec's"},
               {32400, "540 Min's 0 Sec's"}};
  for (const Case& c : cases) EXPECT_EQ(intervalHint(c.position), c.hint) << c.position;
}

TEST_F(IntervalTest, SetUpLeavesPositionThirtyAndNoHintUntilTheFirstRelease) {
  writeSettings("[General]\r\nInterval=300\r\n");
  create();
  EXPECT_EQ(interval(), "300");
  EXPECT_EQ(arrows().hint(), "");
  arrows().press(kUp);
  EXPECT_EQ(interval(), "301");  // from the label's 300, not from the position 30
  arrows().release();
  EXPECT_EQ(arrows().hint(), "5 Min's 1 Sec's");
}

TEST_F(IntervalTest, ClicksMoveByOneAndReleaseSetsTheHint) {
  struct Case {
    std::int32_t start;
    ArrowDirection direction;
    const char* value;
    const char* hint;
  } cases[] = {
      {30, kUp, "31", ""},
      {30, kDown, "29", ""},
      {60, kUp, "61", "1 Min's 1 Sec's"},
      {61, kDown, "60", ""},
      {5, kDown, "5", ""},
      {32400, kUp, "32400", "540 Min's 0 Sec's"},
      {89, kUp, "90", "1 Min's 30 Sec's"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.start);
    startAt(c.start);
    arrows().click(c.direction);
    EXPECT_EQ(interval(), c.value);
    EXPECT_EQ(arrows().hint(), c.hint);
  }
}

TEST_F(IntervalTest, HeldArrowStepsByOneThenTenThenHundred) {
  startAt(30);
  constexpr std::uint64_t kDelay = ArrowRepeat::kDelayMs;
  constexpr std::uint64_t kRepeat = ArrowRepeat::kIntervalMs;
  arrows().press(kUp);
  EXPECT_EQ(interval(), "31");
  EXPECT_EQ(arrows().hint(), "");  // hints are off while an arrow is held
  // Sampled halfway between repeats, so each difference is the step of one click.
  fake.advance(kDelay - kRepeat / 2);
  std::int64_t previous = std::stoll(interval());
  for (std::uint64_t at = kDelay; at < 6000; at += kRepeat) {
    fake.advance(kRepeat);
    const std::int64_t value = std::stoll(interval());
    // The repeats at 2000 and 4000 ms come at the moment the step grows.
    if (at % 2000 != 0) {
      EXPECT_EQ(value - previous, at < 2000 ? 1 : at < 4000 ? 10 : 100) << at;
    }
    previous = value;
  }
  arrows().release();
  EXPECT_EQ(arrows().hint(), intervalHint(std::stoi(interval())));
  arrows().click(kDown);  // the release brought the step back to 1
  EXPECT_EQ(std::stoll(interval()), previous - 1);
}

// The rotation's first tick hides the window, and a user may still hold an arrow then: the
// press ends there, with the release's hint, and the next press steps by one again.
TEST_F(IntervalTest, AWindowHiddenDuringAPressEndsIt) {
  startAt(60);
  arrows().press(kUp);
  form->window().hide();
  fake.advance(3000);
  EXPECT_EQ(interval(), "61");
  EXPECT_EQ(arrows().hint(), "1 Min's 1 Sec's");
  form->window().show();
  arrows().press(kUp);
  fake.advance(ArrowRepeat::kDelayMs + ArrowRepeat::kIntervalMs / 2);
  arrows().release();
  EXPECT_EQ(interval(), "63");
}

TEST_F(IntervalTest, HeldArrowStopsAtTheBounds) {
  startAt(32395);
  hold(kUp, 5000);
  EXPECT_EQ(interval(), "32400");
  EXPECT_EQ(arrows().hint(), "540 Min's 0 Sec's");

  startAt(30);
  hold(kDown, 3000);
  EXPECT_EQ(interval(), "5");
  EXPECT_EQ(arrows().hint(), "");
}

// Held for a minute the step would pass the 32-bit range (tenfold every 2 s); it saturates.
TEST_F(IntervalTest, StepOfALongHoldDoesNotOverflow) {
  startAt(32400);
  hold(kDown, 60'000);
  EXPECT_EQ(interval(), "5");
  hold(kUp, 60'000);
  EXPECT_EQ(interval(), "32400");
  arrows().click(kDown);
  EXPECT_EQ(interval(), "32399");
}

// Only an edited settings file brings such values; a click still moves them by the step and
// the clamps apply, with no 32-bit overflow on the way.
TEST_F(IntervalTest, ValuesFromAnEditedFileAreClampedAsTheyAreRead) {
  struct Case {
    const char* stored;
    const char* shown;
    ArrowDirection direction;
    const char* value;
    const char* hint;
  } cases[] = {
      {"2147483647", "32400", kUp, "32400", "540 Min's 0 Sec's"},
      {"2147483647", "32400", kDown, "32399", "539 Min's 59 Sec's"},
      {"-2147483648", "5", kDown, "5", ""},
      {"-2147483648", "5", kUp, "6", ""},
      {"0", "5", kUp, "6", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored);
    writeSettings(std::string("[General]\r\nInterval=") + c.stored + "\r\n");
    create();
    EXPECT_EQ(interval(), c.shown);
    arrows().click(c.direction);
    EXPECT_EQ(interval(), c.value);
    EXPECT_EQ(arrows().hint(), c.hint);
  }
}

}  // namespace
}  // namespace murivane
