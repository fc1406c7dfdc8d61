// The player: its parts, camera modes, steering, peeing, touches and sound.
#include "game/CEntRulvan.h"

#include <algorithm>
#include <cmath>

#include "core/CInput.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "effects/CParticleEmitter.h"
#include "interface/CPic.h"
#include "interface/CPicMeter.h"
#include "sound/SoundManagerDX.h"
#include "world/CCamera.h"
#include "world/CEntSound.h"

namespace {
// Runs the player as a scene entity. The constructor sets the movement values, makes the walk
// sound, applies the camera mode, adds emitter, bar and meter to the engine's list and publishes
// the player last. Each Think reads the input in a fixed order: camera, mouse, jump, then either
// peeing or walking. The walk sound and touches follow, then the base entity's movement. The parts
// are held by id only, so each use has to cope with a missing one.
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
// With a maxSpeed of 12 this comes to 0.95, so each held strafe key adds 0.95 times kStep per
// tick.
constexpr float kStrafeShare = 0.083333336f * 0.95f;
constexpr float kSixth = 0.16666667f;
constexpr int kWalkPlays = 9999;
constexpr int kFirstPersonGlideMs = 200;
constexpr int kBarX = 10, kBarY = 560;
constexpr int kMeterLayer = 5;
constexpr int kMeterColour = static_cast<int>(0x8CFFFFFFu);
// Hits land this far ahead of the player, the far one first.
constexpr float kHitDistances[] = {9.0f, 4.0f};
constexpr float kHitRadiusAdd = 1.5f;
constexpr float kHitRadiusScale = 0.4f;

// Third-person camera offsets (distance along the heading, height, resting
// pitch) and height limits of modes 1 to 3.
struct ThirdPersonMode {
    D3DXVECTOR3 offset;
    float heightMax;
    float heightMin;
};
// Indexed by camera mode minus kNear, so the rows must stay in the order of the enum.
constexpr ThirdPersonMode kThirdPersonModes[] = {
    {{-4.0f, 4.0f, 0.2f}, 8.0f, -4.0f},
    {{-10.0f, 7.0f, 0.2f}, 20.0f, -4.0f},
    {{-40.0f, 25.0f, 0.6f}, 50.0f, -4.0f},
};

// Before the player is added to a list it has no owner, and lookups fall back to the engine's
// list, where the constructor puts the parts. Ids only mean something in the list that gave them.
CThingList* SceneList(const CThing& thing) { return thing.GetOwner() ? thing.GetOwner() : g_engine.thingList; }

// A picture of the bladder bar in the list with its sprite, at the bar's
// place on an 800 by 600 layout; its id goes to *id. Null when the list
// refused it.
template <class T>
T* AddBarPicture(CThingList& list, const char* spriteName, const char* file, int* id) {
    auto* picture = new T();
    *id = AddSceneThing(list, picture);
    // The caller's id stays negative in this case, which Part later treats as no part.
    if (*id < 0) return nullptr;
    picture->SetSprite(spriteName, file);
    if (g_engine.engineRunning) picture->InitDeviceObjects();
    picture->SetScreenPositionInt(kBarX, kBarY);
    picture->SetScreenAnchor(1, 800, 600);
    return picture;
}
}  // namespace

CEntRulvan::CEntRulvan() {
    SetType(kThingPlayer);
    SetSize(2.0f);
    SetBaseRotation(kPi, kHalfPi);
    SetSpeed(0);
    bounce = 0.2f;
    groundTilt = false;
    SetName("Player");
    maxSpeed = kMaxWalkSpeed;
    acceleration = 0.8f;
    tiltEase = 8.0f;
    SetTurnSpeed(15.0f);
    SetTargetTilt(std::clamp(0.1f, -1.0f, 1.0f));
    SetShadow(1);
    CreateWalkSound();
    SetCameraMode();
    CreateBladderParts();
    // Published last, when the settings and parts are in place. A second player simply takes over
    // the slot.
    g_engine.player = this;
}

