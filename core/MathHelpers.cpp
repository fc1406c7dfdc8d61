// Interpolation, headings, fast distances, the fog states and the vector text.
#include "core/MathHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/EngineGlobals.h"
#include "platform/D3D8Interfaces.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// One float step below kPi; used only for the headings of AngleFromXZ.
constexpr float kPiHeading = 3.1415925f;

// Render states take a DWORD, so a float travels as its bit pattern. A plain cast would turn the
// density 0.66 into 0.
DWORD FloatBits(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}  // namespace

float Lerp(float a, float b, float t) { return a - (a - b) * t; }

float LerpAngle(float a, float b, float t) {
    if (a > b) {
        if ((b + kTwoPi) - a < kPi) b += kTwoPi;
    } else {
        if ((a + kTwoPi) - b < kPi) a += kTwoPi;
    }
    return a - (a - b) * t;
}

// Each component is read before it is written, so out may be the same vector as a or b. A null
// input leaves out untouched.
D3DXVECTOR3* LerpVector3(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t) {
    if (out == nullptr || a == nullptr || b == nullptr) return out;
    out->x = Lerp(a->x, b->x, t);
    out->y = Lerp(a->y, b->y, t);
    out->z = Lerp(a->z, b->z, t);
    return out;
}

// The step must be positive, as its sign is not checked. From 0.9 toward 1.0 with step 0.25 the
// sum 1.15 is past the target, so value becomes exactly 1.0.
void StepToward(float& value, float target, float step) {
    if (value == target) return;
    if (value > target) {
        value -= step;
        if (value < target) value = target;
    } else {
        value += step;
        if (value > target) value = target;
    }
}

void SetFog(uint32_t colour, int mode, float start, float end) {
    IDirect3DDevice8* const device = g_engine.device;
    if (device == nullptr) return;
    device->SetRenderState(D3DRS_FOGENABLE, 1);
    device->SetRenderState(D3DRS_FOGCOLOR, colour);
    if (mode == D3DFOG_LINEAR) {
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGSTART, FloatBits(start));
        device->SetRenderState(D3DRS_FOGEND, FloatBits(end));
    } else {
        device->SetRenderState(D3DRS_FOGTABLEMODE, static_cast<DWORD>(mode));
        device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.66f));
    }
}

const char* VectorToString(float x, float y, float z) {
    static char text[120];
    std::snprintf(text, sizeof text, "X: %.4f Y: %.4f Z: %.4f", x, y, z);
    return text;
}

// The angle runs from +x toward +z, unlike the headings of AngleFromXZ: angle 0 gives (1, 0),
// whose heading there is 1.57.
D3DXVECTOR3* VectorFromAngle(D3DXVECTOR3* out, float angle) {
    if (out == nullptr) return out;
    out->x = std::cos(angle);
    out->z = std::sin(angle);
    return out;
}

// The axes are answered first, so no quotient below divides by zero. Each quadrant then offsets an
// acute angle: (1, -1) gives pi - 0.785 = 2.356, and (-1, 1) gives 6.28 - 0.785 = 5.495.
float AngleFromXZ(float x, float z) {
    if (x == 0) return z < 0 ? kPiHeading : 0.0f;
    if (z == 0) return x > 0 ? 1.57f : 4.71f;
    if (x > 0 && z > 0) return std::atan(x / z);
    if (x > 0) return kPiHeading - std::atan(x / std::fabs(z));
    if (z < 0) return std::atan(std::fabs(x) / std::fabs(z)) + kPiHeading;
    return 6.28f - std::atan(std::fabs(x) / z);
}

// The 64-bit values let the magnitude of the lowest int and the sum of two large ones fit. For 30
// and 40, m is 30 and the result 70 - 15 - 7 + 1 = 49, where the true distance is 50.
int FastDistance2D(int dx, int dz) {
    const int64_t a = std::llabs(static_cast<int64_t>(dx));
    const int64_t b = std::llabs(static_cast<int64_t>(dz));
    const int64_t m = std::min(a, b);
    const int64_t d = a + b - (m >> 1) - (m >> 2) + (m >> 4);
    return static_cast<int>(std::min<int64_t>(d, std::numeric_limits<int>::max()));
}

namespace {
// |value| * 1024 truncated, saturated to the 32-bit range; NaN gives 0.
int64_t FixedMagnitude(float value) {
    const double scaled = std::fabs(static_cast<double>(value)) * 1024.0;
    // A NaN fails every comparison, so it would slip past the saturation test and reach the
    // integer cast, which is undefined for it.
    if (!(scaled == scaled)) return 0;
    if (scaled >= 2147483647.0) return 2147483647;
    return static_cast<int64_t>(scaled);
}
}  // namespace

// For (3, 4, 0) the sorted values are 4096, 3072 and 0; the sum 4096 + 11 * 96 = 5152 shifts down
// to 5. The sum can pass 32 bits when components saturate, hence int64_t. Fractions are dropped,
// so an offset of 0.5 along one axis gives 0.
float FastDistance3D(float x, float y, float z) {
    int64_t v[3] = {FixedMagnitude(x), FixedMagnitude(y), FixedMagnitude(z)};
    std::sort(v, v + 3);
    const int64_t sum = v[2] + 11 * (v[1] >> 5) + (v[0] >> 2);
    return static_cast<float>(sum >> 10);
}
