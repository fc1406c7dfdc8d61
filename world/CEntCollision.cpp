// The zone movers of entities and the camera.
#include "world/CEntCollision.h"

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "world/CZone.h"

namespace {

// Cuts the first blocked side of the probe; true when one was cut.
bool CutGridSide(const CZone& zone, D3DXVECTOR3& v, const D3DXVECTOR3& p, float r) {
    // Cuts one side per call, x before z, because each cut shifts the probe and the caller must
    // place it anew before another side is tested.
    if (v.x < 0 && zone.IsBlocked(p.x - r, p.z)) return v.x = 0, true;
    if (v.x > 0 && zone.IsBlocked(p.x + r, p.z)) return v.x = 0, true;
    if (v.z > 0 && zone.IsBlocked(p.x, p.z + r)) return v.z = 0, true;
    if (v.z < 0 && zone.IsBlocked(p.x, p.z - r)) return v.z = 0, true;
    return false;
}

bool OutsideZone(const CZone& zone, const D3DXVECTOR3& p) {
    // The zone runs from 0 to tiles x block size: 64 tiles of 10 allow 0 to 640, both ends
    // included. Only the centre is tested, without the radius.
    const float w = static_cast<float>(zone.Width()) * zone.BlockSize();
    const float d = static_cast<float>(zone.Depth()) * zone.BlockSize();
    return p.x < 0 || p.x > w || p.z < 0 || p.z > d;
}

// A side is blocked for the camera when the tile is blocked and its floor
// reaches the probe's height.
bool CameraBlocked(const CZone& zone, float x, float z, float y) {
    return zone.IsBlocked(x, z) && zone.GetFloorHeight(x, z) >= y;
}

enum class WallStep { Ok, Retry };

// The x probe of one wall pass: true to go on with the z probe.
bool WallProbeX(const CZone& zone, D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    // A zero x has nothing to cut, so the probe is skipped and z decides the pass.
    if (v.x == 0) return true;
    D3DXVECTOR3 probe = position;
    probe.x += v.x * 0.01f * k;
    switch (zone.CheckWallCollision(probe, r)) {
    case kWallInside: v.x = v.z = 0; return true;
    // Cuts only motion heading into the wall, so an entity touching it can still move away.
    case kWallLowX: if (v.x > 0) v.x = 0; return true;
    case kWallHighX: if (v.x < 0) v.x = 0; return false;
    default: return true;
    }
}

WallStep WallProbeZ(const CZone& zone, D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    if (v.z == 0) return WallStep::Ok;
    D3DXVECTOR3 probe = position;
    probe.z += v.z * 0.01f * k;
    switch (zone.CheckWallCollision(probe, r)) {
    // Only a probe clear of every wall ends the pass loop from here; any other code asks for a new
    // pass, which skips the z probe if z was cut to 0.
    case kWallNone: return WallStep::Ok;
    case kWallInside: v.x = v.z = 0; return WallStep::Retry;
    case kWallLowZ: if (v.z > 0) v.z = 0; return WallStep::Retry;
    case kWallHighZ: if (v.z < 0) v.z = 0; return WallStep::Retry;
    default: return WallStep::Retry;
    }
}

}  // namespace

// Each cut zeroes one axis and the next pass probes again from the same position. With v = (0.2,
// 0, 0.1) and a wall on the +x side, the first pass drops x and the second tests z alone, so the
// entity slides along the wall; the result is still false.
bool MoveWithGridCollision(const CZone& zone, D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    bool ok = true;
    D3DXVECTOR3 p;
    for (int pass = 0; pass < kMaxCollisionPasses; ++pass) {
        p = position;
        p.x += v.x * 0.01f * k;
        p.z += v.z * 0.01f * k;
        if (CutGridSide(zone, v, p, r)) {
            ok = false;
            continue;
        }
        // Catches a centre inside a blocked tile that the side tests let through, for example when
        // the radius reaches past that tile into an open one.
        if (zone.IsBlocked(p.x, p.z)) {
            ok = false;
            v.x = v.z = 0;
        }
        break;
    }
    // Tested on the last probe, after the cuts. Leaving the zone stops both axes, so there is no
    // sliding along its border.
    if (OutsideZone(zone, p)) {
        v.x = v.z = 0;
        return false;
    }
    return ok;
}

bool MoveWithGridCollision(D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    return g_engine.zone ? MoveWithGridCollision(*g_engine.zone, v, position, k, r) : true;
}

// A retry starts over with the x probe, using the velocity as cut so far; position itself stays as
// it was.
bool MoveWithWallCollision(const CZone& zone, D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    bool ok = true;
    for (int pass = 0; pass < kMaxCollisionPasses; ++pass) {
        if (WallProbeX(zone, v, position, k, r) && WallProbeZ(zone, v, position, k, r) == WallStep::Ok) return ok;
        ok = false;
    }
    return false;
}

bool MoveWithWallCollision(D3DXVECTOR3& v, const D3DXVECTOR3& position, float k, float r) {
    return g_engine.zone ? MoveWithWallCollision(*g_engine.zone, v, position, k, r) : true;
}

bool MoveCameraWithCollision(const CZone& zone, D3DXVECTOR3& d, const D3DXVECTOR3& position, float r) {
    for (int attempt = 0; attempt < kMaxCollisionPasses; ++attempt) {
        // The probe takes the height after the move, so a rising camera can clear a block: from y
        // 8 with a delta of 1, a floor at 8.5 no longer stops it.
        const D3DXVECTOR3 p = position + d;
        if (d.x < 0 && CameraBlocked(zone, p.x - r, p.z, p.y)) d.x = 0;
        else if (d.x > 0 && CameraBlocked(zone, p.x + r, p.z, p.y)) d.x = 0;
        else if (d.z > 0 && CameraBlocked(zone, p.x, p.z + r, p.y)) d.z = 0;
        else if (d.z < 0 && CameraBlocked(zone, p.x, p.z - r, p.y)) d.z = 0;
        else return true;
    }
    LogMessage("Camera got locked up.");
    return false;
}

bool MoveCameraWithCollision(D3DXVECTOR3& d, const D3DXVECTOR3& position, float r) {
    return g_engine.zone ? MoveCameraWithCollision(*g_engine.zone, d, position, r) : true;
}
