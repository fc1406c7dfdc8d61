// Ray picks of resource-backed visuals: sprites by their quad and opaque
// texels, meshes by bounding sphere then exact faces, models by sphere.
#include <cmath>

#include "core/CThing.h"
#include "core/MathHelpers.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/D3DXMeshGeometry.h"
#include "resources/CResourcePMesh.h"
#include "resources/CResourceSprite.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"

namespace {
// The resource type picks the test, and a test that passes hands OfferHit a distance from the ray
// start and a hit point. Sprites report the point struck on their quad, while meshes and models
// report the visual's own position, wherever the ray meets them. The tests use the world matrix,
// position and size as they stand, so these must be current beforehand. Start, direction and end
// must describe one ray, because different steps use different pairs of them.
float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

bool CVisualMulti::PickSprite(RayPickQuery& q) {
    auto* sprite = dynamic_cast<CResourceSprite*>(GetResource());
    if (!sprite || !sprite->VertexBuffer()) return false;
    D3DXVECTOR3 p[4];
    for (int i = 0; i < 4; ++i) {
        const SpriteVertex& v = sprite->Vertices()[i];
        const D3DXVECTOR3 local(v.x, v.y, v.z);
        D3DXVec3TransformCoord(&p[i], &local, &world);
    }
    // These remember which half of the quad was struck; the halves share the edge from corner 0 to
    // corner 3.
    const D3DXVECTOR3* a = &p[0];
    const D3DXVECTOR3 *b = &p[3], *c = &p[1];
    if (!RayTriangleIntersect(q.start, q.direction, &p[0], &p[3], &p[1])) {
        if (!RayTriangleIntersect(q.start, q.direction, &p[0], &p[2], &p[3])) return false;
        b = &p[2], c = &p[3];
    }
    D3DXPLANE plane;
    D3DXPlaneFromPoints(&plane, a, b, c);
    D3DXVECTOR3 hit;
    // The triangle test gave only a yes or no here, so the point itself comes from cutting the
    // triangle's plane.
    if (!D3DXPlaneIntersectLine(&hit, &plane, q.start, q.end)) return false;
    D3DXMATRIX inverse;
    if (!D3DXMatrixInverse(&inverse, nullptr, &world)) return false;
    D3DXVECTOR3 local;
    // Texels are looked up in the sprite's own coordinates, so the world hit is taken back through
    // the inverse; a world matrix without one ends the pick.
    D3DXVec3TransformCoord(&local, &hit, &inverse);
    if (!sprite->AlphaTestAt(local.x, local.y)) return false;
    return q.OfferHit(this, Length(hit - *q.start), hit);
}

bool CVisualMulti::PickMesh(RayPickQuery& q, bool exact, float lift) {
    const D3DXVECTOR3 centre(position.x, position.y + lift, position.z);
    // The cheap sphere test comes first, so the matrix inverse and face checks run only for rays
    // that pass near.
    if (!D3DXSphereBoundProbe(&centre, size, q.start, q.direction)) return false;
    if (exact) {
        auto* mesh = dynamic_cast<CResourcePMesh*>(GetResource());
        D3DXMATRIX inverse;
        if (!mesh || !D3DXMatrixInverse(&inverse, nullptr, &world)) return false;
        D3DXVECTOR3 from, to, dir;
        D3DXVec3TransformCoord(&from, q.start, &inverse);
        D3DXVec3TransformCoord(&to, q.end, &inverse);
        // Direction is rebuilt from the two transformed ends, then normalised, because scale in
        // the world matrix changes its length.
        const D3DXVECTOR3 diff = to - from;
        D3DXVec3Normalize(&dir, &diff);
        if (!mesh->RayCheck(from, dir, nullptr)) return false;
    }
    return q.OfferHit(this, Length(position - *q.start), position);
}

void CVisualMulti::HandleRayPick(RayPickQuery& q) {
    if (!q.start || !q.direction || !q.end) return;
    switch (resourceType) {
        case kResourceSprite: PickSprite(q); break;
        // With size 10 at height 0 the sphere's centre is at 5, covering -5 to 15; the model case
        // below lifts it to 10, covering 0 to 20.
        case kResourceXMesh: PickMesh(q, true, size / 2); break;
        case kResourceMD2:
        case kResourceBVM: PickMesh(q, false, size); break;
        default: break;
    }
}
