// A ray-pick query along start..end with a unit direction, writing its hit
// point to `hit`; the points must outlive the query.
#pragma once

#include "core/CThing.h"

inline RayPickQuery PickQuery(const D3DXVECTOR3& start, const D3DXVECTOR3& end, const D3DXVECTOR3& direction,
                              D3DXVECTOR3* hit) {
    RayPickQuery q;
    q.start = &start;
    q.end = &end;
    q.direction = &direction;
    q.hitPoint = hit;
    return q;
}
