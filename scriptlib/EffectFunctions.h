// Script functions for particle emitters and lightning bolts: creating
// them, pausing an emitter's emission and holding its particles in its
// moving frame.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void CreateParticle(CScriptPassVars* block);
void ParticleSetPause(CScriptPassVars* block);
void ParticleSetFrameFollow(CScriptPassVars* block);
void CreateLightning(CScriptPassVars* block);

}  // namespace scriptlib
