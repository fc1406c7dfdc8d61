// AppTimer: the application clock in seconds, with the seven commands the
// frame uses (reset, start, stop, advance, absolute, application and
// elapsed time). The clock starts stopped; while stopped every reading but
// the absolute time stays at the stop moment, so the elapsed time is 0.
#pragma once

#include <functional>

enum TIMER_COMMAND : int {
  TIMER_RESET = 0,
  TIMER_START = 1,
  TIMER_STOP = 2,
  TIMER_ADVANCE = 3,
  TIMER_GETABSOLUTETIME = 4,
  TIMER_GETAPPTIME = 5,
  TIMER_GETELAPSEDTIME = 6,
};

// One application clock over a source of absolute seconds.
class CAppTimer {
 public:
  using Source = std::function<double()>;
  explicit CAppTimer(Source now);

  // Runs one command and answers its reading (0 for reset, start, stop and
  // advance, and for an unknown command).
  double Command(int command);
  bool IsStopped() const { return stopped_; }

 private:
  double Now() const;  // the source, or the stop moment while stopped

  Source now_;
  bool stopped_ = true;
  double baseTime_ = 0.0;
  double stopTime_ = 0.0;
  double lastElapsedTime_ = 0.0;
};

// The one application clock of the program.
double AppTimer(int command);

// Replaces the program's clock source and starts a fresh, stopped clock on
// it; a null source goes back to the platform clock (platform/Clock.h, whose
// test clock also drives this one).
void AppTimerUseSource(CAppTimer::Source now);
