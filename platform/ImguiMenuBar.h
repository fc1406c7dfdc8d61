// The window's File menu bar, drawn with Dear ImGui: "Config &display...\tF2",
// a separator and "E&xit\tESC". Inside an ImguiLayer frame only.
#pragma once

#include <cstdint>

// Menu item texts as the window shows them ('&' marks the mnemonic letter,
// a tab comes before the shortcut text).
constexpr const char* kMenuItemChangeDevice = "Config &display...\tF2";
constexpr const char* kMenuItemExit = "E&xit\tESC";

// Draws the bar; answers the command id of a picked item, or 0. *open
// (when given) tells whether the File menu is open in this frame.
uintptr_t DrawFileMenuBar(bool* open = nullptr);

// Splits a menu text into its label (without '&') and its shortcut.
void SplitMenuText(const char* text, char* label, int labelSize, char* shortcut, int shortcutSize);
