// Key names and the US-keyboard character table.
#include "core/KeyNames.h"

#include <cstring>
#include <strings.h>

namespace {

// Indexed by key code; '`' is the grave accent, ' ' the space bar.
constexpr char kKeyCharTable[kKeyCharTableSize] = {
    0,   0,   '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '=', 0,   0,    // 0-15
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0,   0,   'a', 's',  // 16-31
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '`', 0,  '\\', 'z', 'x', 'c', 'v', // 32-47
    'b', 'n', 'm', ',', '.', '/', 0,   '*', 0,   ' ', 0,   0,   0,   0,   0,   0,    // 48-63
    0,   0,   0,   0,   0,   0,   0,   '7', '8', '9', '-', '4', '5', '6', '+', '1',  // 64-79
    '2', '3', '0', '.', 0,   0,   '\\', 0,  0,   0,   0,   0,   0,   0,   0,   0,    // 80-95
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 96-111
};

struct NamedKey {
    const char* name;
    int code;
};

// Searched before the character table, so code 57 is written as "space" and not as a blank. The
// arrow codes, 200 and up, lie beyond that table and get their names only here.
constexpr NamedKey kNamedKeys[] = {
    {"escape", 1}, {"space", 57}, {"f1", 59},  {"f2", 60},   {"f3", 61},    {"f4", 62},
    {"f5", 63},    {"f6", 64},    {"f7", 65},  {"f8", 66},   {"f9", 67},    {"f10", 68},
    {"f11", 87},   {"f12", 88},   {"up", 200}, {"left", 203}, {"right", 205}, {"down", 208},
};

} // namespace

char KeyCharTableEntry(int code) {
    if (code < 0 || code >= kKeyCharTableSize) {
        return 0;
    }
    return kKeyCharTable[code];
}

// The scan runs upward, so a character found twice gives its lower code: '7' gives 8, not 71. A
// NUL matches entry 0 at once and gives 0, which is how an empty word comes to mean no key.
uint8_t KeyCodeFromChar(char c) {
    for (int code = 0; code < kKeyCharTableSize; ++code) {
        if (kKeyCharTable[code] == c) {
            return static_cast<uint8_t>(code);
        }
    }
    return 0;
}

// The limit is tighter than the table: code 86 holds a backslash there, but gives 0 here and so
// has no name.
char CharFromKeyCode(int code) {
    if (code < 1 || code > 84) {
        return 0;
    }
    return kKeyCharTable[code];
}

bool KeyNameFromCode(char* dest, size_t size, int code) {
    if (dest == nullptr || size == 0) {
        return false;
    }
    // Emptied first, so a code with neither name nor character leaves a terminated empty text and
    // the answer false.
    dest[0] = '\0';
    for (const NamedKey& key : kNamedKeys) {
        if (key.code == code) {
            std::strncpy(dest, key.name, size - 1);
            // strncpy adds no terminator when it cuts a name, so the last byte is set by hand.
            dest[size - 1] = '\0';
            return dest[0] != '\0';
        }
    }
    const char c = CharFromKeyCode(code);
    if (c != 0 && size >= 2) {
        dest[0] = c;
        dest[1] = '\0';
    }
    return dest[0] != '\0';
}

// Code 255 for "nokey" has no entry in the name table, so KeyNameFromCode fails for it and
// GetBindingText writes the word itself.
int KeyCodeFromName(const char* word) {
    if (word == nullptr) {
        return -1;
    }
    for (const NamedKey& key : kNamedKeys) {
        if (strcasecmp(word, key.name) == 0) {
            return key.code;
        }
    }
    if (strcasecmp(word, "nokey") == 0) {
        return KEY_NOKEY;
    }
    return -1;
}
