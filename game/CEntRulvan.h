// The player character: an entity steered by the keyboard and the mouse. It
// picks one of four camera modes (Tab), turns with the mouse, walks, turns
// and strafes with the virtual keys, jumps, plays its walk sound, switches
// its model's animations, pees (its own particle emitter, which drains the
// bladder meter "BLADDER" and hits the item entities ahead) and touches the
// item entities it walks into. Scripts give it its model through the
// ordinary entity functions. Type 1.
//
// The emitter, the meter's backing picture and the meter are things of the
// scene list; the player keeps their ids and looks them up on every use, so
// a script that kills one leaves the player working without it.
#pragma once

#include <cstdint>

#include "world/CEnt.h"

class CParticleEmitter;
class CPic;
class CPicMeter;

class CEntRulvan : public CEnt {
public:
    // Camera modes: first person, then third person at growing distances.
    enum CameraMode { kFirstPerson = 0, kNear = 1, kMiddle = 2, kFar = 3, kModeCount = 4 };

    static constexpr int kTabKey = 15;
    static constexpr int kRightControlKey = 157;
    static constexpr float kMaxWalkSpeed = 12.0f;
    static constexpr float kTurnPerTick = 0.03f;        // 3.0 per second with the turn keys
    static constexpr float kMouseTurn = 0.002f;         // heading per mouse count
    static constexpr float kMouseTilt = 0.005f;         // tilt (or height steps) per mouse count
    static constexpr float kJumpPerTick = 0.01f * 10.0f;
    static constexpr float kDrainPerTick = 0.01f * 0.2f;  // bladder meter, 0.2 per second
    static constexpr float kWalkAnimSpeed = 2.8f;
    static constexpr float kRestAnimSpeed = 0.4f;
    static constexpr int kPeeAnim = 4, kIdleAnim = 5, kWalkAnim = 6;
    static constexpr float kWalkSoundDrop = 2.0f;       // the walk sound sits this far below the player
    static constexpr const char* kWalkSound = "rulvan\\walk.wav";
    static constexpr const char* kPeeFile = "rulvan\\rulvan_pee.pss";
    static constexpr const char* kRedPeeFile = "rulvan\\rulvan_pee_red.pss";
    static constexpr const char* kMeterName = "BLADDER";

    // The player's settings, its kept 3D walk sound, camera mode 3, its
    // emitter, bar and meter (made in the engine's scene list), and itself
    // published as the engine's player. Add it to the scene list next.
    CEntRulvan();
    // Forgets the camera's hold on it, kills its own emitter (unless the
    // list is being torn down), stops and frees the walk sound while the
    // sound manager exists, and unpublishes itself. The bar and the meter
    // stay.
    ~CEntRulvan() override;

    // One tick of steering, then the entity's own movement step. Nothing
    // while paused, except that the walk sound stops.
    void Think() override;

    // 0: the plain stream ("rulvan\rulvan_pee.pss"), 1: the red one
    // ("rulvan\rulvan_pee_red.pss"); any other value does nothing.
    void SetPeeColor(int colour);
    // Applies the current camera mode to the engine's camera.
    void SetCameraMode();
    // Starts the walk sound (9999 plays) or stops it; nothing when it is
    // already in that state.
    void SetWalkSound(bool walking);
    // Two hit touches at the points 9 and 4 units ahead of the player.
    void PeeHit();
    // One plain touch at the player's own place, of its size.
    void Touch();

    int GetCameraMode() const { return m_cameraMode; }
    void SetCameraModeValue(int mode) { m_cameraMode = mode; }
    float GetCameraHeightMax() const { return m_heightMax; }
    float GetCameraHeightMin() const { return m_heightMin; }
    float GetCameraHeightStep() const { return m_heightStep; }
    uint32_t GetWalkSound() const { return m_walkSound; }
    bool IsWalking() const { return m_walking; }
    int GetEmitterId() const { return m_emitterId; }
    int GetBarId() const { return m_barId; }
    int GetMeterId() const { return m_meterId; }
    // The parts while they live in the scene list (null once killed).
    CParticleEmitter* Emitter() const;
    CPic* Bar() const;
    CPicMeter* Meter() const;

private:
    void CreateBladderParts();
    void CreateWalkSound();
    bool OnGround() const;
    void SteerCamera();
    void SteerMouse();
    // Answers whether the player is peeing (then it neither walks nor turns).
    bool Pee();
    // Answers whether the player walks (on the ground, moving or strafing).
    bool Walk();
    void SetEmitting(bool on);
    void PlayAnim(int index, float speed);
    void PlaceWalkSound();
    void BroadcastTouch(const D3DXVECTOR3& point, float strength, int mode, float radiusAdd, float radiusScale);
    // The live thing of the type under the id, else null.
    template <class T>
    T* Part(int id) const;

    int m_cameraMode = kFar;
    float m_heightMax = 0;
    float m_heightMin = 0;
    float m_heightStep = 0;
    int m_emitterId = -1;
    uint32_t m_walkSound = 0;
    bool m_walking = false;
    int m_barId = -1;
    int m_meterId = -1;
};
