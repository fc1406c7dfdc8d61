// The translation from SDL scancodes (USB usage ids) to the engine's key codes
// (the classic PC keyboard scan codes, extended keys with bit 7 set: Escape 1,
// W 17, Space 57, F1 59, Right Ctrl 157, Up 200 ...).
#pragma once

#include <cstdint>

// The engine key code of an SDL scancode; 0 for a scancode without one
// (including negative and out-of-range values).
uint8_t KeyCodeFromScancode(int scancode);

// The SDL scancode that gives the key code; 0 when no scancode does. Where two
// scancodes give the same code the first one of the table answers.
int ScancodeFromKeyCode(uint8_t keyCode);
