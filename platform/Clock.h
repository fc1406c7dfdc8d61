// The engine's clocks: a monotonic millisecond tick count (32 bits, wraps like
// the system tick count after about 49.7 days) and a high-resolution
// performance counter. Both read through one replaceable source so tests can
// drive time by hand.
#pragma once

#include <cstdint>

namespace platform {

// A source of time. The system source is used unless a test installs another.
class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary fixed start; wraps at 2^32.
    virtual uint32_t TickMs() = 0;
    // Counts of the performance counter; never goes backwards.
    virtual int64_t PerformanceCounter() = 0;
    // Counts per second of the performance counter (always > 0).
    virtual int64_t PerformanceFrequency() = 0;
};

// Milliseconds of the monotonic clock, as a wrapping 32-bit count.
uint32_t GetTickCountMs();
// The performance counter and its frequency (counts per second).
int64_t GetPerformanceCounter();
int64_t GetPerformanceFrequency();

// Installs a clock for tests; null puts the system clock back. The caller
// keeps ownership and must uninstall it before destroying it.
void SetClockForTesting(IClock* clock);

// A clock that only moves when told to. The performance counter runs at
// 1,000,000 counts per second and follows the tick count.
class ManualClock : public IClock {
public:
    explicit ManualClock(uint32_t startMs = 1000) : ms_(startMs), micro_(int64_t(startMs) * 1000) {}
    uint32_t TickMs() override { return ms_; }
    int64_t PerformanceCounter() override { return micro_; }
    int64_t PerformanceFrequency() override { return 1000000; }
    // Moves both counters forward; the tick count wraps like the real one.
    void AdvanceMs(uint32_t ms) { ms_ += ms; micro_ += int64_t(ms) * 1000; }
    void AdvanceMicroseconds(int64_t us) { micro_ += us; ms_ = uint32_t(micro_ / 1000); }
    void SetTickMs(uint32_t ms) { ms_ = ms; }

private:
    uint32_t ms_;
    int64_t micro_;
};

// Installs a clock for the lifetime of this object (tests).
class ScopedClockOverride {
public:
    explicit ScopedClockOverride(IClock& clock) { SetClockForTesting(&clock); }
    ~ScopedClockOverride() { SetClockForTesting(nullptr); }
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;
};

} // namespace platform
