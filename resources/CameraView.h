// What visuals need to know of the camera: where it is, the rotation that
// turns a flat quad to face it, and whether distance fading is on. The
// camera publishes its view here; before it does, visuals see a camera at
// the origin with an identity billboard and fading off.
#pragma once

#include "platform/D3DXMath.h"

struct CameraView {
    D3DXVECTOR3 position;
    D3DXMATRIX billboard;  // identity by default
    bool distanceFade = false;
    CameraView();
};

// The published view (a default one when none is).
const CameraView& GetCameraView();
// The camera calls this whenever it moves; null goes back to the default.
void PublishCameraView(const CameraView* view);
