// Script functions that change how a thing looks: hidden, shadow, tint,
// distance fade, sprite or model, a mesh texture, and the skin, animation
// and animation speed of an animated model.
#pragma once

#include <cstdint>

class CScriptPassVars;

namespace scriptlib {

// (alpha << 24) | (red << 16) | (green << 8) | blue, low eight bits each.
int32_t PackColor(int red, int green, int blue, int alpha);

void EntSetShadow(CScriptPassVars* block);
void EntSetNoDraw(CScriptPassVars* block);
void EntGetNoDraw(CScriptPassVars* block);
void EntSetSprite(CScriptPassVars* block);
void EntReplaceTexture(CScriptPassVars* block);
void EntSetColor(CScriptPassVars* block);
void EntSetSmartFade(CScriptPassVars* block);
void EntSetAnimTexture(CScriptPassVars* block);
void EntSetAnimByName(CScriptPassVars* block);
void EntSetModel(CScriptPassVars* block);
void EntSetAnimSpeedMod(CScriptPassVars* block);

}  // namespace scriptlib
