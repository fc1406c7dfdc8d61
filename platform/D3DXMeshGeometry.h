// Geometry helpers of the mesh layer: bounding sphere and box of a vertex
// array in a flexible vertex format, ray tests against a sphere and a
// triangle. The sphere is the one D3DX gives: its centre is the average of
// the points and its radius the largest distance from that centre.
#pragma once

#include "platform/D3D8Types.h"
#include "platform/D3DResult.h"
#include "platform/D3DXMath.h"

// points: numVertices vertices of the format (the position first). Fails with
// D3DERR_INVALIDCALL for null pointers or a format without a position; a
// count of 0 gives a zero sphere and box.
HRESULT D3DXComputeBoundingSphere(const void* points, DWORD numVertices, DWORD fvf, D3DXVECTOR3* center,
                                  float* radius);
HRESULT D3DXComputeBoundingBox(const void* points, DWORD numVertices, DWORD fvf, D3DXVECTOR3* min,
                               D3DXVECTOR3* max);

// True when the ray (origin, direction) meets the sphere (at any distance
// ahead of the origin, or with the origin inside it).
BOOL D3DXSphereBoundProbe(const D3DXVECTOR3* center, float radius, const D3DXVECTOR3* rayPosition,
                          const D3DXVECTOR3* rayDirection);

// Ray against triangle (p0, p1, p2), both faces. On a hit ahead of the
// origin: true, with the barycentric u, v of p1 and p2 and the distance in
// units of the direction's length.
BOOL D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                      const D3DXVECTOR3* rayPosition, const D3DXVECTOR3* rayDirection, float* u, float* v,
                      float* distance);
