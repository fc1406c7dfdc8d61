// The application clock.
#include "core/AppTimer.h"

#include <utility>

#include "platform/Clock.h"

namespace {

// Seconds of the platform's performance counter, or of the millisecond tick
// count when the counter has no frequency.
double PlatformSeconds() {
  const int64_t frequency = platform::GetPerformanceFrequency();
  if (frequency <= 0) {
    return static_cast<double>(platform::GetTickCountMs()) * 0.001;
  }
  return static_cast<double>(platform::GetPerformanceCounter()) / static_cast<double>(frequency);
}

CAppTimer& ProgramTimer() {
  static CAppTimer timer(PlatformSeconds);
  return timer;
}

}  // namespace

CAppTimer::CAppTimer(Source now) : now_(now ? std::move(now) : Source(PlatformSeconds)) {}

double CAppTimer::Now() const { return stopped_ ? stopTime_ : now_(); }

double CAppTimer::Command(int command) {
  switch (command) {
    case TIMER_RESET: {
      const double now = Now();
      baseTime_ = now;
      lastElapsedTime_ = now;
      return 0.0;
    }
    case TIMER_START: {
      if (stopped_) {
        // The first start counts from 0 (stop moment and base both 0); a
        // later one moves the base by the stopped interval.
        const double now = now_();
        baseTime_ += now - stopTime_;
        lastElapsedTime_ = now;
        stopTime_ = 0.0;
        stopped_ = false;
      }
      return 0.0;
    }
    case TIMER_STOP: {
      if (!stopped_) {
        const double now = now_();
        stopTime_ = now;
        lastElapsedTime_ = now;
        stopped_ = true;
      }
      return 0.0;
    }
    case TIMER_ADVANCE:
      stopTime_ += 0.1;
      return 0.0;
    case TIMER_GETABSOLUTETIME:
      return now_();
    case TIMER_GETAPPTIME:
      return Now() - baseTime_;
    case TIMER_GETELAPSEDTIME: {
      const double now = Now();
      const double elapsed = now - lastElapsedTime_;
      lastElapsedTime_ = now;
      return elapsed;
    }
    default:
      return 0.0;
  }
}

double AppTimer(int command) { return ProgramTimer().Command(command); }

void AppTimerUseSource(CAppTimer::Source now) { ProgramTimer() = CAppTimer(std::move(now)); }
