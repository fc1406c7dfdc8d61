// The static main-callback set and the order in which the tick loop runs it.
#include "game/MainCallbacks.h"

namespace {

// The one installed set, plus the replaced set's kill until the next tick runs it. Clearing
// started is what makes that tick run the start step.
struct MainCallbackSet {
  MainCallback start = nullptr;
  MainCallback kill = nullptr;
  MainCallback previousKill = nullptr;
  MainCallback update = nullptr;
  MainCallback restore = nullptr;
  bool started = false;
};

MainCallbackSet g_main;

}  // namespace

void SetMainCallbacks(MainCallback start, MainCallback kill, MainCallback update, MainCallback restore) {
  // A null kill leaves an earlier pending one in place.
  if (g_main.kill != nullptr) {
    g_main.previousKill = g_main.kill;
  }
  g_main.start = start;
  g_main.kill = kill;
  g_main.update = update;
  g_main.restore = restore;
  g_main.started = false;
}

void RunMainStartIfNeeded() {
  if (g_main.started) {
    return;
  }
  if (g_main.previousKill != nullptr) {
    const MainCallback previous = g_main.previousKill;
    // Cleared before the call, so a set installed from inside the callback keeps its own pending
    // kill.
    g_main.previousKill = nullptr;  // a replaced main is killed once
    previous();
  }
  if (g_main.start != nullptr) {
    g_main.start();
  }
  g_main.started = true;
}

void RunMainUpdate() {
  if (g_main.update != nullptr) {
    g_main.update();
  }
}

void RunMainRestore() {
  // A device restore before the first tick must not reach a main whose start has not run.
  if (g_main.started && g_main.restore != nullptr) {
    g_main.restore();
  }
}

bool MainHasStarted() { return g_main.started; }

void ClearMainCallbacks() { g_main = MainCallbackSet{}; }
