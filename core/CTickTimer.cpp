// CTickTimer on the monotonic millisecond clock; elapsed time is taken as an
// unsigned difference so the timer works across the tick count's wrap.
#include "core/CTickTimer.h"

#include "platform/Clock.h"

CTickTimer::CTickTimer() : creationTick_(platform::GetTickCountMs()) { Reset(); }

void CTickTimer::Reset() {
    lastTick_ = platform::GetTickCountMs();
    interval_ = -1;
}

void CTickTimer::SetInterval(int32_t ms) {
    interval_ = ms;
    lastTick_ = platform::GetTickCountMs();
}

bool CTickTimer::IsReady() {
    if (interval_ >= 0) {
        const uint32_t now = platform::GetTickCountMs();
        if (uint32_t(now - lastTick_) < uint32_t(interval_)) {
            return false;
        }
    }
    lastTick_ = platform::GetTickCountMs();
    return true;
}

uint32_t CTickTimer::ElapsedMs() const { return uint32_t(platform::GetTickCountMs() - lastTick_); }
