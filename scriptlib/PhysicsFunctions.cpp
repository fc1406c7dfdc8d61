// Physics functions for scripts: each stores fields that the movement step
// or the item's touch handling reads; none moves the entity itself.
#include "scriptlib/PhysicsFunctions.h"

#include <string>

#include "core/Log.h"
#include "scriptlib/NativeSupport.h"
#include "world/CEntItem.h"

namespace scriptlib {

// Each function takes the same path: it leaves at once during shut-down, resolves the id in slot 0
// to a thing of the needed kind, reads the remaining slots and then writes a field or calls a
// setter. A failed lookup or a refused text or vector has already been logged by the reader, so
// the function just returns with the entity unchanged. EntForceMod and EntForceSet share
// forceVelocity, while EntForceGet, the one function here that writes a result, reads
// totalVelocity instead.
void EntSetGroundFriction(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntSetGroundFriction> Int %d is invalid.", "EntSetGroundFriction");
    if (ent != nullptr) ent->groundFriction = ReadFloat(block, 1);
}

void EntSetBounce(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntSetBounce> Int %d is invalid.", "EntSetBounce");
    if (ent != nullptr) ent->bounce = ReadFloat(block, 1);
}

void EntSetPhysics(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntSetPhysics> Int %d is invalid.", "EntSetPhysics");
    if (ent != nullptr) ent->SetPhysics(ReadInt(block, 1));
}

void SetOnHit(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEntItem* item = FindEntItem(block, 0, "SetOnHit> Int %d is invalid.", "SetOnHit");
    // The flag is read as an int, so a float is truncated first: 0.5 becomes 0 and turns the
    // reaction off, while 2 or -1 turns it on.
    if (item != nullptr) item->SetOnHit(ReadInt(block, 1) != 0);
}

void SetOnTouch(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEntItem* item = FindEntItem(block, 0, "SetOnTouch> Int %d is invalid.", "SetOnTouch");
    if (item != nullptr) item->SetOnTouch(ReadInt(block, 1) != 0);
}

void EntSetBounceSound(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntSetBounceSound> first parm %d is invalid.", "EntSetBounceSound");
    std::string file;
    // The entity is tested first, so a bad id gives one message and the path is not looked at. A
    // path of more than 255 characters is refused whole, and the earlier sound stays set.
    if (ent == nullptr || !ReadPath(block, 1, "EntSetBounceSound", &file)) return;
    ent->SetBounceSound(file.c_str());
}

void EntForceMod(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntForceMod> first parm %d is invalid.", "EntForceMod");
    if (ent == nullptr) return;
    // The three amounts are scaled by CEnt::kStep and added to what is there, so repeated calls
    // build up: two calls with 10 in slot 1 add 20 * kStep to x. An axis given 0 keeps its force.
    ent->forceVelocity.x += ReadFloat(block, 1) * CEnt::kStep;
    ent->forceVelocity.y += ReadFloat(block, 2) * CEnt::kStep;
    ent->forceVelocity.z += ReadFloat(block, 3) * CEnt::kStep;
}

void EntForceGet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntForceGet> first parm %d is invalid.", "EntForceGet");
    if (ent != nullptr) SetVectorResult(block, ent->totalVelocity);
}

void EntForceSet(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntForceSet> first parm %d is invalid.", "EntForceSet");
    D3DXVECTOR3 force;
    if (ent == nullptr || !ReadVector(block, 1, "EntForceSet", &force)) return;
    // The vector replaces the whole force and is not multiplied by kStep, so the same numbers mean
    // something different here than in EntForceMod.
    ent->forceVelocity = force;
}

void EntSetSpeed(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "func_EntSetSpeed> first parm %d is invalid.", "EntSetSpeed");
    if (ent != nullptr) ent->SetSpeed(ReadFloat(block, 1));
}

void EntSetSpecial(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "func_EntSetSpecial> first parm %d is invalid.", "EntSetSpecial");
    if (ent == nullptr) return;
    const int kind = ReadInt(block, 1);
    // The kind is checked before slot 2 is read, so an unknown kind leaves both roll fields as
    // they were. A float kind is truncated, so 0.9 counts as type 0.
    if (kind != 0) {
        LogErrorMessage("EntSetSpecial - Type %d is an unknown property.  Right now there is only type 0 for roll.",
                        kind);
        return;
    }
    const float value = ReadFloat(block, 2);
    // Zero switches rolling off through the flag alone; rollFactor keeps its last value. Any other
    // value, negative ones included, switches rolling on with that factor.
    if (value == 0.0f) {
        ent->rollFlag = false;
        return;
    }
    ent->rollFlag = true;
    ent->rollFactor = value;
}

void EntSetMaxSpeed(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "func_EntSetMaxSpeed> first parm %d is invalid.", "EntSetMaxSpeed");
    if (ent != nullptr) ent->maxSpeed = ReadFloat(block, 1);
}

void EntSetTurnSpeed(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "EntSetTurnSpeed> first parm %d is invalid.", "EntSetTurnSpeed");
    if (ent != nullptr) ent->SetTurnSpeed(ReadFloat(block, 1));
}

void EntSetCollisionType(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisualMulti* visual =
        FindVisualMulti(block, 0, "EntSetCollisionType> first parm %d is invalid.", "EntSetCollisionType");
    // The lookup asks for CVisualMulti rather than CEnt because the field belongs to that class,
    // so the thing need not be an entity.
    if (visual != nullptr) visual->collisionType = ReadInt(block, 1);
}

void EntSetWallBounce(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CEnt* ent = FindEnt(block, 0, "func_EntSetWallBounce> first parm %d is invalid.", "EntSetWallBounce");
    if (ent != nullptr) ent->wallBounce = ReadInt(block, 1);
}

}  // namespace scriptlib
