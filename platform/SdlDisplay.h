// Whether the program has a display to show its window on.
#pragma once

// The text the program gives when it has none.
constexpr const char* kNoDisplayText = "no display: set DISPLAY, or SDL_VIDEODRIVER=offscreen to run without one";

// True for SDL's video drivers that show nothing (offscreen, dummy), and
// for no driver at all.
bool IsHeadlessVideoDriver(const char* driver);

// True when a video driver was asked for (SDL_VIDEODRIVER: whatever it
// names runs, the offscreen driver of tests included), or when SDL finds a
// driver that shows a window. False when only a headless driver is left
// (no X or Wayland display, no console), so the game would run unseen.
bool SdlDisplayAvailable();
