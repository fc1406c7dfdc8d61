// The frame-time ring of the application's frame step.
#include "game/CFrameTimeRing.h"

// Keeps recent frame times in a heap array and averages them as each new one is pushed. Allocate
// must come first.
void CFrameTimeRing::Allocate() {
  // Releases an earlier array, so repeated calls do not leak.
  Free();
  entries_ = new float[kSize]();
  position_ = 0;
}

void CFrameTimeRing::Free() {
  delete[] entries_;
  entries_ = nullptr;
  position_ = 0;
}

float CFrameTimeRing::Entry(int index) const {
  if (entries_ == nullptr || index < 0 || index >= kSize) {
    return 0.0f;
  }
  return entries_[index];
}

float CFrameTimeRing::Push(float seconds, bool emptyFirst) {
  if (entries_ == nullptr) {
    return 0.0f;
  }
  entries_[position_] = seconds;
  if (emptyFirst) {
    position_ = 0;
    for (int i = 0; i < kSize; ++i) {
      entries_[i] = 0.0f;
    }
  }
  float sum = 0.0f;
  int nonZero = 0;
  for (int i = 0; i < kSize; ++i) {
    sum += entries_[i];
    if (entries_[i] != 0.0f) {
      ++nonZero;
    }
  }
  // Also runs after emptying, so the next time goes to entry 1.
  position_ = (position_ + 1) % kSize;
  if (sum == 0.0f || nonZero == 0) {
    return 0.0f;
  }
  // Entries 0.01, 0.02 and 0.03 give 0.06 / 3 = 0.02; unused slots do not lower it.
  return sum / static_cast<float>(nonZero);
}
