// The clock source and its test replacement.
#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, SystemClockIsMonotonic) {
    const int64_t a = platform::GetPerformanceCounter();
    const int64_t b = platform::GetPerformanceCounter();
    EXPECT_LE(a, b);
    EXPECT_GT(platform::GetPerformanceFrequency(), 0);
}

TEST(Clock, ManualClockReplacesTheSystemClockAndWraps) {
    platform::ManualClock clock(0xFFFFFFF0u);
    {
        platform::ScopedClockOverride use(clock);
        EXPECT_EQ(platform::GetTickCountMs(), 0xFFFFFFF0u);
        clock.AdvanceMs(0x20);
        EXPECT_EQ(platform::GetTickCountMs(), 0x10u);
        EXPECT_EQ(platform::GetPerformanceFrequency(), 1000000);
    }
    // The system clock is back: moving the manual clock no longer moves the
    // tick count or the performance counter.
    const uint32_t a = platform::GetTickCountMs();
    const int64_t counterA = platform::GetPerformanceCounter();
    clock.AdvanceMs(100000000);
    const uint32_t b = platform::GetTickCountMs();
    const int64_t counterB = platform::GetPerformanceCounter();
    EXPECT_LE(uint32_t(b - a), 1000u);
    EXPECT_LT(counterB - counterA, platform::GetPerformanceFrequency() * 1000);
}
