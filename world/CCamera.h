// The game's one camera: a visual in the scene list that owns the
// projection, sets the view on every logic tick and places the sound
// listener. Free (eases toward a target set by scripts), first person
// (rides on the followed thing) or third person (trails the followed thing,
// kept above ground and under roofs, moved against blocked tiles).
//
// Angles it keeps in the visual's fields: tilt = pitch, drawnHeading = yaw.
// follow = the followed thing, secondTarget = the look target; drawOffset
// is the eye offset (first person) or (distance along the followed heading,
// height, resting pitch) in third person.
#pragma once

#include "core/CTickTimer.h"
#include "resources/CVisual.h"

class CCamera : public CVisual {
public:
    static constexpr int kSortLevel = 30000;

    CCamera();
    // Clears the engine record's camera when it is this one and withdraws
    // the published view.
    ~CCamera() override;

    void Think() override;
    void Render() override { CVisual::Render(); }
    void RestoreDeviceObjects() override {}
    void InitDeviceObjects() override {}
    void DeleteDeviceObjects() override {}
    void InvalidateDeviceObjects() override {}

    // Stores the parameters and builds the projection; with a device sets
    // it and a look-at view toward the look-at point.
    void SetProjection(float fieldOfView, float aspect, float nearDistance, float farDistance);
    // Rebuilds the camera transform from pitch, yaw and position and sets
    // its inverse as the view (with a device).
    void UpdateView();
    // Switches third person and the time-out off; on without a follow
    // target logs an error (the flag stays on).
    void SetThirdPerson(bool on);
    // 0: no time-out; otherwise third person ends after the milliseconds.
    void SetThirdPersonTimeout(int ms);
    // Third-person moves skip the tile collision for the milliseconds.
    void SetNoClipTime(int ms);
    // The world point under the screen pixel at the depth along the view.
    void ScreenToWorld(D3DXVECTOR3* out, int screenX, int screenY, float depth) const;

    const D3DXMATRIX& GetProjection() const { return m_projection; }
    const D3DXMATRIX& GetCameraTransform() const { return m_cameraTransform; }
    float GetFieldOfView() const { return m_fov; }
    float GetAspect() const { return m_aspect; }
    bool IsThirdPerson() const { return m_thirdPerson; }
    bool IsNoClip() const { return m_noClip; }
    bool IsTimeoutOn() const { return m_timeoutOn; }

    D3DXVECTOR3 lookAt{0, 0, 0};
    D3DXVECTOR3 up{0, 1, 0};
    float followedHeading = 0;
    D3DXVECTOR3 targetPosition{0, 0, 0};
    float targetTilt = 0;
    float targetHeading = 0;
    float thirdPositionEasing = 6.0f;
    float thirdYawEasing = 6.0f;
    float freeEasing = 1.0f;
    float freeYawEasing = 2.0f;
    float lookTargetYawEasing = 1.0f;
    float lookTargetHeightFactor = 1.5f;
    bool lookAtTarget = false;
    bool distanceFade = true;

private:
    void ThinkThirdPerson();
    void ThinkFirstPerson();
    void ThinkFree();
    void FollowThirdPerson();
    // Keeps the world matrix as the camera transform, inverts it in place
    // and sets it as the view; publishes the view for the visuals.
    void KeepAndSetView();
    void BuildFreeMatrix();
    void PlaceListener();
    void PublishView();
    void ThirdPersonHeight(D3DXVECTOR3& target) const;
    void ThirdPersonMove(const D3DXVECTOR3& step);
    void ThirdPersonAngles(float d1);

    float m_fov = 0, m_aspect = 0, m_near = 0, m_far = 0;
    D3DXMATRIX m_projection;
    D3DXMATRIX m_cameraTransform;
    bool m_thirdPerson = false;
    bool m_timeoutOn = false;
    CTickTimer m_timeout;
    bool m_noClip = false;
    CTickTimer m_noClipTimer;
    CTickTimer m_listenerTimer;
};

// The view-space point ((x - hw) / hw x aspect x t x depth,
// -(y - hh) / hh x t x depth, depth), t = tan(fov / 2), hw and hh the half
// width and height, through the transform. A zero width or height gives the
// transformed (0, 0, depth).
void UnprojectScreenPoint(D3DXVECTOR3* out, float x, float y, float depth, const D3DXMATRIX& transform,
                          float fieldOfView, float aspect, int width, int height);
