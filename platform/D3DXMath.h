// Math types of the graphics layer: vectors, matrices, quaternions, planes and
// colours in the left-handed, row-vector convention the engine is written in
// (a point p transforms as p * M; translation sits in the fourth row).
// The functions on them live in D3DXMathFunctions.h.
#pragma once

#include <cstdint>

constexpr float D3DX_PI = 3.141592654f;
constexpr float D3DXToRadian(float degrees) { return degrees * (D3DX_PI / 180.0f); }
constexpr float D3DXToDegree(float radians) { return radians * (180.0f / D3DX_PI); }

struct D3DXVECTOR2 {
    float x = 0, y = 0;
    D3DXVECTOR2() = default;
    constexpr D3DXVECTOR2(float x_, float y_) : x(x_), y(y_) {}
};

struct D3DXVECTOR3 {
    float x = 0, y = 0, z = 0;
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    D3DXVECTOR3 operator+(const D3DXVECTOR3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    D3DXVECTOR3 operator*(float s) const { return {x * s, y * s, z * s}; }
    D3DXVECTOR3 operator/(float s) const { return {x / s, y / s, z / s}; }
    D3DXVECTOR3 operator-() const { return {-x, -y, -z}; }
    D3DXVECTOR3& operator+=(const D3DXVECTOR3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    D3DXVECTOR3& operator-=(const D3DXVECTOR3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    D3DXVECTOR3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    D3DXVECTOR3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    bool operator==(const D3DXVECTOR3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const D3DXVECTOR3& o) const { return !(*this == o); }
};
inline D3DXVECTOR3 operator*(float s, const D3DXVECTOR3& v) { return v * s; }

struct D3DXVECTOR4 {
    float x = 0, y = 0, z = 0, w = 0;
    D3DXVECTOR4() = default;
    constexpr D3DXVECTOR4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct D3DXQUATERNION {
    float x = 0, y = 0, z = 0, w = 1;
    D3DXQUATERNION() = default;
    constexpr D3DXQUATERNION(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

struct D3DXPLANE {
    float a = 0, b = 0, c = 0, d = 0;
    D3DXPLANE() = default;
    constexpr D3DXPLANE(float a_, float b_, float c_, float d_) : a(a_), b(b_), c(c_), d(d_) {}
};

// Row-major 4x4 matrix; m[row][col], _RC aliases the same elements.
struct D3DXMATRIX {
    union {
        float m[4][4];
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
    };
    D3DXMATRIX() : m{} {}
    float& operator()(int r, int c) { return m[r][c]; }
    float operator()(int r, int c) const { return m[r][c]; }
};

// A colour with float channels in 0..1 (lights and materials).
struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

// 32-bit ARGB colour: alpha in the top byte, blue in the lowest.
using D3DCOLOR = uint32_t;
constexpr D3DCOLOR D3DCOLOR_ARGB(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(uint32_t r, uint32_t g, uint32_t b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

// A colour with float channels, convertible to and from packed ARGB. Channels
// outside 0..1 are clamped when packing; each is rounded to the nearest byte.
struct D3DXCOLOR {
    float r = 0, g = 0, b = 0, a = 0;
    D3DXCOLOR() = default;
    constexpr D3DXCOLOR(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit D3DXCOLOR(D3DCOLOR argb)
        : r(((argb >> 16) & 0xFF) / 255.0f), g(((argb >> 8) & 0xFF) / 255.0f),
          b((argb & 0xFF) / 255.0f), a((argb >> 24) / 255.0f) {}
    constexpr D3DXCOLOR(const D3DCOLORVALUE& v) : r(v.r), g(v.g), b(v.b), a(v.a) {}
    constexpr operator D3DCOLORVALUE() const { return {r, g, b, a}; }
    constexpr D3DCOLOR ToArgb() const {
        return D3DCOLOR_ARGB(ToByte(a), ToByte(r), ToByte(g), ToByte(b));
    }
    constexpr D3DXCOLOR operator+(const D3DXCOLOR& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr D3DXCOLOR operator-(const D3DXCOLOR& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr D3DXCOLOR operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const D3DXCOLOR& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

private:
    static constexpr uint32_t ToByte(float c) {
        return c >= 1.0f ? 255u : (c > 0.0f ? static_cast<uint32_t>(c * 255.0f + 0.5f) : 0u);
    }
};