CEntRulvan::~CEntRulvan() {
    if (g_engine.camera) g_engine.camera->ForgetThing(this);
    CThingList* list = SceneList(*this);
    // A busy list is left alone; Part refuses to search one as well.
    if (list && !list->IsBusy()) {
        if (CParticleEmitter* emitter = Emitter()) {
            // The emitter follows this object by pointer, so the link is cut before the player's
            // memory goes away.
            emitter->SetFollow(nullptr);
            emitter->SetKill(true);
        }
    }
    if (m_walkSound != 0 && g_engine.soundManager) {
        g_engine.soundManager->Stop(m_walkSound);
        g_engine.soundManager->KillSound(m_walkSound);
    }
    // Cleared only if it still names this player, so that destroying an old one does not unpublish
    // its successor.
    if (g_engine.player == this) g_engine.player = nullptr;
}

// ---- parts ----

template <class T>
T* CEntRulvan::Part(int id) const {
    CThingList* list = SceneList(*this);
    if (!list || id < 0 || list->IsBusy()) return nullptr;
    CThing* thing = list->FindById(id);
    // A thing marked killed may still be found in the list, so it counts as gone already. The cast
    // gives null when the id belongs to a thing of another type.
    return thing && !thing->IsKilled() ? dynamic_cast<T*>(thing) : nullptr;
}

CParticleEmitter* CEntRulvan::Emitter() const { return Part<CParticleEmitter>(m_emitterId); }
CPic* CEntRulvan::Bar() const { return Part<CPic>(m_barId); }
CPicMeter* CEntRulvan::Meter() const { return Part<CPicMeter>(m_meterId); }

void CEntRulvan::CreateWalkSound() {
    vrn::SoundManagerDX* sound = g_engine.soundManager;
    if (!sound) return;
    m_walkSound = sound->Create3DSound();
    // A handle of 0 stands for no sound, and the other sound methods test for it.
    if (m_walkSound == 0) return;
    sound->SetKeep(m_walkSound, true);
    sound->LoadSound(m_walkSound, kWalkSound);
}

void CEntRulvan::CreateBladderParts() {
    CThingList* list = g_engine.thingList;
    if (!list) return;
    auto* emitter = new CParticleEmitter();
    m_emitterId = AddSceneThing(*list, emitter);
    if (m_emitterId >= 0) {
        emitter->LoadFromFile(kPeeFile);
        emitter->SetFollow(this);
        emitter->parentDirection = true;
        emitter->parentMotion = true;
        emitter->InitDeviceObjects();
        // Starts silent; from then on Pee and Walk switch the stream through SetEmitting.
        emitter->emissionPaused = true;
    }
    AddBarPicture<CPic>(*list, "PEEB", "rulvan\\rulvan_bar_b.dds", &m_barId);
    if (CPicMeter* meter = AddBarPicture<CPicMeter>(*list, "BLADGRAPHIC", "rulvan\\rulvan_bar_f.dds", &m_meterId)) {
        meter->SetStyle(1);
        meter->SetColor(kMeterColour);
        meter->SetLayer(kMeterLayer);
        meter->SetName(kMeterName);
    }
}

void CEntRulvan::SetPeeColor(int colour) {
    // Rejecting other values here lets the choice of file below be a plain either-or.
    if (colour != 0 && colour != 1) return;
    if (CParticleEmitter* emitter = Emitter()) emitter->LoadFromFile(colour == 0 ? kPeeFile : kRedPeeFile);
}

// ---- camera ----

void CEntRulvan::SetCameraMode() {
    CCamera* camera = g_engine.camera;
    if (!camera) return;
    camera->SetFollow(this);
    camera->lookAtTarget = true;
    camera->thirdPositionEasing = 6.0f;
    camera->secondTarget = this;
    if (m_cameraMode == kFirstPerson) {
        camera->drawOffset = {0, size, 0};
        camera->secondTarget = nullptr;
        // Hides the player's own model, and also serves as the first-person flag that SteerMouse
        // tests.
        noDraw = true;
        camera->SetThirdPerson(true);
        camera->SetThirdPersonTimeout(kFirstPersonGlideMs);
    } else if (m_cameraMode >= kNear && m_cameraMode <= kFar) {
        const ThirdPersonMode& mode = kThirdPersonModes[m_cameraMode - kNear];
        camera->drawOffset = mode.offset;
        camera->SetThirdPerson(true);
        m_heightMax = mode.heightMax;
        m_heightMin = mode.heightMin;
        noDraw = false;
    }
    // One sixth of the height range, so mouse travel scales with the view: 2 for the near mode, 4
    // for the middle one and 9 for the far one.
    m_heightStep = (m_heightMax - m_heightMin) * kSixth;
}

