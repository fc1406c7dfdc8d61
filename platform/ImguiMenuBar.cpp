// The File menu bar.
#include "platform/ImguiMenuBar.h"

#include <imgui.h>

#include "platform/WindowMessages.h"

// One pass over the text: "E&xit\tESC" gives the label "Exit" and the shortcut "ESC". Without a
// tab the shortcut is empty, and an '&' after the tab is kept.
void SplitMenuText(const char* text, char* label, int labelSize, char* shortcut, int shortcutSize) {
  int l = 0;
  int s = 0;
  bool inShortcut = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\t') {
      inShortcut = true;
    } else if (inShortcut) {
      // One byte is held back for the terminator, so a 16-byte buffer takes 15 characters and the
      // rest is dropped.
      if (s + 1 < shortcutSize) shortcut[s++] = *p;
    } else if (*p != '&') {
      if (l + 1 < labelSize) label[l++] = *p;
    }
  }
  if (labelSize > 0) label[l] = '\0';
  if (shortcutSize > 0) shortcut[s] = '\0';
}

namespace {

bool MenuItemFromText(const char* text) {
  char label[64];
  char shortcut[16];
  SplitMenuText(text, label, sizeof label, shortcut, sizeof shortcut);
  return ImGui::MenuItem(label, shortcut);
}

}  // namespace

uintptr_t DrawFileMenuBar(bool* open) {
  uintptr_t command = 0;
  // Cleared first, so a closed menu or an undrawn bar reports false.
  if (open != nullptr) *open = false;
  if (ImGui::BeginMainMenuBar()) {
    if (ImGui::BeginMenu("File")) {
      if (open != nullptr) *open = true;
      if (MenuItemFromText(kMenuItemChangeDevice)) {
        command = IDM_CHANGEDEVICE;
      }
      ImGui::Separator();
      if (MenuItemFromText(kMenuItemExit)) {
        command = IDM_EXIT;
      }
      // Called only when BeginMenu returned true, as ImGui requires; the same holds for the bar.
      ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
  }
  return command;
}
