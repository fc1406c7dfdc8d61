// The shut-down signals: a flag set by the handler, read by the event pump.
#include "platform/ShutdownSignals.h"

#include <SDL2/SDL.h>
#include <signal.h>

namespace {

volatile sig_atomic_t g_requested = 0;  // a signal arrived (stays set)
volatile sig_atomic_t g_taken = 0;      // the pump has seen it

void OnShutdownSignal(int signalNumber) {
  if (g_requested != 0) {
    // The second one: the shut-down is taking too long for the user.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
    return;
  }
  g_requested = 1;
}

}  // namespace

void InstallShutdownSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = OnShutdownSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeShutdownRequest() {
  if (g_requested == 0 || g_taken != 0) {
    return false;
  }
  g_taken = 1;
  return true;
}
