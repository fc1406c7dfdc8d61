// The ray/triangle test and picking things along a segment.
#include <cmath>

#include "core/CThing.h"
#include "core/CThingList.h"
#include "core/MathHelpers.h"

namespace {
D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
}  // namespace

// Solves for the hit point's weights u and v along the two edges and for the distance, all scaled
// by det until the hit is certain. Both faces of the triangle count. Example: triangle (0,0,0),
// (1,0,0), (0,1,0), origin (0.25,0.25,-2), direction (0,0,1) gives det -1, turned to 1, then u =
// 0.25, v = 0.25 and distance 2.
bool RayTriangleIntersect(const D3DXVECTOR3* origin, const D3DXVECTOR3* direction, const D3DXVECTOR3* p0,
                          const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, float maxDistance, float* outDistance) {
    if (origin == nullptr || direction == nullptr || p0 == nullptr || p1 == nullptr || p2 == nullptr) return false;
    const D3DXVECTOR3 edge1 = *p1 - *p0;
    const D3DXVECTOR3 edge2 = *p2 - *p0;
    const D3DXVECTOR3 p = Cross(*direction, edge2);
    float det = Dot(edge1, p);
    D3DXVECTOR3 t;
    if (det > 0) {
        t = *origin - *p0;
    } else {
        // u, v and the distance are all linear in t, so reversing t together with det lets one set
        // of tests serve both faces.
        t = *p0 - *origin;
        det = -det;
    }
    // A det near zero means the ray runs almost parallel to the triangle or the triangle has
    // almost no area. Written as a negation so that a NaN is rejected too.
    if (!(det >= 0.0001f)) return false;
    const float u = Dot(t, p);
    if (u < 0 || u > det) return false;
    const D3DXVECTOR3 q = Cross(t, edge1);
    const float v = Dot(*direction, q);
    if (v < 0 || u + v > det) return false;
    // Measured in lengths of the direction vector, so it is a true distance, comparable with
    // maxDistance, only when the direction has length 1.
    const float distance = Dot(edge2, q) / det;
    if (!(distance >= 0) || distance > maxDistance) return false;
    if (outDistance != nullptr) *outDistance = distance;
    return true;
}

CThing* PickThingAlongRay(CThingList* list, const D3DXVECTOR3* start, const D3DXVECTOR3* end, int typeFilter,
                          float* outDistance, int callerValue, D3DXVECTOR3* outHitPoint, void* callerData) {
    if (list == nullptr || start == nullptr || end == nullptr) return nullptr;
    ThingMessage message;
    message.number = kMsgRayPick;
    message.vector = *end - *start;
    const float length = std::sqrt(Dot(message.vector, message.vector));
    // A segment of no length skips this, which avoids dividing by zero.
    if (length > 0) message.direction = message.vector / length;

    // The query points at locals of this function, so receivers may use those pointers only while
    // the broadcast runs.
    RayPickQuery query;
    query.start = start;
    query.direction = &message.direction;
    query.end = end;
    query.callerValue = callerValue;
    // The same field first carries the segment from start to end and then takes the hit point,
    // which is why it is read again after the broadcast.
    query.hitPoint = &message.vector;
    query.callerData = callerData;
    list->BroadcastMessage(message, &query, typeFilter);

    // A receiver that wrote its hit without OfferHit still has to lie ahead of the start.
    if (query.nearestThing == nullptr || !(query.nearestDistance >= 0)) return nullptr;
    // The outputs are written only for a hit; on a miss the caller's variables keep their old
    // values.
    if (outDistance != nullptr) *outDistance = query.nearestDistance;
    if (outHitPoint != nullptr) *outHitPoint = message.vector;
    return query.nearestThing;
}
