// CTickTimer on a manual clock, across the tick count's wrap.
#include "core/CTickTimer.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

// Drives CTickTimer from a clock that moves only when the test advances it, so the expected
// answers follow from exact millisecond steps. The clock override is constructed before the timer
// because the timer takes its creation tick from the clock in force at that moment. A true answer
// from IsReady starts a new wait and a false one leaves the current wait running, so the number
// and order of calls matter.
TEST(CTickTimer, NewTimerIsAlwaysReady) {
    platform::ManualClock clock(5000);
    platform::ScopedClockOverride use(clock);
    CTickTimer timer;
    EXPECT_EQ(timer.GetInterval(), -1);
    EXPECT_TRUE(timer.IsReady());
    EXPECT_TRUE(timer.IsReady());
    EXPECT_EQ(timer.GetCreationTick(), 5000u);
}

TEST(CTickTimer, IntervalCountsFromTheReadyAnswer) {
    platform::ManualClock clock(1000);
    platform::ScopedClockOverride use(clock);
    CTickTimer timer;
    timer.SetInterval(100);
    struct Step {
        uint32_t advance;
        bool ready;
    };
    // Starting at 1000, the true answers fall at 1100, 1200 and 1450. The last comes late, and the
    // next wait counts from 1450 itself, so 1549 is still too early.
    const Step steps[] = {{0, false}, {99, false}, {1, true}, {1, false}, {99, true}, {250, true}, {99, false}};
    for (const Step& s : steps) {
        clock.AdvanceMs(s.advance);
        EXPECT_EQ(timer.IsReady(), s.ready) << "at " << clock.TickMs();
    }
    timer.Reset();
    EXPECT_TRUE(timer.IsReady());
}

TEST(CTickTimer, LongWaitsWorkAtAnyUptime) {
    struct Case {
        uint32_t start;
        int32_t interval;
    };
    // Near the signed and unsigned wrap points of the tick count.
    const Case cases[] = {{0x7FFFFF00u, 200000000}, {0xFFFFFF00u, 200000000}, {0xFFFFFFFFu, 1000}, {0, 200000000}};
    for (const Case& c : cases) {
        platform::ManualClock clock(c.start);
        platform::ScopedClockOverride use(clock);
        CTickTimer timer;
        timer.SetInterval(c.interval);
        EXPECT_FALSE(timer.IsReady()) << c.start;
        // From 0xFFFFFFFF with an interval of 1000, this step wraps the tick to 998 and the next
        // one reaches 999, which is exactly 1000 ms after the start.
        clock.AdvanceMs(uint32_t(c.interval) - 1);
        EXPECT_FALSE(timer.IsReady()) << c.start;
        clock.AdvanceMs(1);
        EXPECT_TRUE(timer.IsReady()) << c.start;
        EXPECT_FALSE(timer.IsReady()) << c.start;
    }
}

TEST(CTickTimer, NegativeIntervalMeansNone) {
    platform::ManualClock clock(42);
    platform::ScopedClockOverride use(clock);
    CTickTimer timer;
    timer.SetInterval(-1);
    EXPECT_TRUE(timer.IsReady());
    timer.SetInterval(0);
    EXPECT_TRUE(timer.IsReady());
    EXPECT_TRUE(timer.IsReady());
}
