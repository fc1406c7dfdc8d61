// The value ranges of particle descriptions: a float range (a plain number
// or Random(a,b)), a vector range (XYZ(...)) and a colour range
// (RGBA(...)). Each keeps its minimum and maximum in the order written; a
// value is drawn with RandomFloatBetween every time the range is used.
#pragma once

#include "core/Random.h"
#include "platform/D3DXMath.h"

struct FloatRange {
    float min = 0, max = 0;

    float Draw() const { return RandomFloatBetween(min, max); }
};

struct VectorRange {
    D3DXVECTOR3 min, max;

    D3DXVECTOR3 Draw() const {
        return {RandomFloatBetween(min.x, max.x), RandomFloatBetween(min.y, max.y),
                RandomFloatBetween(min.z, max.z)};
    }
};

// Red, green, blue and alpha on the 0 to 1 scale.
struct ColorRange {
    float min[4] = {0, 0, 0, 0};
    float max[4] = {0, 0, 0, 0};

    float Draw(int channel) const { return RandomFloatBetween(min[channel], max[channel]); }
};
