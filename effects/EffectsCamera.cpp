// The camera as the effects see it.
#include "effects/EffectsCamera.h"

#include <cmath>

#include "core/EngineGlobals.h"
#include "platform/D3DXMathFunctions.h"
#include "world/CCamera.h"

namespace {
D3DXMATRIX Identity() {
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}
}  // namespace

float CameraYaw() { return g_engine.camera ? g_engine.camera->drawnHeading : 0.0f; }

bool CameraViewMatrix(D3DXMATRIX* out) {
    if (g_engine.camera == nullptr) return false;
    *out = g_engine.camera->world;
    return true;
}

D3DXMATRIX CameraBasis() { return g_engine.camera ? g_engine.camera->GetCameraTransform() : Identity(); }

D3DXVECTOR3 TurnByHeading(const D3DXVECTOR3& v, float heading) {
    // A zero heading returns the vector exactly as it came, without the trigonometry.
    if (heading == 0) return v;
    const float c = std::cos(heading), s = std::sin(heading);
    // The height and the length are kept. At a quarter turn (1, 0, 0) goes to (0, 0, -1) and (0,
    // 0, 1) goes to (1, 0, 0), within rounding.
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}
