// Placement, world matrix and render settings of visuals.
#include "resources/CVisual.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "core/EngineGlobals.h"
#include "core/MathHelpers.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CameraView.h"

namespace {
// Places visuals in the world and keeps their pointers at other things from dangling.
// UpdateWorldMatrix builds the world matrix from base rotation, scale, angles and position, while
// the two FaceCamera variants turn the visual by the camera instead. Target references are also
// listed in a shared index keyed by the thing pointed at, so a deletion goes through
// ForgetThingEverywhere to just the visuals concerned. PreRender and Render form a pair around a
// subclass's drawing: the first changes device states, the second sets them back to solid and lit.
constexpr float kTwoPi = 6.28318530718f;

using TargetIndex = std::unordered_map<const CThing*, std::vector<CVisual*>>;

// Never destroyed, so visuals deleted during static shut-down still find it.
TargetIndex& Targets() {
    static TargetIndex* const index = new TargetIndex;
    return *index;
}

void ForgetDeletedThing(const CThing* thing) { CVisual::ForgetThingEverywhere(thing); }
}  // namespace

void NoteVisualTarget(const CThing* target, CVisual* visual) {
    if (target) Targets()[target].push_back(visual);
}

void DropVisualTarget(const CThing* target, CVisual* visual) {
    if (!target) return;
    TargetIndex& index = Targets();
    const auto found = index.find(target);
    if (found == index.end()) return;
    std::vector<CVisual*>& list = found->second;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] != visual) continue;
        // Order does not matter, so the last entry fills the gap: dropping A from A, B, C leaves
        // C, B. One entry goes per call, because the visual's other reference may still point at
        // the same thing.
        list[i] = list.back();
        list.pop_back();
        break;
    }
    if (list.empty()) index.erase(found);
}

CVisual::CVisual() {
    for (D3DXMATRIX* m : {&world, &translation, &rotationX, &rotationY, &rotationZ, &baseMatrix})
        D3DXMatrixIdentity(m);
    // The function-local static registers the observer once, when the first visual is built.
    static const bool observing = CThing::AddDeletionObserver(&ForgetDeletedThing);
    (void)observing;
}

CVisual::~CVisual() { ForgetThingEverywhere(this); }

void CVisual::SetScale(float x, float y, float z) { scale = {x, y, z}; }

void CVisual::SetFollow(CVisual* target) {
    follow = target;
    if (target) {
        target->direction = std::fmod(target->direction, kTwoPi);
        target->targetDirection = std::fmod(target->targetDirection, kTwoPi);
    }
    direction = std::fmod(direction, kTwoPi);
    targetDirection = std::fmod(targetDirection, kTwoPi);
}

void CVisual::SetBaseRotation(float yAngle, float xAngle) {
    D3DXMATRIX y, x;
    D3DXMatrixRotationY(&y, yAngle);
    D3DXMatrixRotationX(&x, xAngle);
    D3DXMatrixMultiply(&baseMatrix, &y, &x);
}

void CVisual::UpdateWorldMatrix() {
    world = baseMatrix;
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    // Row-vector matrices apply the left factor first, so scaling acts along the axes as they
    // stand after the base rotation.
    D3DXMatrixMultiply(&world, &world, &s);
    D3DXMatrixRotationY(&rotationY, drawnHeading);
    if (altTilt == 0) {
        D3DXMatrixRotationX(&rotationX, tilt);
        D3DXMatrixRotationZ(&rotationZ, roll);
        D3DXMatrixMultiply(&world, &world, &rotationY);
        D3DXMatrixMultiply(&world, &world, &rotationZ);
        D3DXMatrixMultiply(&world, &world, &rotationX);
    } else {
        // Here the tilt comes before the heading, so the model pitches about its own X axis and is
        // then turned; in the other branch tilt comes last and acts about the world's X axis. Roll
        // is not used.
        D3DXMatrixRotationX(&rotationX, altTilt);
        D3DXMatrixMultiply(&world, &world, &rotationX);
        D3DXMatrixMultiply(&world, &world, &rotationY);
    }
    ApplyTranslation();
}

void CVisual::ApplyTranslation() {
    const D3DXVECTOR3 p = position + drawOffset;
    D3DXMatrixTranslation(&translation, p.x, p.y, p.z);
    // Multiplies onto whatever world holds, so a second call without a rebuild shifts the visual
    // twice.
    D3DXMatrixMultiply(&world, &world, &translation);
}

void CVisual::FaceCamera() {
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixMultiply(&world, &s, &GetCameraView().billboard);
    // Overwrites the translation row directly; draw offset, base matrix and the visual's own
    // angles play no part.
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
}

void CVisual::FaceCameraYaw() {
    const D3DXVECTOR3& cam = GetCameraView().position;
    D3DXMATRIX s, r;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationY(&r, AngleFromXZ(cam.x - position.x, cam.z - position.z));
    D3DXMatrixMultiply(&world, &s, &r);
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
}

void CVisual::SortByDistance() {
    const D3DXVECTOR3& cam = GetCameraView().position;
    const float dx = position.x - cam.x, dz = position.z - cam.z;
    // At offsets of 300 and 400 the distance is 500 and the level 15000. Nearer visuals get higher
    // levels, and beyond 2000 units the level turns negative.
    SetSortLevel(static_cast<int>(20000.0f - 10.0f * std::sqrt(dx * dx + dz * dz)));
}

void CVisual::ForgetThing(const CThing* thing) {
    if (!thing) return;
    if (follow == thing) SetFollow(nullptr);
    if (secondTarget == thing) secondTarget = nullptr;
}

void CVisual::ForgetThingEverywhere(const CThing* thing) {
    if (!thing) return;
    const auto found = Targets().find(thing);
    if (found == Targets().end()) return;
    // ForgetThing edits the index entry, so walk a copy of it.
    const std::vector<CVisual*> pointing = found->second;
    // A visual listed twice is visited twice; the second visit finds both references already
    // cleared.
    for (CVisual* v : pointing) v->ForgetThing(thing);
}

void CVisual::Think() {
    if (!follow) return;
    position = follow->position;
    UpdateWorldMatrix();
}

void CVisual::PreRender() {
    IDirect3DDevice8* d = g_engine.device;
    // 3 is D3DFILL_SOLID, the state Render goes back to, so solid visuals skip the call.
    if (d && fillMode != 3) d->SetRenderState(D3DRS_FILLMODE, static_cast<DWORD>(fillMode));
    if (d && unlit) d->SetRenderState(D3DRS_LIGHTING, 0);
    // The flag is not reset here, so while it is set the matrix is built anew on each call.
    if (rebuild) UpdateWorldMatrix();
}

void CVisual::Render() {
    IDirect3DDevice8* d = g_engine.device;
    if (d && fillMode != 3) d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    if (d && unlit) d->SetRenderState(D3DRS_LIGHTING, 1);
}
