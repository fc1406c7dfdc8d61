// Look and animation functions for scripts; the resource-backed visual does
// the work and logs its own failures.
#include "scriptlib/LookFunctions.h"

#include <string>

#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"
#include "scriptlib/NativeSupport.h"

namespace scriptlib {

// Lets scripts change how a thing is drawn. The Ent functions give up while ShuttingDown() is
// true, turn the id in slot 0 into a visual, read their other parameters and hand them to that
// visual. The Find and Read helpers log a bad id, text or path, and the visual is then left
// unchanged. Only EntGetNoDraw writes a result. PackColor supplies the single colour number
// EntSetColor needs: red 255, green 128, blue 0, alpha 255 give 0xFFFF8000.
int32_t PackColor(int red, int green, int blue, int alpha) {
    // Red, green and blue are masked so that a large value cannot spill into the neighbouring
    // channel: 256 becomes 0 and -1 becomes 255. Alpha needs no mask, because the shift by 24
    // drops its higher bits.
    const uint32_t word = (uint32_t(alpha) << 24) | ((uint32_t(red) & 255u) << 16) | ((uint32_t(green) & 255u) << 8) |
                          (uint32_t(blue) & 255u);
    // An alpha of 128 or more sets the top bit, so the number comes out negative: four times 255
    // gives -1.
    return int32_t(word);
}

void EntSetShadow(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetShadow> Int %d is invalid.", "EntSetShadow");
    if (visual != nullptr) visual->SetShadow(ReadInt(block, 1));
}

void EntSetNoDraw(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    // Looks for a plain CVisual, so this also works on visuals that are not a CVisualMulti, unlike
    // EntSetShadow.
    CVisual* visual = FindVisual(block, 0, "EntSetNoDraw> Int %d is invalid.", "EntSetNoDraw");
    if (visual != nullptr) visual->noDraw = ReadInt(block, 1) != 0;
}

void EntGetNoDraw(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CThing* thing = g_engine.thingList != nullptr ? g_engine.thingList->FindById(ReadInt(block, 0)) : nullptr;
    // An unknown id answers 0, and FindVisual below then logs it. For a thing that exists but is
    // not a visual, no result is written here.
    if (thing == nullptr) SetIntResult(block, 0);
    CVisual* visual = FindVisual(block, 0, "EntGetNoDraw> Int %d is invalid.", "EntGetNoDraw");
    if (visual != nullptr) SetIntResult(block, visual->noDraw ? 1 : 0);
}

void EntSetSprite(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetSprite> first parm %d is invalid.", "EntSetSprite");
    std::string file;
    // The path is read only once the visual is known, so a bad id logs one message and not a
    // second one about the path.
    if (visual == nullptr || !ReadPath(block, 1, "EntSetSprite", &file)) return;
    visual->spriteMips = 1;
    visual->SetSprite(file.c_str(), file.c_str());
    // Runs after SetSprite so that it works on the new sprite, not the previous look.
    visual->InitDeviceObjects();
}

void EntReplaceTexture(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntReplaceTexture> first parm %d is invalid.", "EntReplaceTexture");
    std::string set;
    std::string old;
    std::string file;
    // Slots 1 and 2 are plain texts and only slot 3 is held to the path length limit. Reading
    // stops at the first bad one, so nothing is replaced with partial input.
    if (visual == nullptr || !ReadText(block, 1, "EntReplaceTexture", &set) ||
        !ReadText(block, 2, "EntReplaceTexture", &old) || !ReadPath(block, 3, "EntReplaceTexture", &file))
        return;
    visual->ReplaceTexture(set.c_str(), old.c_str(), file.c_str());
}

void EntSetColor(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetColor> first parm %d is invalid.", "EntSetColor");
    if (visual == nullptr) return;
    visual->SetColor(PackColor(ReadInt(block, 1), ReadInt(block, 2), ReadInt(block, 3), ReadInt(block, 4)));
}

void EntSetSmartFade(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetSmartFade> first parm %d is invalid.", "EntSetSmartFade");
    if (visual != nullptr) visual->SetSmartFade(ReadFloat(block, 1), ReadFloat(block, 2));
}

void EntSetAnimTexture(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntMD2SetTexture> first parm %d is invalid.", "EntSetAnimTexture");
    std::string file;
    if (visual == nullptr || !ReadPath(block, 1, "EntSetAnimTexture", &file)) return;
    visual->SetAnimTexture(file.c_str());
}

void EntSetAnimByName(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntSetAnimByName> first parm %d is invalid.", "EntSetAnimByName");
    std::string name;
    if (visual == nullptr || !ReadText(block, 1, "EntSetAnimByName", &name)) return;
    visual->SetAnimByName(name.c_str(), ReadInt(block, 2));
}

void EntSetModel(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual = FindVisualMulti(block, 0, "EntSetModel> first parm %d is invalid.", "EntSetModel");
    std::string file;
    if (visual == nullptr || !ReadPath(block, 1, "EntSetModel", &file)) return;
    const char* name = file.c_str();
    // The extension picks the resource type, ignoring case, so "tree.MD2" loads as kResourceMD2.
    // Whatever matches none of the three, including a file without an extension, becomes a sprite.
    if (HasModelExtension(file, ".x")) {
        visual->SetVisual(name, kResourceXMesh);
    } else if (HasModelExtension(file, ".md2")) {
        visual->SetVisual(name, kResourceMD2);
    } else if (HasModelExtension(file, ".bvm")) {
        visual->SetVisual(name, kResourceBVM);
    } else {
        visual->SetSprite(name, name);
    }
    visual->InitDeviceObjects();
}

void EntSetAnimSpeedMod(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntSetAnimSpeedMod> first parm %d is invalid.", "EntSetAnimSpeedMod");
    if (visual != nullptr) visual->SetAnimSpeedMod(ReadFloat(block, 1));
}

}  // namespace scriptlib
