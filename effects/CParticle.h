// One particle of a sequence's pool: where it is in its sequence's event
// list, its size, life, event clock, colour, position and velocity, and the
// steps by which the update moves them per second.
#pragma once

#include <cstdint>

struct CParticle {
    uint32_t eventCursor = 0;  // index into the sequence's sorted events
    float size = 1.0f, sizeStep = 0;
    float lifetime = 1.0f, age = 0;
    float eventTimer = 0;
    float red = 1, green = 1, blue = 1, alpha = 1;
    float redStep = 0, greenStep = 0, blueStep = 0, alphaStep = 0;
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float vxStep = 0, vyStep = 0, vzStep = 0;
};
