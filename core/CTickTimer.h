// CTickTimer: a millisecond interval timer on the monotonic tick count
// (platform/Clock.h). Without an interval (-1) it is ready at every call; a
// ready answer restarts it from that moment. Safe across tick wrap-around.
#pragma once

#include <cstdint>

class CTickTimer {
public:
    CTickTimer();
    // Restarts the timer and clears the interval (-1).
    void Reset();
    // Sets the interval in milliseconds and restarts the timer. A negative
    // interval means none: always ready.
    void SetInterval(int32_t ms);
    // True once the interval has passed since the last start; a true answer
    // restarts the timer.
    bool IsReady();

    int32_t GetInterval() const { return interval_; }
    uint32_t GetLastTick() const { return lastTick_; }
    uint32_t GetCreationTick() const { return creationTick_; }
    // Milliseconds since the last start (wrap-safe).
    uint32_t ElapsedMs() const;

private:
    uint32_t lastTick_ = 0;
    uint32_t creationTick_ = 0;
    int32_t interval_ = -1;
};
