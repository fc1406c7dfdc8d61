// What the effects read of the engine's camera: its yaw, the view matrix
// it keeps (its world matrix once the view is built) and its own transform
// (the camera basis: right, up and forward rows). Without a camera: yaw 0
// and an identity basis.
#pragma once

#include "platform/D3DXMath.h"

float CameraYaw();
// The camera's view matrix; false (out untouched) without a camera.
bool CameraViewMatrix(D3DXMATRIX* out);
D3DXMATRIX CameraBasis();

// The vector turned about y by the heading, as a heading turns a visual:
// +z goes to (sin h, 0, cos h).
D3DXVECTOR3 TurnByHeading(const D3DXVECTOR3& v, float heading);
