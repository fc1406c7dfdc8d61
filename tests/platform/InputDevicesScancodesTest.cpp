// The SDL-scancode-to-key-code table. Scancodes are USB usage ids, written
// here as numbers.
#include "platform/InputDevicesScancodes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Many codes above 128 are a main key's code plus 128: right control 157 is left control 29 + 128,
// keypad enter 156 is enter 28 + 128, and keypad slash 181 is slash 53 + 128. Mixing up such a
// pair shows here.
TEST(InputDevicesScancodes, KeysTheEngineNames) {
    struct Case {
        int scancode;
        int code;
        const char* key;
    };
    const Case cases[] = {
        {41, 1, "escape"},   {26, 17, "w"},      {4, 30, "a"},        {22, 31, "s"},     {7, 32, "d"},
        {44, 57, "space"},   {53, 41, "grave"},  {58, 59, "f1"},      {59, 60, "f2"},    {65, 66, "f8"},
        {66, 67, "f9"},      {67, 68, "f10"},    {68, 87, "f11"},     {69, 88, "f12"},   {224, 29, "lctrl"},
        {228, 157, "rctrl"}, {225, 42, "lshift"}, {229, 54, "rshift"}, {226, 56, "lalt"}, {230, 184, "ralt"},
        {40, 28, "enter"},   {43, 15, "tab"},    {82, 200, "up"},     {80, 203, "left"}, {79, 205, "right"},
        {81, 208, "down"},   {75, 201, "pgup"},  {78, 209, "pgdn"},   {47, 26, "["},     {48, 27, "]"},
        {30, 2, "1"},        {39, 11, "0"},      {45, 12, "-"},       {46, 13, "="},     {42, 14, "backspace"},
        {49, 43, "\\"},      {54, 51, ","},      {56, 53, "/"},       {85, 55, "kp*"},   {95, 71, "kp7"},
        {98, 82, "kp0"},     {99, 83, "kp."},    {88, 156, "kpenter"}, {84, 181, "kp/"}, {74, 199, "home"},
        {77, 207, "end"},    {73, 210, "insert"}, {76, 211, "delete"}, {57, 58, "capslock"}, {100, 86, "iso\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromScancode(c.scancode), c.code) << c.key;
    }
}

TEST(InputDevicesScancodes, LettersFollowTheUsLayout) {
    // Usage ids 4..29 are a..z; the codes are the keyboard rows.
    const int codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(KeyCodeFromScancode(4 + i), codes[i]) << static_cast<char>('a' + i);
        // The way back must give the same scancode. This works for letters because none of their
        // codes is shared with another key.
        EXPECT_EQ(ScancodeFromKeyCode(static_cast<uint8_t>(codes[i])), 4 + i);
    }
}

// Checks only that some scancode leads to each code, not which one.
TEST(InputDevicesScancodes, EveryTypingKeyIsReachable) {
    // The codes of the US keyboard's typing keys, function keys and pad.
    std::set<int> wanted;
    // Codes 1 to 83 have no gaps; those beyond are scattered and listed one by one.
    for (int code = 1; code <= 83; ++code) wanted.insert(code);
    for (int code : {87, 88, 156, 157, 181, 183, 184, 197, 199, 200, 201, 203, 205, 207, 208, 209, 210, 211,
                     219, 220, 221}) {
        wanted.insert(code);
    }
    for (int code : wanted) {
        EXPECT_NE(ScancodeFromKeyCode(static_cast<uint8_t>(code)), 0) << code;
    }
}

TEST(InputDevicesScancodes, OnlyKnownAliasesShareACode) {
    std::map<int, int> seen;
    std::set<int> shared;
    // Walks the whole scancode range and notes each code that turns up a second time. Scancodes
    // without a key give 0 and are skipped, or 0 would count as shared.
    for (int scancode = 0; scancode < 512; ++scancode) {
        const int code = KeyCodeFromScancode(scancode);
        if (code == 0) continue;
        if (seen.count(code)) shared.insert(code);
        seen[code] = scancode;
    }
    // ISO hash beside backslash, two mute keys, print screen and sys req.
    EXPECT_EQ(shared, (std::set<int>{0x2B, 0xA0, 0xB7}));
    EXPECT_EQ(seen.count(255), 0u);  // nothing gives "nokey"
}

TEST(InputDevicesScancodes, OutOfRangeGivesNothing) {
    // Values on both sides of the range: 511 is the last scancode inside it and 512 the first
    // outside. Usage ids 0 to 3 stand for no key.
    for (int scancode : {-1, 0, 1, 2, 3, 511, 512, 100000}) {
        EXPECT_EQ(KeyCodeFromScancode(scancode), 0) << scancode;
    }
    // Zero means "nothing" in both directions, so callers can test for it.
    EXPECT_EQ(ScancodeFromKeyCode(0), 0);
    EXPECT_EQ(ScancodeFromKeyCode(255), 0);
}

} // namespace
