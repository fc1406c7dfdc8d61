// Placement and direction functions for scripts.
#include "scriptlib/PlacementFunctions.h"

#include <cmath>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/MathHelpers.h"
#include "resources/CVisual.h"
#include "scriptlib/NativeSupport.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"

namespace scriptlib {
namespace {

// Places, turns, tilts and scales visual things by first resolving the id and then branching on
// whether the thing is the camera, an item or another visual. The camera keeps pairs of current
// and target values: the plain setters write both, so it jumps, while the target setters write
// just the target. Facing and distance need two things and get them through FindPair, which has
// logged any failure by the time it answers false. Angles are in radians.
constexpr float kTwoPi = 6.28318530718f;
// Half a turn, which EntFaceAway adds to the heading toward the other thing.
constexpr float kPi = 3.1415927f;

// The type value and the class must both match. Null input gives null, and callers take null to
// mean that the thing is not a camera.
CCamera* AsCamera(CVisual* visual) {
    return visual != nullptr && visual->GetType() == kThingCamera ? dynamic_cast<CCamera*>(visual) : nullptr;
}

// A CEntItem that reports another type also gives null here, so the scale functions then treat it
// as a plain visual.
CEntItem* AsItem(CVisual* visual) {
    return visual != nullptr && visual->GetType() == kThingItem ? dynamic_cast<CEntItem*>(visual) : nullptr;
}

// The target-direction setting of an entity, on any visual's fields.
void SetTargetDirectionOf(CVisual* visual, float angle) {
    // Both angles are cut to less than one full turn so that they can be compared. fmod keeps the
    // sign, so the range is -2 pi to 2 pi and not 0 to 2 pi: 7.0 becomes about 0.717 and -7.0
    // about -0.717.
    visual->direction = std::fmod(visual->direction, kTwoPi);
    visual->targetDirection = std::fmod(angle, kTwoPi);
}

// Both things of a two-id function; null (after the one message carrying
// the first id) when either is missing.
bool FindPair(CScriptPassVars* block, const char* format, const char* function, CVisual** a, CVisual** b) {
    *a = FindVisual(block, 0, format, function);
    // FindVisual has logged the reason. The second pointer is not written on this path, so callers
    // start it as null.
    if (*a == nullptr) return false;
    // No format is passed, because the message for a missing second thing is written below with
    // the first id: for ids 5 and 99 where 99 does not exist, it names 5.
    CThing* other = FindTarget(block, 1, nullptr);
    if (other == nullptr) {
        LogErrorMessage(format, ReadInt(block, 0));
        return false;
    }
    *b = dynamic_cast<CVisual*>(other);
    // Here the second thing exists but has no visual part, so this message names the second id.
    if (*b == nullptr) LogErrorMessage("%s> thing %d is not a visual.", function, ReadInt(block, 1));
    return *b != nullptr;
}

void Face(CScriptPassVars* block, const char* format, const char* function, float add) {
    CVisual* self = nullptr;
    CVisual* other = nullptr;
    if (!FindPair(block, format, function, &self, &other)) return;
    // The offset runs from self to other and uses x and z alone, so a difference in height does
    // not affect the heading.
    const float heading = AngleFromXZ(other->position.x - self->position.x, other->position.z - self->position.z);
    // Only the target changes; the current direction is merely wrapped, so the thing is not turned
    // at once. The sum may pass a full turn: a heading of 4.0 plus pi is about 7.142, stored as
    // about 0.858.
    SetTargetDirectionOf(self, heading + add);
}

}  // namespace

void EntSetPosition(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetPosition> Int %d is invalid.", "EntSetPosition");
    D3DXVECTOR3 position;
    if (visual == nullptr || !ReadVector(block, 1, "EntSetPosition", &position)) return;
    // The camera's target moves along with it; otherwise the camera would ease back toward its old
    // target after being placed.
    if (CCamera* camera = AsCamera(visual)) camera->targetPosition = position;
    visual->position = position;
}

void EntSetTargetPosition(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetTargetPosition> Int %d is invalid.", "EntSetTargetPosition");
    D3DXVECTOR3 position;
    if (visual == nullptr || !ReadVector(block, 1, "EntSetTargetPosition", &position)) return;
    CCamera* camera = AsCamera(visual);
    // Only the camera has a target position to set here. Other visuals are logged and stay where
    // they are.
    if (camera == nullptr) {
        LogErrorMessage("EntSetTargetPosition> Don't know how to set this object.");
        return;
    }
    camera->targetPosition = position;
}

void EntGetPosition(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntGetPosition> Int %d is invalid.", "EntGetPosition");
    if (visual != nullptr) SetVectorResult(block, visual->position);
}

void EntSetDirection(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetDirection> first parm %d is invalid.", "EntSetDirection");
    if (visual == nullptr) return;
    const float angle = ReadFloat(block, 1);
    // Setting the drawn and the target heading together leaves the camera nothing to ease through.
    // The return keeps the visual's own direction fields out of it.
    if (CCamera* camera = AsCamera(visual)) {
        camera->drawnHeading = angle;
        camera->targetHeading = angle;
        return;
    }
    // The direction is stored before the call because SetTargetDirectionOf wraps it as well. An
    // angle of 7.0 ends as about 0.717 in both fields, leaving no turn to make.
    visual->direction = angle;
    SetTargetDirectionOf(visual, angle);
}

void EntGetDirection(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntGetDirection> first parm %d is invalid.", "EntGetDirection");
    if (visual != nullptr) SetFloatResult(block, visual->direction);
}

void EntSetTilt(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetTilt> first parm %d is invalid.", "EntSetTilt");
    if (visual == nullptr) return;
    const float angle = ReadFloat(block, 1);
    // Unlike in EntSetDirection, the camera branch does not return, so a camera receives altTilt
    // as well as its own two tilt fields.
    if (CCamera* camera = AsCamera(visual)) {
        camera->tilt = angle;
        camera->targetTilt = angle;
    }
    visual->altTilt = angle;
}

void EntSetTargetTilt(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetTargetTilt> first parm %d is invalid.", "EntSetTargetTilt");
    if (visual == nullptr) return;
    CCamera* camera = AsCamera(visual);
    if (camera == nullptr) {
        LogErrorMessage("EntSetTargetTilt> Don't know how to tilt this object.");
        return;
    }
    // The current tilt is left alone, which is what makes the camera ease to the new angle;
    // EntSetTilt writes both and so jumps.
    camera->targetTilt = ReadFloat(block, 1);
}

void EntSetTargetDirection(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual =
        FindVisual(block, 0, "EntSetTargetDirection> first parm %d is invalid.", "EntSetTargetDirection");
    if (visual == nullptr) return;
    const float angle = ReadFloat(block, 1);
    // The camera takes the angle straight into its field, while an item is turned through its own
    // method. Other visuals are refused with a message and keep their direction.
    if (CCamera* camera = AsCamera(visual)) {
        camera->targetHeading = angle;
    } else if (CEntItem* item = AsItem(visual)) {
        item->SetTargetDirection(angle);
    } else {
        LogErrorMessage("EntSetTargetDirection> Don't know how to turn this object.");
    }
}

void EntSetUniformScale(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetUniformScale> Int %d is invalid.", "EntSetUniformScale");
    if (visual == nullptr) return;
    const float scale = ReadFloat(block, 1);
    // Items go through their ByClass setter and other visuals through the plain one; EntSetScale
    // makes the same choice, so change both together.
    if (CEntItem* item = AsItem(visual)) {
        item->SetUniformScaleByClass(scale);
    } else {
        visual->SetUniformScale(scale);
    }
}

void EntSetScale(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetScale> Int %d is invalid.", "EntSetScale");
    D3DXVECTOR3 scale;
    // A value that is not a vector3 is refused before any axis is written, so the old scale stays
    // whole.
    if (visual == nullptr || !ReadVector(block, 1, "EntSetScale", &scale)) return;
    if (CEntItem* item = AsItem(visual)) {
        item->SetScaleByClass(scale.x, scale.y, scale.z);
    } else {
        visual->SetScale(scale.x, scale.y, scale.z);
    }
}

void EntSetFollow(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetFollow> first parm %d is invalid.", "EntSetFollow");
    if (visual == nullptr) return;
    // The leader is looked up only once the follower is found, and with its own message, so the
    // log names the id that failed. FindPair instead reports a missing second thing with the first
    // id.
    CVisual* leader = FindVisual(block, 1, "EntSetFollow> second parm %d is invalid.", "EntSetFollow");
    if (leader == nullptr) return;
    visual->SetFollow(leader);
}

void EntFace(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    Face(block, "EntFace> first parm %d is invalid.", "EntFace", 0.0f);
}

void EntFaceAway(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    Face(block, "EntFaceAway> first parm %d is invalid.", "EntFaceAway", kPi);
}

void EntDistance(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* self = nullptr;
    CVisual* other = nullptr;
    if (!FindPair(block, "EntDistance> first parm %d is invalid.", "EntDistance", &self, &other)) return;
    // All three axes count here, height included, unlike in Face. When either thing is missing, no
    // distance is written as the result.
    const D3DXVECTOR3 d = other->position - self->position;
    SetFloatResult(block, FastDistance3D(d.x, d.y, d.z));
}

void EntRotateBaseFrameYX(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual =
        FindVisual(block, 0, "func_EntRotateBaseFrame> first parm %d is invalid.", "EntRotateBaseFrameYX");
    if (visual != nullptr) visual->SetBaseRotation(ReadFloat(block, 1), ReadFloat(block, 2));
}

void EntSetDrawOffset(CScriptPassVars* block) {
    if (ShuttingDown()) return;
    CVisual* visual = FindVisual(block, 0, "EntSetDrawOffset(> first parm %d is invalid.", "EntSetDrawOffset");
    D3DXVECTOR3 offset;
    // A refused vector leaves the earlier offset in force.
    if (visual == nullptr || !ReadVector(block, 1, "EntSetDrawOffset", &offset)) return;
    visual->SetDrawOffset(offset.x, offset.y, offset.z);
}

}  // namespace scriptlib
