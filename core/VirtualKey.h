// A virtual key: a named action (FORWARD, JUMP ...) whose state the key
// bindings set and whose hit and held flags the game reads.
#pragma once

#include <cstdint>

constexpr int kVirtualKeyNameSize = 32;  // at most 31 characters

struct VirtualKey {
    char name[kVirtualKeyNameSize] = {};
    uint8_t hit = 0;    // the action started at this tick
    uint8_t held = 0;   // the action is on
    uint8_t state = 0;  // the last state a binding gave it
    // Set when focus was lost while the action was on: the first time it is
    // on again after the focus returns it is held without a new hit.
    uint8_t resumeWithoutHit = 0;
};
