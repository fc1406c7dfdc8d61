// The display check: SDL's own choice of video driver, made once and undone.
#include "platform/SdlDisplay.h"

#include <SDL2/SDL.h>

#include <cstring>

bool IsHeadlessVideoDriver(const char* driver) {
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool SdlDisplayAvailable() {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (wanted != nullptr && wanted[0] != '\0') {
    return true;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    return false;
  }
  const bool shows = !IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return shows;
}
