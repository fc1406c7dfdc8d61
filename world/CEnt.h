// The moving entity: a resource-backed visual that turns toward a target
// direction, accelerates toward a target speed, falls under the zone's
// gravity, follows and tilts with the terrain, bounces on landing, slides on
// slopes, collides with the zone's blocked tiles (tile grid or wall edges),
// rolls and carries a flattened shadow. One movement step per logic tick.
// Speeds are units per second; velocities units per tick (0.01 s).
#pragma once

#include <string>

#include "core/CTickTimer.h"
#include "resources/CVisualMulti.h"

class CEnt : public CVisualMulti {
public:
    static constexpr float kStep = 0.01f;
    static constexpr float kGroundMargin = 0.05f;
    static constexpr float kHardLanding = -0.03f;
    static constexpr float kForceEasing = 0.13f;
    static constexpr float kProbeScale = 100.0f;
    static constexpr float kShadowFlatten = 0.02f;
    static constexpr float kShadowFade = 0.0333333f;
    static constexpr float kShadowLift = 0.03f;
    static constexpr int kBounceSoundSize = 256;

    CEnt();
    ~CEnt() override;

    // One movement step.
    void Think() override;
    // Draws as every resource-backed visual, without the shadow while the
    // entity is too high above the ground to cast one.
    void Render() override;
    void DeleteDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}

    void SetTurnSpeed(float speed) { turnSpeed = speed; }
    void SetSpeed(float speed) { targetSpeed = speed; }
    void SetTargetTilt(float value) { targetTilt = value; }
    void SetPhysics(int mode) { physicsMode = mode; }
    // Reduces the direction by 2 pi (sign kept) and sets the target to the
    // angle reduced the same way.
    void SetTargetDirection(float angle);
    // Copies the file (at most 255 characters; null or empty: no sound).
    // The other two arguments are accepted and ignored.
    void SetBounceSound(const char* file, float unused = 0, int unusedCount = 0);
    const char* GetBounceSound() const { return bounceSound.c_str(); }

    // The x and z tilts that stand a model on ground with the normal.
    static void GetGroundTilt(const D3DXVECTOR3& normal, float* xTilt, float* zTilt);

    // The step, without the pause or kind checks of subclasses.
    void MovementStep();

    float groundHeight = 0;
    D3DXVECTOR3 groundNormal{0, 1, 0};  // the last normal the terrain gave
    D3DXVECTOR3 fallVelocity{0, 0, 0};
    D3DXVECTOR3 forceVelocity{0, 0, 0};
    D3DXVECTOR3 totalVelocity{0, 0, 0};
    float maxSpeed = 40.0f;
    float acceleration = 0.05f;
    float groundFriction = 0.01f;
    float slopeSlide = 0.015f;
    float currentSpeed = 0;
    float targetSpeed = 5.0f;
    bool rollFlag = false;
    float bounce = 0.5f;
    float tiltEase = 11.0f;
    float turnSpeed = 8.0f;
    float targetTilt = 0;
    int physicsMode = 1;
    int wallBounce = 0;
    float rollFactor = 1.0f;
    // The shadow's strength of the last step, 0..1 (0: none drawn). None
    // until a step has placed the shadow (a static or camera-facing entity
    // never does, and would otherwise draw it at the world origin).
    float shadowFactor = 0.0f;

protected:
    // Held apart, so the data every step reads lies close together.
    std::string bounceSound;
    CTickTimer bounceTimer;

private:
    void Turn();
    void ReadGround();
    void OnGround(float h0, float xTilt, float zTilt, const D3DXVECTOR3& walk);
    void SlideAndFriction(float h0);
    void Collide();
    void Roll();
    void BuildShadow(float xTilt, float zTilt);
};