// ---- steering ----

bool CEntRulvan::OnGround() const { return position.y < groundHeight + kGroundMargin; }

void CEntRulvan::SteerCamera() {
    if (!g_engine.input->IsKeyHit(kTabKey)) return;
    // Steps 0, 1, 2, 3 and back to 0. The test for negative values covers a mode set from outside.
    if (++m_cameraMode >= kModeCount || m_cameraMode < 0) m_cameraMode = kFirstPerson;
    SetCameraMode();
}

void CEntRulvan::SteerMouse() {
    // The input is used unchecked here and in the other steering methods; Think calls them only
    // when it exists.
    const CInput& input = *g_engine.input;
    const int dx = input.GetMouseDX(), dy = input.GetMouseDY();
    if (dx != 0) SetTargetDirection(targetDirection + static_cast<float>(dx) * kMouseTurn);
    if (noDraw) {
        // In first person the mouse's vertical travel tilts the view, held within -1 and 1.
        if (dy != 0) SetTargetTilt(std::clamp(targetTilt + static_cast<float>(dy) * kMouseTilt, -1.0f, 1.0f));
        return;
    }
    // In third person the body is kept level, and vertical travel moves the camera's height
    // instead.
    SetTargetTilt(0);
    altTilt = 0;
    if (CCamera* camera = g_engine.camera) {
        // In the far mode, with a step of 9, 20 mouse counts change the height by 20 * 0.005 * 9 =
        // 0.9 units.
        const float height = camera->drawOffset.y + static_cast<float>(dy) * kMouseTilt * m_heightStep;
        camera->drawOffset.y = std::clamp(height, m_heightMin, m_heightMax);
    }
}

void CEntRulvan::SetEmitting(bool on) {
    if (CParticleEmitter* emitter = Emitter()) emitter->emissionPaused = !on;
}

void CEntRulvan::PlayAnim(int index, float speed) {
    // Without a model yet there is no animation to switch (and nothing to log
    // a hundred times a second).
    if (!GetAnim()) return;
    SetAnimSpeedMod(speed);
    SetAnimByIndex(index, -1);
}

bool CEntRulvan::Pee() {
    const CInput& input = *g_engine.input;
    if (!input.IsMouseButtonDown(0) && !input.IsKeyDown(kRightControlKey)) return false;
    CPicMeter* meter = Meter();
    // The drain below can take the target slightly under zero, so it is brought back before the
    // test for flow.
    if (meter && meter->GetTarget() < 0) meter->SetTarget(0);
    const bool flowing = meter && meter->GetTarget() > 0;
    // At 0.002 per tick, a target of 1 lasts about 500 ticks.
    if (flowing) meter->SetTarget(meter->GetTarget() - kDrainPerTick);
    // Without a meter nothing flows, and the emitter is left as it is.
    if (meter) SetEmitting(flowing);
    PlayAnim(kPeeAnim, kRestAnimSpeed);
    SetSpeed(0);
    if (flowing) PeeHit();
    // True even with an empty bladder: holding the button still stops the player and shows the
    // animation, only without stream or hits.
    return true;
}

