// The camera's modes, its view and projection, screen rays and the listener.
#include "world/CCamera.h"

#include <cmath>

#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "core/MathHelpers.h"
#include "platform/D3D8Interfaces.h"
#include "platform/D3DXMathFunctions.h"
#include "resources/CVisualMulti.h"
#include "resources/CameraView.h"
#include "world/CCameraListener.h"
#include "world/CEntCollision.h"
#include "world/CTerrain.h"
#include "world/CZone.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGroundClearance = 0.25f;
constexpr float kRoofClearance = 0.5f;
// Stands for no roof: high enough that ThirdPersonHeight leaves ordinary heights alone.
constexpr float kNoRoofHeight = 10000.0f;
constexpr float kCatchUpRatio = 1.3f;
constexpr int kCatchUpNoClipMs = 1000;

// The view every visual reads while this camera lives.
CameraView g_view;

float GroundHeightAt(float x, float z) { return g_engine.terrain ? g_engine.terrain->GetGroundHeight(x, z) : 0.0f; }
float RoofHeightAt(float x, float z) { return g_engine.zone ? g_engine.zone->GetRoofHeight(x, z) : kNoRoofHeight; }

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// The look target's place and size (a thing without a place counts as none).
const CVisual* LookTargetOf(const CThing* thing) { return dynamic_cast<const CVisual*>(thing); }
// Anything but a CVisualMulti, null included, counts as size 0, so the camera then aims at the
// target's own position.
float SizeOf(const CVisual* visual) {
    const auto* multi = dynamic_cast<const CVisualMulti*>(visual);
    return multi ? multi->size : 0.0f;
}
}  // namespace

CCamera::CCamera() {
    SetType(kThingCamera);
    SetSortLevel(kSortLevel);
    SetName("Main Camera");
    D3DXMatrixIdentity(&m_projection);
    D3DXMatrixIdentity(&m_cameraTransform);
    drawnHeading = 0.5f;
    roll = 0.03f;
    m_listenerTimer.SetInterval(1);
}

// Withdraws the engine pointer and the published view only while they are still this camera's, as
// visuals would otherwise read a stale view.
CCamera::~CCamera() {
    if (g_engine.camera == this) g_engine.camera = nullptr;
    if (&GetCameraView() == &g_view) PublishCameraView(nullptr);
}

// Keeps the values even without a device, since ScreenToWorld needs them. The view set here comes
// from position, lookAt and up and lasts until KeepAndSetView sets the next one.
void CCamera::SetProjection(float fieldOfView, float aspect, float nearDistance, float farDistance) {
    m_fov = fieldOfView;
    m_aspect = aspect;
    m_near = nearDistance;
    m_far = farDistance;
    D3DXMatrixPerspectiveFovLH(&m_projection, fieldOfView, aspect, nearDistance, farDistance);
    IDirect3DDevice8* device = g_engine.device;
    if (!device) return;
    device->SetTransform(D3DTS_PROJECTION, &m_projection);
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &position, &lookAt, &up);
    device->SetTransform(D3DTS_VIEW, &view);
}

// Rebuilds the view from the present position, heading and tilt, without easing or collision.
void CCamera::UpdateView() {
    BuildFreeMatrix();
    KeepAndSetView();
}

// Clears any running timeout, so SetThirdPersonTimeout has to be called after this. Without a
// follow target the flag is still set, but Think uses the free mode.
void CCamera::SetThirdPerson(bool on) {
    m_thirdPerson = on;
    SetThirdPersonTimeout(0);
    if (on && !follow) LogErrorMessage("Third person isn't going to work without a follow target.");
}

// 0 means no limit; 3000 ends the third person mode after about three seconds.
void CCamera::SetThirdPersonTimeout(int ms) {
    m_timeoutOn = ms != 0;
    if (m_timeoutOn) m_timeout.SetInterval(ms);
}

// Collision stays off until ThirdPersonMove finds the timer ready, so the time only ends in third
// person mode.
void CCamera::SetNoClipTime(int ms) {
    m_noClip = true;
    m_noClipTimer.SetInterval(ms);
}

void CCamera::ScreenToWorld(D3DXVECTOR3* out, int screenX, int screenY, float depth) const {
    const int w = g_engine.GetScreenWidth(), h = g_engine.GetScreenHeight();
    // Before SetProjection the aspect comes from the screen, 800 x 600 giving 1.33, or is 1 when
    // the height is 0.
    const float aspect = m_aspect > 0 ? m_aspect : (h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f);
    // Uses the kept camera transform because world holds the inverted matrix after KeepAndSetView.
    UnprojectScreenPoint(out, static_cast<float>(screenX), static_cast<float>(screenY), depth, m_cameraTransform, m_fov,
                         aspect, w, h);
}

