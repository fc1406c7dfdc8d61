// Script functions for the camera: what it follows and how fast the free
// camera eases toward its targets.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void CameraSetFollow(CScriptPassVars* block);
void CameraSetLerp(CScriptPassVars* block);
void CameraSetDirLerp(CScriptPassVars* block);

}  // namespace scriptlib
