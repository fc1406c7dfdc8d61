// Synthetic SDL events for tests.
#include "platform/SdlTestEvents.h"

#include <SDL2/SDL.h>

#include "platform/NativeWindow.h"

namespace {

// Builds SDL events by hand and pushes them onto SDL's queue, so that code polling the queue
// reacts as if to real input. Keys go in as a down and an up event, while window and mouse events
// also carry the id of their target window. Handlers see the events in the order they were pushed,
// which is why each press is queued before its release.
SDL_Keycode KeycodeOf(TestKey key) {
  switch (key) {
    case TestKey::F2: return SDLK_F2;
    case TestKey::Enter: return SDLK_RETURN;
    case TestKey::Escape: return SDLK_ESCAPE;
    case TestKey::A:
    default: return SDLK_a;
  }
}

void PushKey(Uint32 type, SDL_Keycode code, bool alt) {
  SDL_Event event{};
  event.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = code;
  // The scancode is derived from the keycode, so a reader of either field sees the same key.
  event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
  event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
  SDL_PushEvent(&event);
}

void PushWindowEvent(NativeWindow& window, Uint8 kind, int a, int b) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window.WindowId();
  event.window.event = kind;
  event.window.data1 = a;
  event.window.data2 = b;
  SDL_PushEvent(&event);
}

}  // namespace

void PushTestKeyPress(TestKey key, bool alt) {
  PushKey(SDL_KEYDOWN, KeycodeOf(key), alt);
  PushKey(SDL_KEYUP, KeycodeOf(key), alt);
}

void PushTestWindowClose(NativeWindow& window) { PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE, 0, 0); }

void PushTestWindowResize(NativeWindow& window, int width, int height) {
  // The window is resized before the event that reports the change is queued.
  window.SetClientSize(width, height);
  PushWindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void PushTestMouseClick(NativeWindow& window, int x, int y) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = window.WindowId();
  motion.motion.x = x;
  motion.motion.y = y;
  // SDL copies the event into its queue, so the local can go out of scope afterwards.
  SDL_PushEvent(&motion);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event button{};
    button.type = type;
    button.button.windowID = window.WindowId();
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    button.button.clicks = 1;
    button.button.x = x;
    button.button.y = y;
    SDL_PushEvent(&button);
  }
}
