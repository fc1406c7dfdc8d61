// The main-callback set and its start and kill order.
#include "game/MainCallbacks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each callback appends its name here, so one string comparison checks both which ones ran and in
// what order. The callback set and its started state are global and decide whether start and
// restore run, so the fixture clears them around each test.
std::string g_calls;

void StartA() { g_calls += "startA "; }
void KillA() { g_calls += "killA "; }
void StartB() { g_calls += "startB "; }
void UpdateB() { g_calls += "updateB "; }
void RestoreB() { g_calls += "restoreB "; }

class MainCallbacksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearMainCallbacks();
    g_calls.clear();
  }
  void TearDown() override { ClearMainCallbacks(); }
};

TEST_F(MainCallbacksTest, StartRunsOnceAndUpdateEveryTime) {
  SetMainCallbacks(StartA, KillA, nullptr, nullptr);
  EXPECT_FALSE(MainHasStarted());
  RunMainRestore();  // not started: no restore
  RunMainStartIfNeeded();
  RunMainStartIfNeeded();
  RunMainUpdate();
  EXPECT_EQ(g_calls, "startA ");
  EXPECT_TRUE(MainHasStarted());
}

TEST_F(MainCallbacksTest, AReplacedMainIsKilledBeforeTheNewStart) {
  SetMainCallbacks(StartA, KillA, nullptr, nullptr);
  RunMainStartIfNeeded();
  SetMainCallbacks(StartB, nullptr, UpdateB, RestoreB);
  // Adds nothing: B has not started yet, though A had, so replacing the set also resets the
  // started state. The same call after the start does run restoreB.
  RunMainRestore();
  RunMainStartIfNeeded();
  RunMainUpdate();
  RunMainRestore();
  RunMainStartIfNeeded();
  EXPECT_EQ(g_calls, "startA killA startB updateB restoreB ");
}

}  // namespace
