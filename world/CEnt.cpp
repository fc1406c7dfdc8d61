// The entity's movement step: turning, ground, landing, gravity, slopes,
// collision, rolling and the shadow.
#include "world/CEnt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/CInput.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/MathHelpers.h"
#include "world/CEntCollision.h"
#include "world/CEntSound.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 6.28318530718f;
// Stands in for the zone's gravity while none is published: 0.25 x 0.01 takes 0.0025 off the fall
// velocity per tick.
constexpr float kDefaultGravity = 0.25f;
constexpr int kBounceSoundMs = 300;
constexpr int kDebugKeyI = 0x17;

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// v - (1 + bounce) (v . n) n
void Reflect(D3DXVECTOR3& v, const D3DXVECTOR3& n, float bounce) { v -= n * ((1.0f + bounce) * Dot(v, n)); }
}  // namespace

CEnt::CEnt() {
    bounceTimer.SetInterval(kBounceSoundMs);
    collisionType = 1;
    // With collisionType at 1, MovementStep rests position.y on the ground itself; at 0 it rests
    // one size above.
    groundTilt = true;
    displayMode = 0;
    direction = 0;
    SetTargetDirection(0);
}

CEnt::~CEnt() = default;

void CEnt::SetTargetDirection(float angle) {
    // fmod keeps the sign, so -7 becomes about -0.717. Both angles are reduced, so repeated turns
    // do not let them grow.
    direction = std::fmod(direction, kTwoPi);
    targetDirection = std::fmod(angle, kTwoPi);
}

void CEnt::SetBounceSound(const char* file, float, int) {
    if (file == nullptr) return bounceSound.clear();
    // Reads at most 255 characters, so a longer name is cut rather than scanned to its end.
    bounceSound.assign(file, strnlen(file, kBounceSoundSize - 1));
}

// Each tilt is the angle between straight up and the normal flattened into the y-z or x-y plane. A
// normal of (0, 0.8, 0.6) gives an x tilt of acos(0.8), about 0.64; (0.6, 0.8, 0) gives a z tilt
// of about -0.64. The tests against 0 also keep the length from being 0, and the clamp keeps
// rounding from pushing acos out of its domain. Either output may be null.
void CEnt::GetGroundTilt(const D3DXVECTOR3& n, float* xTilt, float* zTilt) {
    float tx = 0, tz = 0;
    if (n.z != 0) {
        const float len = std::sqrt(n.y * n.y + n.z * n.z);
        tx = std::acos(std::clamp(n.y / len, -1.0f, 1.0f));
        if (n.z < 0) tx = -tx;
    }
    if (n.x != 0) {
        const float len = std::sqrt(n.x * n.x + n.y * n.y);
        tz = std::acos(std::clamp(n.y / len, -1.0f, 1.0f));
        if (n.x > 0) tz = -tz;
    }
    if (xTilt) *xTilt = tx;
    if (zTilt) *zTilt = tz;
}

void CEnt::Think() { MovementStep(); }

void CEnt::Turn() { direction = LerpAngle(direction, targetDirection, kStep * turnSpeed); }

void CEnt::ReadGround() {
    // Off the terrain the normal keeps its last value.
    groundHeight = g_engine.terrain ? g_engine.terrain->GetHeightAndNormal(position.x, position.z, &groundNormal) : 0.0f;
}

// Runs before gravity is added, so a resting entity arrives with only one tick's fall (-0.0025 by
// default) and takes the soft branch, which clears it. A longer fall passes kHardLanding and
// bounces: with bounce 0.5 on flat ground, -0.1 becomes -0.1 + 1.5 x 0.1 = 0.05 upward.
void CEnt::OnGround(float h0, float xTilt, float zTilt, const D3DXVECTOR3& walk) {
    if (fallVelocity.y < kHardLanding) {
        Reflect(fallVelocity, groundNormal, bounce);
        Reflect(forceVelocity, groundNormal, bounce);
        position.y = groundHeight + h0;
        if (!bounceSound.empty() && bounceTimer.IsReady()) PlaySoundAtPosition(position, bounceSound.c_str(), 1);
    } else {
        position.y = groundHeight + h0;
        if (fallVelocity.y < 0) fallVelocity.y = 0;
    }
    // Speed and forceVelocity are steered only here, so an airborne entity keeps the push it left
    // the ground with. The walk passed in was worked out from the speed before this change.
    StepToward(currentSpeed, targetSpeed, acceleration);
    if (groundTilt) {
        roll = Lerp(roll, zTilt, kStep * tiltEase);
        tilt = Lerp(tilt, xTilt, kStep * tiltEase);
    }
    LerpVector3(&forceVelocity, &forceVelocity, &walk, kForceEasing);
}