// Scales the pixel's offset from the centre to the range -1 to 1, widens it by the view angle and
// moves it to world space. Depth is measured along the view axis, not along the ray. A screen
// without size gives the point straight ahead.
void UnprojectScreenPoint(D3DXVECTOR3* out, float x, float y, float depth, const D3DXMATRIX& transform,
                          float fieldOfView, float aspect, int width, int height) {
    if (!out) return;
    const float t = std::tan(fieldOfView * 0.5f);
    D3DXVECTOR3 view{0, 0, depth};
    if (width > 0 && height > 0) {
        const float hw = static_cast<float>(width) * 0.5f, hh = static_cast<float>(height) * 0.5f;
        // At width 800, x 600 gives 0.5; with a 90 degree field of view, aspect 1.33 and depth 10,
        // view.x is about 6.7.
        view.x = (x - hw) / hw * aspect * t * depth;
        // Negated because screen y grows downwards and view y upwards.
        view.y = -(y - hh) / hh * t * depth;
    }
    D3DXVec3TransformCoord(out, &view, &transform);
}

// Runs one mode, then places the listener, which needs the new position and direction.
void CCamera::Think() {
    if (follow && m_thirdPerson) ThinkThirdPerson();
    else if (follow) ThinkFirstPerson();
    else ThinkFree();
    PlaceListener();
}

// Copies the followed visual's state first, as FollowThirdPerson works from targetPosition,
// targetHeading and followedHeading.
void CCamera::ThinkThirdPerson() {
    targetPosition = follow->position;
    targetHeading = follow->drawnHeading + kPi;
    roll = follow->roll;
    altTilt = follow->altTilt;
    followedHeading = follow->direction;
    FollowThirdPerson();
    KeepAndSetView();
    // Tested after the view is set, so the mode changes with the next Think.
    if (m_timeoutOn && m_timeout.IsReady()) SetThirdPerson(false);
}

// Takes over the followed position and angles without easing; only the height part of drawOffset
// applies.
void CCamera::ThinkFirstPerson() {
    position = follow->position;
    drawnHeading = follow->drawnHeading + kPi;
    roll = follow->roll;
    altTilt = follow->altTilt;
    position.y += drawOffset.y;
    direction = follow->direction;
    // KeepAndSetView reads world, so it must be rebuilt from the new position first.
    UpdateWorldMatrix();
    KeepAndSetView();
}

// Eases towards the targets by a percentage per call: with freeEasing 10, each call covers a tenth
// of the remaining way. A second target replaces targetHeading with the heading towards it.
void CCamera::ThinkFree() {
    const CVisual* target = LookTargetOf(secondTarget);
    if (target) {
        targetHeading = AngleFromXZ(target->position.x - position.x, target->position.z - position.z);
        drawnHeading = LerpAngle(drawnHeading, targetHeading, 0.01f * lookTargetYawEasing);
    } else {
        drawnHeading = LerpAngle(drawnHeading, targetHeading, 0.01f * freeYawEasing);
    }
    tilt = Lerp(tilt, targetTilt, 0.01f * freeEasing);
    LerpVector3(&position, &position, &targetPosition, 0.01f * freeEasing);
    // The listener's front turns with a free camera too.
    direction = drawnHeading;
    BuildFreeMatrix();
    KeepAndSetView();
}

// Tilt comes before heading so that it turns about the camera's own side axis, and the translation
// comes last so that the rotations do not move the position. Roll plays no part.
void CCamera::BuildFreeMatrix() {
    D3DXMATRIX t;
    D3DXMatrixRotationX(&rotationX, tilt);
    D3DXMatrixRotationY(&rotationY, drawnHeading);
    D3DXMatrixTranslation(&t, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &rotationX, &rotationY);
    D3DXMatrixMultiply(&world, &world, &t);
}

// Expects the camera's placement in world and leaves the view matrix there, its inverse. World
// must be rebuilt before another call, or the second inversion would undo the first.
void CCamera::KeepAndSetView() {
    m_cameraTransform = world;
    D3DXMatrixInverse(&world, nullptr, &world);
    if (g_engine.device) g_engine.device->SetTransform(D3DTS_VIEW, &world);
    PublishView();
}

