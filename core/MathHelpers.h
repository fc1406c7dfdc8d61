// Small math and geometry helpers: interpolation of numbers, angles and
// vectors, stepping toward a target, the fog states, a vector as text, a
// ray/triangle test, headings and fast distances, and picking things along a
// segment. Angles are radians; y is up; a heading h points along
// (sin h, 0, cos h).
#pragma once

#include <cstdint>
#include <limits>

#include "platform/D3DXMath.h"

class CThing;
class CThingList;

// a - (a - b) * t; t is not clamped.
float Lerp(float a, float b, float t);

// From angle a toward angle b the short way across the 0 / 2 pi seam; a
// difference of exactly pi goes the direct way. Not wrapped back into
// 0..2 pi (the result can exceed 2 pi).
float LerpAngle(float a, float b, float t);

// out = a - (a - b) * t per component; returns out.
D3DXVECTOR3* LerpVector3(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float t);

// Moves value by step toward target without passing it.
void StepToward(float& value, float target, float step);

// Fog on the engine's device (nothing without one): on, the colour, then for
// mode 3 (linear) table mode linear with start and end; for any other mode
// table mode = mode and density 0.66.
void SetFog(uint32_t colour, int mode, float start, float end);

// "X: %.4f Y: %.4f Z: %.4f" in one static 120-byte buffer that the next call
// overwrites.
const char* VectorToString(float x, float y, float z);

// out.x = cos(angle), out.z = sin(angle); out.y is left as it was.
D3DXVECTOR3* VectorFromAngle(D3DXVECTOR3* out, float angle);

// Two-sided ray/triangle test. A hit counts only at a distance t along the
// direction with 0 <= t <= maxDistance (t in units of the direction's
// length), so a triangle behind the origin is never hit; pass the segment
// length with a unit direction to test a segment. outDistance (optional)
// receives t on a hit. A ray parallel to the triangle misses.
bool RayTriangleIntersect(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* p0,
                          const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                          float maxDistance = std::numeric_limits<float>::max(), float* outDistance = nullptr);

// The heading of the offset (x, z) in 0..2 pi, measured from +z toward +x.
// On the axes: 0 for +z, 3.1415925 for -z, 1.57 for +x, 4.71 for -x; (0, 0)
// gives 0.
float AngleFromXZ(float x, float z);

// a + b - (m >> 1) - (m >> 2) + (m >> 4) with a = |dx|, b = |dz|,
// m = min(a, b). Saturates instead of overflowing.
int FastDistance2D(int dx, int dz);

// Each |component| * 1024 truncated; sorted into max, mid, min:
// (max + 11 * (mid >> 5) + (min >> 2)) >> 10 as a float (a whole number).
// Saturates for huge components; a NaN component counts as 0.
float FastDistance3D(float x, float y, float z);

// Broadcasts a ray pick (message 3) along start..end to the things of the
// filter (-1 all) and returns the nearest thing hit ahead of the start (the
// things judge their own hits, which may lie past the end), or null. On a hit the distance goes to outDistance and the hit point to
// outHitPoint (when given); without a hit nothing is written.
CThing* PickThingAlongRay(CThingList* list, const D3DXVECTOR3* start, const D3DXVECTOR3* end, int typeFilter,
                          float* outDistance, int callerValue, D3DXVECTOR3* outHitPoint, void* callerData);
