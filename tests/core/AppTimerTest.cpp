// The application clock on a hand-driven clock.
#include "core/AppTimer.h"

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace {

// Drives the timer with a time value that the tests set by hand, so every reading can be worked
// out exactly. The clock is captured by reference, and changing the variable is all it takes to
// let time pass. The last test does the same for the program-wide timer through a manual platform
// clock.
TEST(AppTimerTest, StartsStoppedAndCountsFromTheFirstStart) {
  double now = 100.0;
  CAppTimer timer([&] { return now; });
  EXPECT_TRUE(timer.IsStopped());
  now = 105.0;
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETELAPSEDTIME), 0.0);
  timer.Command(TIMER_START);
  now = 107.5;
  // Started at 105, read at 107.5; the five seconds before the start do not count.
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETAPPTIME), 2.5);
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETELAPSEDTIME), 2.5);
  // Reading the elapsed time also restarts its interval, so a second reading at the same moment
  // gives 0.
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETELAPSEDTIME), 0.0);
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETABSOLUTETIME), 107.5);
}

TEST(AppTimerTest, StoppedReadingsHoldAndARestartDoesNotJump) {
  double now = 10.0;
  CAppTimer timer([&] { return now; });
  timer.Command(TIMER_START);
  now = 12.0;
  timer.Command(TIMER_STOP);
  now = 20.0;
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETAPPTIME), 2.0);
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETELAPSEDTIME), 0.0);
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETABSOLUTETIME), 20.0);
  timer.Command(TIMER_ADVANCE);
  // Advancing a stopped timer adds a tenth of a second: 2.0 becomes 2.1.
  EXPECT_NEAR(timer.Command(TIMER_GETAPPTIME), 2.1, 1e-9);
  timer.Command(TIMER_START);
  now = 21.0;
  EXPECT_NEAR(timer.Command(TIMER_GETAPPTIME), 3.1, 1e-9);  // the stop is not counted
  timer.Command(TIMER_RESET);
  EXPECT_DOUBLE_EQ(timer.Command(TIMER_GETAPPTIME), 0.0);
  // An unknown command answers 0.
  EXPECT_DOUBLE_EQ(timer.Command(99), 0.0);
}

TEST(AppTimerTest, ProgramClockRunsOnThePlatformClock) {
  platform::ManualClock clock;
  platform::ScopedClockOverride use(clock);
  // A null source selects the platform clock, which the override above has replaced.
  AppTimerUseSource(nullptr);
  AppTimer(TIMER_START);
  clock.AdvanceMs(250);
  EXPECT_NEAR(AppTimer(TIMER_GETELAPSEDTIME), 0.25, 1e-9);
  AppTimer(TIMER_STOP);
  clock.AdvanceMs(250);
  EXPECT_DOUBLE_EQ(AppTimer(TIMER_GETELAPSEDTIME), 0.0);
  AppTimerUseSource(nullptr);
}

}  // namespace
