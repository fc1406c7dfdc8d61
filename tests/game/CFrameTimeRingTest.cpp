// The frame-time ring's average and its emptying.
#include "game/CFrameTimeRing.h"

#include <gtest/gtest.h>

namespace {

// Checks the running average through the value Push answers: it stores a time, moves the write
// position on and gives the mean of the entries that are not zero. A true second argument empties
// the ring. With three entries the sum 0.09 is divided by 3 and not by the ring's 20 slots, which
// would give 0.0045.
TEST(CFrameTimeRingTest, AveragesTheNonZeroEntries) {
  CFrameTimeRing ring;
  ring.Allocate();
  EXPECT_FLOAT_EQ(ring.Push(0.02f, false), 0.02f);
  EXPECT_FLOAT_EQ(ring.Push(0.02f, false), 0.02f);
  EXPECT_NEAR(ring.Push(0.05f, false), 0.03f, 1e-7f);
  EXPECT_EQ(ring.WritePosition(), 3);
}

TEST(CFrameTimeRingTest, WrapsAfterTwentyAndForgetsTheOldest) {
  CFrameTimeRing ring;
  ring.Allocate();
  for (int i = 0; i < 20; ++i) ring.Push(0.01f, false);
  EXPECT_EQ(ring.WritePosition(), 0);
  EXPECT_NEAR(ring.Push(0.21f, false), 0.02f, 1e-6f);  // (19 * 0.01 + 0.21) / 20
  EXPECT_EQ(ring.WritePosition(), 1);
}

TEST(CFrameTimeRingTest, EmptyingZeroesEverythingAndStartsAtOne) {
  CFrameTimeRing ring;
  ring.Allocate();
  ring.Push(0.5f, false);
  ring.Push(0.5f, false);
  EXPECT_FLOAT_EQ(ring.Push(0.016f, true), 0.0f);  // the value just written is gone too
  EXPECT_EQ(ring.WritePosition(), 1);
  for (int i = 0; i < CFrameTimeRing::kSize; ++i) EXPECT_EQ(ring.Entry(i), 0.0f);
  EXPECT_FLOAT_EQ(ring.Push(0.016f, false), 0.016f);
}

// Push answers 0 both before Allocate and after Free, so a caller can push without asking
// IsAllocated first.
TEST(CFrameTimeRingTest, UnallocatedRingStoresNothing) {
  CFrameTimeRing ring;
  EXPECT_FLOAT_EQ(ring.Push(0.5f, false), 0.0f);
  ring.Allocate();
  ring.Free();
  EXPECT_FALSE(ring.IsAllocated());
  EXPECT_FLOAT_EQ(ring.Push(0.5f, false), 0.0f);
}

}  // namespace