void CCamera::PublishView() {
    g_view.position = {m_cameraTransform._41, m_cameraTransform._42, m_cameraTransform._43};
    g_view.billboard = m_cameraTransform;
    // Billboards need only the camera's rotation; each adds its own position.
    g_view.billboard._41 = g_view.billboard._42 = g_view.billboard._43 = 0;
    g_view.distanceFade = distanceFade;
    PublishCameraView(&g_view);
}

void CCamera::PlaceListener() {
    // Without a sink the timer is not even asked.
    if (!HasCameraListenerSink() || !m_listenerTimer.IsReady()) return;
    // Direction 0 faces +z, and a quarter turn faces +x.
    PlaceCameraListener(position, {std::sin(direction), 0.0f, std::cos(direction)});
}

// The roof is applied last and so wins over the ground: with ground 2 and roof 6, a target at 8
// comes down to 5.5.
void CCamera::ThirdPersonHeight(D3DXVECTOR3& target) const {
    const float ground = GroundHeightAt(target.x, target.z);
    const float roof = RoofHeightAt(target.x, target.z);
    if (ground + kGroundClearance > target.y) target.y = ground + kGroundClearance;
    if (roof < target.y) target.y = roof - kRoofClearance;
}

// Moves along z and x separately, so a wall that blocks one axis still lets the camera slide along
// the other. Height is applied first without a collision test, and only z and x are taken from the
// tested steps.
void CCamera::ThirdPersonMove(const D3DXVECTOR3& step) {
    position.y += step.y;
    if (m_noClip && m_noClipTimer.IsReady()) m_noClip = false;
    D3DXVECTOR3 depthStep{0, step.y, step.z};
    if (!m_noClip) MoveCameraWithCollision(depthStep, position, 0.01f);
    position.z += depthStep.z;
    D3DXVECTOR3 sideStep{step.x, step.y, 0};
    if (!m_noClip) MoveCameraWithCollision(sideStep, position, 0.01f);
    position.x += sideStep.x;
    // Checked after the move because the ground at the new place may be higher.
    const float ground = GroundHeightAt(position.x, position.z) + kGroundClearance;
    if (position.y < ground) position.y = ground;
}

void CCamera::ThirdPersonAngles(float d1) {
    const CVisual* target = LookTargetOf(secondTarget);
    if (target) {
        targetHeading = AngleFromXZ(target->position.x - position.x, target->position.z - position.z);
        // With a target the heading snaps instead of easing, which keeps the target centred.
        drawnHeading = targetHeading;
    } else {
        drawnHeading = LerpAngle(drawnHeading, targetHeading, 0.01f * thirdYawEasing);
    }
    float aim = drawOffset.z;
    if (target && lookAtTarget) {
        // A target at y 10 with size 4 and factor 0.5 is aimed at height 12.
        const float height = target->position.y + lookTargetHeightFactor * SizeOf(target);
        // A positive turn about x tips the view down, so a target above the camera needs a
        // negative angle.
        aim = -AngleFromXZ(height - position.y, d1);
        // Keeps the last aim, so the tilt holds when the target goes away.
        drawOffset.z = aim;
    }
    tilt = LerpAngle(tilt, aim, 0.01f * 2.0f * thirdPositionEasing);
    // ThinkFree eases towards targetTilt; keeping it equal avoids a swing when the third person
    // mode ends.
    targetTilt = tilt;
}

// One third person step: place the target, move towards it, compare distances, then turn. The
// angles come after the move because they are measured from the new position.
void CCamera::FollowThirdPerson() {
    const float h = followedHeading;
    direction = h;
    const D3DXVECTOR3 start = position;
    // drawOffset.x is the distance along the followed heading and y the height; z is no distance
    // but the tilt used by ThirdPersonAngles. At heading 0, an x of -6 puts the camera 6 behind on
    // z.
    targetPosition += D3DXVECTOR3{std::sin(h) * drawOffset.x, drawOffset.y, std::cos(h) * drawOffset.x};
    ThirdPersonHeight(targetPosition);
    D3DXVECTOR3 next;
    LerpVector3(&next, &start, &targetPosition, 0.01f * thirdPositionEasing);
    const D3DXVECTOR3 step = next - start;
    const CVisual* target = LookTargetOf(secondTarget);
    const float d0 = target ? Distance(target->position, targetPosition) : 0.0f;
    ThirdPersonMove(step);
    const float d1 = target ? Distance(target->position, position) : 0.0f;
    // A zero starting distance cannot be outrun.
    if (target && d0 > 0 && d1 / d0 > kCatchUpRatio && !m_noClip) SetNoClipTime(kCatchUpNoClipMs);
    ThirdPersonAngles(d1);
    BuildFreeMatrix();
}
