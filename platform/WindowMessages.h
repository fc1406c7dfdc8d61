// The window messages the application frame handles, as the event pump
// delivers them: a message number and two parameters. Message numbers are
// this engine's own; the menu command ids are the frame's fixed ones.
#pragma once

#include <cstdint>

enum WindowMessageId : uint32_t {
  WM_NULL = 0,
  WM_SIZE,            // wParam: SIZE_RESTORED / SIZE_MINIMIZED; lParam: width | height << 16
  WM_PAINT,           // the window needs drawing
  WM_CLOSE,           // the user or the program asks to close
  WM_QUIT,            // ends the message loop; wParam: exit code
  WM_SETFOCUS,
  WM_KILLFOCUS,
  WM_SETCURSOR,
  WM_GETMINMAXINFO,
  WM_NCHITTEST,
  WM_COMMAND,         // wParam: command id (below)
  WM_SYSCOMMAND,      // wParam: SC_* below
  WM_ENTERMENULOOP,
  WM_EXITMENULOOP,
  WM_ENTERSIZEMOVE,   // the user started dragging the window edges
  WM_EXITSIZEMOVE,    // the size stopped changing
  WM_POWERBROADCAST,  // wParam: PBT_* below
  WM_KEYDOWN,         // wParam: engine key code
  WM_KEYUP,
  WM_CHAR,            // wParam: the typed character (Windows-1252)
  WM_MOUSEMOVE,       // lParam: x | y << 16 (client pixels)
  WM_LBUTTONDOWN,
  WM_LBUTTONUP,
  WM_RBUTTONDOWN,
  WM_RBUTTONUP,
  WM_MBUTTONDOWN,
  WM_MBUTTONUP,
};

// WM_SIZE kinds.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t SIZE_MINIMIZED = 1;
constexpr uintptr_t SIZE_MAXIMIZED = 2;
constexpr uintptr_t SIZE_MAXHIDE = 4;

// Menu and accelerator commands.
constexpr uintptr_t IDM_CHANGEDEVICE = 40002;   // "Config &display...\tF2", and F2
constexpr uintptr_t IDM_TOGGLEFULLSCREEN = 40003;  // Alt+Enter
constexpr uintptr_t IDM_EXIT = 40006;           // "E&xit\tESC"

// System commands.
constexpr uintptr_t SC_SIZE = 0xF000;
constexpr uintptr_t SC_MOVE = 0xF010;
constexpr uintptr_t SC_MAXIMIZE = 0xF030;
constexpr uintptr_t SC_KEYMENU = 0xF100;
constexpr uintptr_t SC_MONITORPOWER = 0xF170;

// Power broadcasts.
constexpr uintptr_t PBT_APMQUERYSUSPEND = 0x0000;
constexpr uintptr_t PBT_APMRESUMESUSPEND = 0x0007;

// Hit-test answer for the client area.
constexpr intptr_t HTCLIENT = 1;

// One delivered message.
struct WindowMessage {
  uint32_t message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

constexpr intptr_t MakeSizeParam(int width, int height) {
  return static_cast<intptr_t>((static_cast<uint32_t>(width) & 0xFFFF) |
                               ((static_cast<uint32_t>(height) & 0xFFFF) << 16));
}
constexpr int SizeParamWidth(intptr_t lParam) { return static_cast<int>(lParam & 0xFFFF); }
constexpr int SizeParamHeight(intptr_t lParam) { return static_cast<int>((lParam >> 16) & 0xFFFF); }
