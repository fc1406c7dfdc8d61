// Script functions that play sound: quick plays on the shared effects and
// music handles, plays on handles of their own, repeats and keep-alive,
// music with its stop, freeing a handle, and positioned 3D sounds at a
// point or at a thing. Handles pass to and from scripts as ints.
#pragma once

class CScriptPassVars;

namespace scriptlib {

void Sound3DPlay(CScriptPassVars* block);
void SoundEntPlay(CScriptPassVars* block);
void SoundPlay(CScriptPassVars* block);
void SoundPlayInstance(CScriptPassVars* block);
void SoundPlayH(CScriptPassVars* block);
void SoundStayAlive(CScriptPassVars* block);
void SoundMusicPlay(CScriptPassVars* block);
void SoundMusicStop(CScriptPassVars* block);
void SoundKill(CScriptPassVars* block);

// The handle the last SoundMusicPlay answered (0 before any), which
// SoundMusicStop stops; tests put it back to 0.
unsigned RememberedMusicHandle();
void ForgetMusicHandleForTesting();

}  // namespace scriptlib