bool CEntRulvan::Walk() {
    const CInput& input = *g_engine.input;
    // Ends the stream that Pee may have left running on the tick before.
    SetEmitting(false);
    const bool forward = input.IsVKHeld(VK_FORWARD) || input.IsVKHeld(VK_FORWARD2);
    const bool backward = input.IsVKHeld(VK_BACKWARD) || input.IsVKHeld(VK_BACKWARD2);
    const bool moving = forward || backward;
    if (forward) SetSpeed(maxSpeed);
    // Comes second, so backward wins when both directions are held.
    if (backward) SetSpeed(-maxSpeed);
    // Turning is mirrored while walking backward.
    const float turn = backward ? -kTurnPerTick : kTurnPerTick;
    if (input.IsVKHeld(VK_LEFT)) SetTargetDirection(targetDirection - turn);
    if (input.IsVKHeld(VK_RIGHT)) SetTargetDirection(targetDirection + turn);
    bool strafing = false;
    // Strafing works by pushing on forceVelocity, and only with ground contact, so it cannot steer
    // a jump.
    if (OnGround()) {
        const float step = kStep * maxSpeed * kStrafeShare;
        for (const int key : {VK_STRAFE_RIGHT, VK_STRAFE_LEFT}) {
            if (!input.IsVKHeld(key)) continue;
            // A quarter turn from the heading: facing +z at direction 0, the right key pushes
            // along +x. With both keys held the pushes cancel, but the player still counts as
            // strafing.
            const float side = direction + (key == VK_STRAFE_RIGHT ? kHalfPi : -kHalfPi);
            forceVelocity += D3DXVECTOR3{std::sin(side), 0, std::cos(side)} * step;
            strafing = true;
        }
    }
    const bool walking = (moving || strafing) && !(position.y > groundHeight + kGroundMargin);
    if (walking) {
        PlayAnim(kWalkAnim, kWalkAnimSpeed);
    } else {
        PlayAnim(kIdleAnim, kRestAnimSpeed);
        // Off the ground this also cancels the speed the forward or backward key has just set.
        SetSpeed(0);
    }
    // Needed for strafing alone, where the branch above leaves the old forward speed in place.
    if (!moving) SetSpeed(0);
    return walking;
}

void CEntRulvan::Think() {
    if (IsPaused()) return SetWalkSound(false);
    bool walking = false;
    if (g_engine.input) {
        SteerCamera();
        SteerMouse();
        // Adds 0.1 on each tick while the key is held near the ground, so the push builds up until
        // the player rises past the ground margin.
        if (g_engine.input->IsVKHeld(VK_JUMP) && OnGround()) fallVelocity.y += kJumpPerTick;
        // Walking is skipped while peeing, but the mouse has already turned the player by then.
        if (!Pee()) walking = Walk();
    }
    SetWalkSound(walking);
    // Runs before the base step, so touches use the position from before this tick's movement.
    Touch();
    CEnt::Think();
    // Comes after the base step so that the sound sits at the new position.
    PlaceWalkSound();
}

// ---- touches ----

void CEntRulvan::BroadcastTouch(const D3DXVECTOR3& point, float strength, int mode, float radiusAdd,
                                float radiusScale) {
    CThingList* list = SceneList(*this);
    if (!list) return;
    ThingMessage message;
    message.number = kMsgTouch;
    message.vector = point;
    TouchQuery query;
    // Points into the local message, so the query is valid only during the broadcast and receivers
    // must not keep it.
    query.point = &message.vector;
    query.strength = strength;
    query.mode = mode;
    query.radiusAdd = radiusAdd;
    query.radiusScale = radiusScale;
    list->BroadcastMessage(message, &query, kThingItem);
}

void CEntRulvan::PeeHit() {
    for (const float d : kHitDistances) {
        // At the origin with direction 0, the two points are (0, 0, 9) and (0, 0, 4).
        const D3DXVECTOR3 point = position + D3DXVECTOR3{std::sin(direction), 0, std::cos(direction)} * d;
        BroadcastTouch(point, 1.0f, 1, kHitRadiusAdd, kHitRadiusScale);
    }
}

// A plain touch is measured in all three axes: jumping over an item does not
// touch it.
void CEntRulvan::Touch() { BroadcastTouch(position, 0.0f, 0, size, 1.0f); }

// ---- sound ----

void CEntRulvan::SetWalkSound(bool walking) {
    vrn::SoundManagerDX* sound = m_walkSound != 0 ? g_engine.soundManager : nullptr;
    // Acts only on a change of state. Think calls this each tick, and restarting the sound every
    // time would keep it at its beginning.
    if (walking && !m_walking) {
        if (sound) {
            sound->Stop(m_walkSound);
            sound->Play(m_walkSound, kWalkPlays);
        }
        // The state changes even without a sound, so IsWalking stays right when there is no sound
        // manager.
        m_walking = true;
    } else if (!walking && m_walking) {
        m_walking = false;
        if (sound) sound->Stop(m_walkSound);
    }
}

void CEntRulvan::PlaceWalkSound() {
    if (m_walkSound == 0 || !g_engine.soundManager) return;
    g_engine.soundManager->SetSoundPosition(m_walkSound, position.x, position.y - kWalkSoundDrop, position.z);
}
