// Key names: the US-keyboard character table of the key codes and the names
// that binding texts use ("escape", "space", "f1".."f12", "up", "left",
// "right", "down", "nokey").
#pragma once

#include <cstddef>
#include <cstdint>

// Well-known key codes (the engine's keyboard codes, 0 to 255).
enum KeyCode : uint8_t {
    KEY_ESCAPE = 1,
    KEY_1 = 2,
    KEY_7 = 8,
    KEY_TAB = 15,
    KEY_Q = 16,
    KEY_W = 17,
    KEY_LBRACKET = 26,
    KEY_RBRACKET = 27,
    KEY_RETURN = 28,
    KEY_LCONTROL = 29,
    KEY_A = 30,
    KEY_S = 31,
    KEY_D = 32,
    KEY_F = 33,
    KEY_H = 35,
    KEY_GRAVE = 41,
    KEY_LSHIFT = 42,
    KEY_X = 45,
    KEY_N = 49,
    KEY_RSHIFT = 54,
    KEY_LALT = 56,
    KEY_SPACE = 57,
    KEY_F1 = 59,
    KEY_F2 = 60,
    KEY_F8 = 66,
    KEY_F9 = 67,
    KEY_F10 = 68,
    KEY_F11 = 87,
    KEY_F12 = 88,
    KEY_RCONTROL = 157,
    KEY_RALT = 184,
    KEY_UP = 200,
    KEY_PGUP = 201,
    KEY_LEFT = 203,
    KEY_RIGHT = 205,
    KEY_DOWN = 208,
    KEY_PGDN = 209,
    KEY_NOKEY = 255,  // "nokey": a code no key ever holds
};

// Number of entries of the character table (codes 0 to 111).
constexpr int kKeyCharTableSize = 112;

// Size of a key-name destination, terminator included.
constexpr size_t kKeyNameSize = 64;

// The lower-case character the key types on a US keyboard, 0 for none; codes
// outside the table give 0.
char KeyCharTableEntry(int code);

// The first key code whose table character is exactly c (so upper-case
// letters find nothing); 0 when none.
uint8_t KeyCodeFromChar(char c);

// The table's character for codes 1 to 84; 0 otherwise.
char CharFromKeyCode(int code);

// Writes the key's name into dest (size bytes, at least 2; always
// terminated): the named keys' words in lower case, else the key's character,
// else an empty text. True when the name is not empty.
bool KeyNameFromCode(char* dest, size_t size, int code);

// The key code of a named key word ("escape", "F11", "up", "nokey" ...),
// compared without regard to case; -1 when the word is not a key name.
int KeyCodeFromName(const char* word);
