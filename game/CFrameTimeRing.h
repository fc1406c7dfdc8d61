// CFrameTimeRing: the last 20 frame times, averaged over the non-zero ones,
// so that one slow frame is spread over the following frames.
#pragma once

class CFrameTimeRing {
 public:
  static constexpr int kSize = 20;

  // Allocates the 20 entries, all zero, write position 0. Calling it again
  // starts over with a fresh ring.
  void Allocate();
  // Frees the entries; Push then answers 0 and stores nothing.
  void Free();
  bool IsAllocated() const { return entries_ != nullptr; }

  // Writes the frame time at the write position; when emptyFirst is set,
  // the whole ring (that entry included) is zeroed and the write position
  // goes back to 0. Then answers the sum divided by the number of non-zero
  // entries (0 when the sum is 0) and advances the write position,
  // wrapping from 20 to 0.
  float Push(float seconds, bool emptyFirst);

  int WritePosition() const { return position_; }
  float Entry(int index) const;

  ~CFrameTimeRing() { Free(); }

 private:
  float* entries_ = nullptr;
  int position_ = 0;
};
