// Bounding volumes and ray probes of the mesh layer.
#include "platform/D3DXMeshGeometry.h"

#include <cmath>
#include <cstring>

namespace {

// Computes bounding volumes over an interleaved vertex array and tests rays against a sphere or a
// triangle. Both bounding functions take the stride from the vertex format and read positions
// through PointAt, which expects them at the start of each vertex. The ray tests work on plain
// vectors and share only the small dot and cross helpers; no state is kept between calls.
D3DXVECTOR3 PointAt(const void* points, DWORD i, UINT stride) {
    D3DXVECTOR3 p;
    std::memcpy(&p, static_cast<const uint8_t*>(points) + static_cast<size_t>(i) * stride, sizeof(float) * 3);
    return p;
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

HRESULT D3DXComputeBoundingSphere(const void* points, DWORD numVertices, DWORD fvf, D3DXVECTOR3* center,
                                  float* radius) {
    const UINT stride = FvfVertexSize(fvf);
    if (!center || !radius || (!points && numVertices) || stride == 0) return D3DERR_INVALIDCALL;
    D3DXVECTOR3 sum;
    for (DWORD i = 0; i < numVertices; ++i) sum += PointAt(points, i, stride);
    *center = numVertices ? sum / static_cast<float>(numVertices) : D3DXVECTOR3{};
    // Squared distances are compared so that one root at the end is enough. Points at x = 0, 0 and
    // 3 give centre 1 and radius 2.
    float best = 0;
    for (DWORD i = 0; i < numVertices; ++i) {
        const D3DXVECTOR3 d = PointAt(points, i, stride) - *center;
        best = std::fmax(best, Dot(d, d));
    }
    *radius = std::sqrt(best);
    return S_OK;
}

HRESULT D3DXComputeBoundingBox(const void* points, DWORD numVertices, DWORD fvf, D3DXVECTOR3* min,
                               D3DXVECTOR3* max) {
    const UINT stride = FvfVertexSize(fvf);
    if (!min || !max || (!points && numVertices) || stride == 0) return D3DERR_INVALIDCALL;
    *min = *max = numVertices ? PointAt(points, 0, stride) : D3DXVECTOR3{};
    // Vertex 0 already seeds both corners; starting from zero would stretch the box to the origin.
    for (DWORD i = 1; i < numVertices; ++i) {
        const D3DXVECTOR3 p = PointAt(points, i, stride);
        min->x = std::fmin(min->x, p.x);
        min->y = std::fmin(min->y, p.y);
        min->z = std::fmin(min->z, p.z);
        max->x = std::fmax(max->x, p.x);
        max->y = std::fmax(max->y, p.y);
        max->z = std::fmax(max->z, p.z);
    }
    return S_OK;
}

BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* rayPosition,
                          const D3DXVECTOR3* rayDirection) {
    if (!center || !rayPosition || !rayDirection) return 0;
    const D3DXVECTOR3 m = *rayPosition - *center;
    const float a = Dot(*rayDirection, *rayDirection);
    const float b = Dot(m, *rayDirection);
    const float c = Dot(m, m) - radius * radius;
    if (c <= 0) return 1;  // the origin is inside
    // A zero direction must stop here: b and the discriminant would both be 0 and count as a hit.
    // From outside, b > 0 means the ray points away.
    if (a == 0 || b > 0) return 0;
    // Discriminant of a*s*s + 2*b*s + c with the factor 4 dropped; 0 is a tangent and counts as a
    // hit. For m = (0, 0, -5), direction (0, 0, 1) and radius 1, it is 25 - 24 = 1.
    return b * b - a * c >= 0 ? 1 : 0;
}

BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPosition, const D3DXVECTOR3* rayDirection, float* u, float* v,
                      float* distance) {
    const D3DXVECTOR3 e1 = *p1 - *p0, e2 = *p2 - *p0;
    const D3DXVECTOR3 p = Cross(*rayDirection, e2);
    const float det = Dot(e1, p);
    // det nears 0 when the ray is parallel to the triangle or the triangle has no area. Its sign
    // depends on the face being hit, so the magnitude is tested.
    if (std::fabs(det) < 1e-12f) return 0;
    const float inv = 1.0f / det;
    const D3DXVECTOR3 t = *rayPosition - *p0;
    const float uu = Dot(t, p) * inv;
    if (uu < 0 || uu > 1) return 0;
    const D3DXVECTOR3 q = Cross(t, e1);
    const float vv = Dot(*rayDirection, q) * inv;
    if (vv < 0 || uu + vv > 1) return 0;
    // A direction of length 2 toward a triangle 2 units ahead gives d = 1.
    const float d = Dot(e2, q) * inv;
    if (d < 0) return 0;
    // Outputs are written only after every test has passed, so a miss leaves them unchanged.
    if (u) *u = uu;
    if (v) *v = vv;
    if (distance) *distance = d;
    return 1;
}
