// Moving against the zone: the two velocity cutters entities use (tile grid
// and wall edges) and the camera's move against blocked tiles. Each works on
// the zone published in the engine record; without a zone nothing is cut.
#pragma once

#include "platform/D3DXMath.h"

class CZone;

// Most passes any of the movers makes before giving up.
constexpr int kMaxCollisionPasses = 10;

// Cuts the x and z of the velocity (units per tick) so that a probe
// `probeScale` x 0.01 velocities ahead, widened by `radius`, does not enter a
// blocked tile; at most ten passes. True when the first pass needed no cut.
// A probe that ends inside a blocked tile or outside the zone zeroes x and z
// and gives false.
bool MoveWithGridCollision(D3DXVECTOR3& velocity, const D3DXVECTOR3& position, float probeScale, float radius);
bool MoveWithGridCollision(const CZone& zone, D3DXVECTOR3& velocity, const D3DXVECTOR3& position, float probeScale,
                           float radius);

// Cuts the velocity against the walls of blocked tiles by their edge codes
// (x probe first, then z); at most ten passes, after which the result is
// false. True when the first pass needed no retry.
bool MoveWithWallCollision(D3DXVECTOR3& velocity, const D3DXVECTOR3& position, float probeScale, float radius);
bool MoveWithWallCollision(const CZone& zone, D3DXVECTOR3& velocity, const D3DXVECTOR3& position, float probeScale,
                           float radius);

// Zeroes the x or z of the delta while the probe position + delta would
// enter a blocked tile whose floor reaches the probe's height; y is never
// changed. True when the delta is free; after ten tries logs
// "Camera got locked up." and gives false (the delta as it was left).
bool MoveCameraWithCollision(D3DXVECTOR3& delta, const D3DXVECTOR3& position, float radius);
bool MoveCameraWithCollision(const CZone& zone, D3DXVECTOR3& delta, const D3DXVECTOR3& position, float radius);
