// Message boxes on SDL, or on stderr when there is no display.
#include "platform/SdlMessageBox.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <vector>

#include "platform/SdlDisplay.h"

namespace {

// Shows a message box request through SDL when a display seems to be present; otherwise, or if SDL
// yields no button, it prints the text to stderr and answers with the first button. ButtonsOf
// turns the requested set into ordered label and answer pairs, and a pair's position doubles as
// its SDL button id, which leads from the pressed button back to the answer.
struct ButtonChoice {
  const char* text;
  MessageBoxAnswer answer;
};

// Order carries meaning: the first entry is the Return key default and the stderr answer, the last
// is the Escape key default. The list is never empty, which Show relies on when it calls front().
std::vector<ButtonChoice> ButtonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::OkCancel: return {{"OK", MessageBoxAnswer::Ok}, {"Cancel", MessageBoxAnswer::Cancel}};
    case MessageBoxButtons::YesNo: return {{"Yes", MessageBoxAnswer::Yes}, {"No", MessageBoxAnswer::No}};
    case MessageBoxButtons::YesNoCancel:
      return {{"Yes", MessageBoxAnswer::Yes}, {"No", MessageBoxAnswer::No}, {"Cancel", MessageBoxAnswer::Cancel}};
    case MessageBoxButtons::RetryCancel:
      return {{"Retry", MessageBoxAnswer::Retry}, {"Cancel", MessageBoxAnswer::Cancel}};
    case MessageBoxButtons::AbortRetryIgnore:
      return {{"Abort", MessageBoxAnswer::Abort}, {"Retry", MessageBoxAnswer::Retry},
              {"Ignore", MessageBoxAnswer::Ignore}};
    case MessageBoxButtons::Ok:
    default: return {{"OK", MessageBoxAnswer::Ok}};
  }
}

Uint32 FlagsOf(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

bool SdlMessageBoxesVisible() {
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  // A headless driver named in the environment decides the matter before SDL's state is looked at.
  if (wanted != nullptr && IsHeadlessVideoDriver(wanted)) {
    return false;
  }
  // Once video is running, the driver in use is the better evidence; the display variables below
  // are only a hint for the time before that.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    return !IsHeadlessVideoDriver(SDL_GetCurrentVideoDriver());
  }
  return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

MessageBoxAnswer SdlMessageBoxSink::Show(const MessageBoxRequest& request) {
  const char* caption = request.caption != nullptr ? request.caption : "";
  const char* text = request.text != nullptr ? request.text : "";
  const std::vector<ButtonChoice> recipes = ButtonsOf(request.buttons);
  if (SdlMessageBoxesVisible()) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t i = 0; i < recipes.size(); ++i) {
      Uint32 flags = 0;
      if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
      // A lone OK button is both first and last, so it gets both key flags.
      if (i + 1 == recipes.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
      buttons.push_back({flags, static_cast<int>(i), recipes[i].text});
    }
    SDL_MessageBoxData data{};
    data.flags = FlagsOf(request.icon);
    data.title = caption;
    data.message = text;
    data.numbuttons = static_cast<int>(buttons.size());
    // Taken after the last push_back, since growth could move the array; the vector must outlive
    // the SDL call.
    data.buttons = buttons.data();
    int pressed = -1;
    // For YesNoCancel, pressing No gives id 1 and so recipes[1]. An SDL error or an id still at -1
    // falls through to stderr.
    if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0 && pressed < static_cast<int>(recipes.size())) {
      return recipes[static_cast<size_t>(pressed)].answer;
    }
  }
  std::fprintf(stderr, "[message box] %s: %s\n", caption, text);
  return recipes.front().answer;
}

SdlMessageBoxSink& GetSdlMessageBoxSink() {
  static SdlMessageBoxSink sink;
  return sink;
}
