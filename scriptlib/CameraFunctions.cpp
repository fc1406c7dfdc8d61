// Camera functions for scripts.
#include "scriptlib/CameraFunctions.h"

#include "core/EngineGlobals.h"
#include "scriptlib/NativeSupport.h"
#include "world/CCamera.h"

namespace scriptlib {

void CameraSetFollow(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CCamera* camera = g_engine.camera;
    // Id 0 is the way to stop following, so it is handled before the lookup, which would take it
    // for an ordinary id.
    if (ReadInt(block, 0) == 0) {
        if (camera != nullptr) camera->SetFollow(nullptr);
        return;
    }
    CVisual* target = FindVisual(block, 0, "CameraSetFollow> first parm %d is invalid.", "CameraSetFollow");
    // An id that finds nothing leaves the camera following what it followed before.
    if (target != nullptr && camera != nullptr) camera->SetFollow(target);
}

void CameraSetLerp(CScriptPassVars* block) {
    // Without a camera the value is dropped, not kept for a later one.
    if (g_engine.camera != nullptr) g_engine.camera->freeEasing = ReadFloat(block, 0);
}

void CameraSetDirLerp(CScriptPassVars* block) {
    if (g_engine.camera != nullptr) g_engine.camera->freeYawEasing = ReadFloat(block, 0);
}

}  // namespace scriptlib
