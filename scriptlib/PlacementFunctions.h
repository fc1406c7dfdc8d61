// Script functions that place, scale, turn, tilt and offset visual things,
// make one follow another and measure between two of them. The camera takes
// targets toward which it eases.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void EntSetPosition(CScriptPassVars* block);
void EntSetTargetPosition(CScriptPassVars* block);
void EntGetPosition(CScriptPassVars* block);
void EntSetDirection(CScriptPassVars* block);
void EntGetDirection(CScriptPassVars* block);
void EntSetTilt(CScriptPassVars* block);
void EntSetTargetTilt(CScriptPassVars* block);
void EntSetTargetDirection(CScriptPassVars* block);
void EntSetUniformScale(CScriptPassVars* block);
void EntSetScale(CScriptPassVars* block);
void EntSetFollow(CScriptPassVars* block);
void EntFace(CScriptPassVars* block);
void EntFaceAway(CScriptPassVars* block);
void EntDistance(CScriptPassVars* block);
void EntRotateBaseFrameYX(CScriptPassVars* block);
void EntSetDrawOffset(CScriptPassVars* block);

}  // namespace scriptlib
