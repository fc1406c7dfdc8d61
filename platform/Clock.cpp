// The system clock (CLOCK_MONOTONIC) behind the replaceable clock source.
#include "platform/Clock.h"

#include <ctime>

namespace platform {
namespace {

// Reads CLOCK_MONOTONIC both as wrapping milliseconds and as nanoseconds. The free functions below
// go through g_clock on each call, so an installed clock takes effect at once.
class SystemClock : public IClock {
public:
    uint32_t TickMs() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        const uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
        // Keeps the low 32 bits: 4294967296 ms becomes 0. Unsigned subtraction of two ticks still
        // gives the right interval across one wrap.
        return uint32_t(ms);
    }
    int64_t PerformanceCounter() override {
        timespec ts{};
        clock_gettime(CLOCK_MONOTONIC, &ts);
        return int64_t(ts.tv_sec) * 1000000000 + int64_t(ts.tv_nsec);
    }
    int64_t PerformanceFrequency() override { return 1000000000; }
};

SystemClock g_systemClock;
IClock* g_clock = &g_systemClock;

} // namespace

uint32_t GetTickCountMs() { return g_clock->TickMs(); }
int64_t GetPerformanceCounter() { return g_clock->PerformanceCounter(); }

int64_t GetPerformanceFrequency() {
    const int64_t f = g_clock->PerformanceFrequency();
    // Callers can divide by the result even if an installed clock reports zero or less.
    return f > 0 ? f : 1;
}

void SetClockForTesting(IClock* clock) { g_clock = clock ? clock : &g_systemClock; }

} // namespace platform
