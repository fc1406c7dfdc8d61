// Script functions that tune how an entity moves and reacts: physics mode,
// friction, bounce and its sound, speeds, force velocity, rolling, ground
// standing, wall bounce, and whether an item reacts to hits and touches.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void EntSetGroundFriction(CScriptPassVars* block);
void EntSetBounce(CScriptPassVars* block);
void EntSetPhysics(CScriptPassVars* block);
void SetOnHit(CScriptPassVars* block);
void SetOnTouch(CScriptPassVars* block);
void EntSetBounceSound(CScriptPassVars* block);
void EntForceMod(CScriptPassVars* block);
void EntForceGet(CScriptPassVars* block);
void EntForceSet(CScriptPassVars* block);
void EntSetSpeed(CScriptPassVars* block);
void EntSetSpecial(CScriptPassVars* block);
void EntSetMaxSpeed(CScriptPassVars* block);
void EntSetTurnSpeed(CScriptPassVars* block);
void EntSetCollisionType(CScriptPassVars* block);
void EntSetWallBounce(CScriptPassVars* block);

}  // namespace scriptlib