// On a slope the normal's x and z push downhill, then friction takes its share. With the defaults,
// a normal x of 0.8 gains 0.012 and loses 0.01 per tick, while anything below about 0.67 is held
// still.
void CEnt::SlideAndFriction(float h0) {
    if (position.y - h0 > groundHeight) return;
    fallVelocity.x += groundNormal.x * slopeSlide;
    fallVelocity.z += groundNormal.z * slopeSlide;
    StepToward(fallVelocity.x, 0.0f, groundFriction);
    StepToward(fallVelocity.z, 0.0f, groundFriction);
}

// kProbeScale x 0.01 is 1, so the movers look exactly one tick's move ahead. A nonzero mode other
// than 1 or 2 moves without collision.
void CEnt::Collide() {
    bool free = true;
    if (physicsMode == 1) free = MoveWithGridCollision(totalVelocity, position, kProbeScale, size * 0.5f);
    else if (physicsMode == 2) free = MoveWithWallCollision(totalVelocity, position, kProbeScale, size * 0.5f);
    if (free || wallBounce != 1) return;
    direction += kPi;
    // Sets the target to the reversed heading too; otherwise Turn would swing the entity back
    // toward the wall.
    SetTargetDirection(direction);
    forceVelocity = -forceVelocity;
}

void CEnt::Roll() {
    // Larger entities roll more slowly: size 5 gives 30, and from about 12.5 up the floor of 0.001
    // all but stops the roll and keeps it from reversing.
    const float g = std::max(50.0f - 4.0f * size, 0.001f) * rollFactor;
    roll += g * totalVelocity.x * kStep;
    tilt += g * totalVelocity.z * kStep;
}

// Borrows the entity's own tilt, roll and scale to build the shadow's matrix, then puts them back.
// It needs the final position of the step. 15 units above the ground the strength is about 0.5,
// and at 30 it is about 0.
void CEnt::BuildShadow(float xTilt, float zTilt) {
    const float keptTilt = tilt, keptRoll = roll;
    const D3DXVECTOR3 keptScale = scale;
    tilt = xTilt;
    roll = zTilt;
    // Clamped: far above the ground the shadow fades out instead of
    // coming back mirrored.
    const float f = position.y == 0 ? 1.0f : std::clamp(1.0f - (position.y - groundHeight) * kShadowFade, 0.0f, 1.0f);
    shadowFactor = f;
    scale = {keptScale.x * f, kShadowFlatten, keptScale.z * f};
    UpdateWorldMatrix();
    shadowMatrix = world;
    // Overrides the height from the entity's position: the shadow lies just above the ground,
    // clear of the terrain surface.
    shadowMatrix._42 = groundHeight + kShadowLift;
    tilt = keptTilt;
    roll = keptRoll;
    scale = keptScale;
}

void CEnt::MovementStep() {
    if (physicsMode == 0) {
        rebuild = true;
        drawnHeading = direction + kPi;
        Turn();
        return;
    }
    Turn();
    const float h0 = collisionType != 0 ? 0.0f : size;
    ReadGround();
    float xTilt = 0, zTilt = 0;
    GetGroundTilt(groundNormal, &xTilt, &zTilt);
    const D3DXVECTOR3 walk{std::sin(direction) * currentSpeed * kStep, 0.0f, std::cos(direction) * currentSpeed * kStep};
    // The margin keeps an entity grounded through small gaps, such as those left by walking
    // downhill.
    if (groundHeight + kGroundMargin >= position.y - h0) OnGround(h0, xTilt, zTilt, walk);
    altTilt = Lerp(altTilt, targetTilt, kStep * tiltEase);
    fallVelocity.y -= (g_engine.zone ? g_engine.zone->Gravity() : kDefaultGravity) * kStep;
    SlideAndFriction(h0);
    if (displayMode == 0) drawnHeading = direction + kPi;
    // Collide cuts only this sum, so the two parts keep their values and press against the wall
    // again next tick.
    totalVelocity = forceVelocity + fallVelocity;
    Collide();
    position += totalVelocity;
    if (rollFlag) Roll();
    if (g_engine.input && g_engine.input->IsKeyDown(kDebugKeyI))
        LogMessage("Accel x:%f, z: %f - f_dir is %f. Normal is %s - X Tilt: %f - Z Tilt: %f", forceVelocity.x,
                   forceVelocity.z, direction, VectorToString(groundNormal.x, groundNormal.y, groundNormal.z), xTilt,
                   zTilt);
    if (displayMode == 0) rebuild = true;
    if (shadow == 1) BuildShadow(xTilt, zTilt);
    CVisual::Think();
}

void CEnt::Render() {
    if (shadow != 1 || shadowFactor > 0) return CVisualMulti::Render();
    // Switched off just for this draw; the flag must come back, since MovementStep needs it at 1
    // to update the shadow and let it reappear.
    shadow = 0;
    CVisualMulti::Render();
    shadow = 1;
}
