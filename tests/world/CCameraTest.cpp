// The camera: free easing, first and third person, roofs and ground, the
// time-out, screen rays, view and projection, the listener.
#include <gtest/gtest.h>

#include <cmath>

#include "core/MathHelpers.h"
#include "platform/Clock.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/RecordingDevice.h"
#include "resources/CameraView.h"
#include "tests/support/LogCapture.h"
#include "tests/world/CEntTestZone.h"
#include "world/CCamera.h"
#include "world/CCameraListener.h"
#include "world/CEnt.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a camera to the thing list, which then owns and deletes it, and records it in g_engine by
// hand. The record is a plain pointer that the camera's destructor clears.
CCamera* AddCamera(EntTestZone& w) {
    auto* c = new CCamera;
    w.scope.List().AddThing(c);
    g_engine.camera = c;
    return c;
}

TEST(CCamera, ConstructsAsTheMainCamera) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    EXPECT_EQ(c->GetType(), kThingCamera);
    EXPECT_EQ(c->GetSortLevel(), 30000);
    EXPECT_STREQ(c->GetName(), "Main Camera");
    EXPECT_FLOAT_EQ(c->drawnHeading, 0.5f);
    EXPECT_FLOAT_EQ(c->roll, 0.03f);
    EXPECT_TRUE(c->distanceFade);
}

TEST(CCamera, DestructorClearsTheEngineRecordAndTheView) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    // Equal target and current positions leave nothing to ease, so Think publishes exactly this
    // point to the shared camera view.
    c->targetPosition = c->position = {3, 4, 5};
    c->Think();
    EXPECT_FLOAT_EQ(GetCameraView().position.x, 3.0f);
    c->SetKill();
    // The destructor runs here, not in SetKill. It must clear both the engine record and the
    // shared view, or later readers would find a dead camera; c is invalid from now on.
    w.scope.List().RemoveKilled();
    EXPECT_EQ(g_engine.camera, nullptr);
    EXPECT_FLOAT_EQ(GetCameraView().position.x, 0.0f);
}

TEST(CCamera, FreeCameraEasesAndTurnsTheShortWay) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    c->position = {0, 0, 0};
    c->targetPosition = {100, 0, 0};
    c->drawnHeading = 0.1f;
    c->targetHeading = 6.2f;
    c->targetTilt = 1.0f;
    c->Think();
    // A free camera covers 1 % of the remaining way per think: 100 units give 1, and a tilt gap of
    // 1 gives 0.01.
    EXPECT_NEAR(c->position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(c->tilt, 0.01f, 1e-6f);
    // The short way from 0.1 to 6.2 is 6.2 - 6.283 - 0.1 = -0.183, so the heading drops to about
    // 0.0963. The fmod accepts a result stored one full turn higher.
    EXPECT_NEAR(std::fmod(c->drawnHeading, 2 * kPi), 0.1f + 0.02f * (6.2f - 2 * kPi - 0.1f), 1e-4f)
        << "through 0, not up through pi";
    EXPECT_NEAR(c->direction, c->drawnHeading, 1e-6f) << "the listener follows the yaw";
}

TEST(CCamera, ViewIsTheInverseOfTheCameraTransform) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    c->position = c->targetPosition = {150, 1, 150};
    c->drawnHeading = c->targetHeading = 0;
    c->Think();
    D3DXVECTOR3 eye{0, 0, 0}, out;
    // The camera transform leads from camera space to the world, so the camera's own origin lands
    // on its position.
    D3DXVec3TransformCoord(&out, &eye, &c->GetCameraTransform());
    EXPECT_NEAR(out.x, 150.0f, 1e-4f);
    D3DXVECTOR3 ahead{150, 1, 160};
    D3DXVec3TransformCoord(&out, &ahead, &c->world);
    EXPECT_NEAR(out.z, 10.0f, 1e-4f) << "the world matrix holds the view after the think";
    EXPECT_NEAR(out.x, 0.0f, 1e-4f);
}

TEST(CCamera, ScreenCentreUnprojectsStraightAhead) {
    EntTestZone w;
    // ScreenToWorld turns pixels into a direction using the back buffer size, so the size must
    // match the pixels used below: (400, 300) is the centre of 800 x 600.
    g_engine.backBufferWidth = 800;
    g_engine.backBufferHeight = 600;
    CCamera* c = AddCamera(w);
    c->SetProjection(kPi / 4, 800.0f / 600.0f, 0.1f, 1000.0f);
    c->position = c->targetPosition = {10, 2, 10};
    c->drawnHeading = c->targetHeading = kPi / 2;  // facing +x
    c->Think();
    D3DXVECTOR3 p;
    c->ScreenToWorld(&p, 400, 300, 10.0f);
    EXPECT_NEAR(p.x, 20.0f, 1e-3f);
    EXPECT_NEAR(p.y, 2.0f, 1e-3f);
    EXPECT_NEAR(p.z, 10.0f, 1e-3f);
    // The right edge is aspect x tan(fov / 2) x depth to the side.
    c->ScreenToWorld(&p, 800, 300, 10.0f);
    // Facing +x, the right side of the screen is toward -z. Half the view is 1.333 * 0.414 * 10 =
    // 5.52 wide at depth 10, so z is about 4.48. Depth is measured along the view axis, not along
    // the slanted ray.
    EXPECT_NEAR(p.z, 10.0f - (800.0f / 600.0f) * std::tan(kPi / 8) * 10.0f, 1e-3f);
}

TEST(CCamera, ProjectionAndViewGoToTheDevice) {
    EntTestZone w;
    RecordingDevice device;
    g_engine.device = &device;
    CCamera* c = AddCamera(w);
    c->position = {0, 5, -10};
    c->SetProjection(0.8f, 1.5f, 1.0f, 500.0f);
    D3DXMATRIX expected;
    D3DXMatrixPerspectiveFovLH(&expected, 0.8f, 1.5f, 1.0f, 500.0f);
    const D3DXMATRIX& p = c->GetProjection();
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(p(r, k), expected(r, k));
    D3DXMATRIX got;
    device.GetTransform(D3DTS_PROJECTION, &got);
    EXPECT_FLOAT_EQ(got._11, expected._11);
    // The local device is destroyed before w and its things, so the engine must let go of it
    // first.
    g_engine.device = nullptr;
}

TEST(CCamera, UpdateViewSetsTheInverseOfItsAngles) {
    EntTestZone w;
    RecordingDevice device;
    g_engine.device = &device;
    CCamera* c = AddCamera(w);
    c->position = {4, 2, -6};
    c->tilt = 0.3f;
    c->drawnHeading = 1.1f;
    c->UpdateView();
    D3DXMATRIX rx, ry, t, expected;
    D3DXMatrixRotationX(&rx, 0.3f);
    D3DXMatrixRotationY(&ry, 1.1f);
    D3DXMatrixTranslation(&t, 4, 2, -6);
    // Vectors are rows here, so the leftmost matrix acts first: tilt, then heading, then the move
    // to the position. Another order would tilt about a world axis or swing the position around
    // the origin.
    D3DXMatrixMultiply(&expected, &rx, &ry);
    D3DXMatrixMultiply(&expected, &expected, &t);
    D3DXMATRIX view, product;
    device.GetTransform(D3DTS_VIEW, &view);
    // The transform times the view must be the identity, which proves the device got the true
    // inverse and not merely a similar matrix.
    D3DXMatrixMultiply(&product, &c->GetCameraTransform(), &view);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(c->GetCameraTransform()(r, k), expected(r, k), 1e-5f);
            EXPECT_NEAR(product(r, k), r == k ? 1.0f : 0.0f, 1e-5f);
        }
    g_engine.device = nullptr;
}

// An entity for the camera to follow or look at. The list owns it and this struct keeps just the
// pointer, which is dead after RemoveKilled.
struct Followed {
    explicit Followed(EntTestZone& w) {
        ent = new CEnt;
        ent->physicsMode = 0;
        w.scope.List().AddThing(ent);
    }
    CEnt* ent;
};

TEST(CCamera, FirstPersonRidesOnTheFollowedThing) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed f(w);
    f.ent->position = {10, 1, 12};
    f.ent->drawnHeading = 0.3f;
    f.ent->direction = 0.7f;
    c->SetFollow(f.ent);
    c->drawOffset = {0, 0.5f, 0};
    c->Think();
    EXPECT_FLOAT_EQ(c->position.y, 1.5f);
    // The yaw comes from the entity's drawn heading plus half a turn, while the listener's
    // direction is taken from its direction field. In the free camera both are the same angle.
    EXPECT_NEAR(c->drawnHeading, 0.3f + kPi, 1e-5f);
    EXPECT_FLOAT_EQ(c->direction, 0.7f);
    // The position already holds the offset, 1 + 0.5 = 1.5, and the transform adds it once more,
    // so its y translation is 2.
    EXPECT_NEAR(c->GetCameraTransform()._42, 2.0f, 1e-5f) << "eye at twice the offset";
}

TEST(CCamera, ThirdPersonTrailsWithItsEasing) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed f(w);
    f.ent->position = {20, 0, 20};
    f.ent->direction = 0;
    c->SetFollow(f.ent);
    // In third person the offset is not a plain vector: x is the distance along the entity's
    // direction, y the height and z the resting tilt. Around (20, 0, 20) with direction 0 this
    // gives the point (20, 4, 16).
    c->drawOffset = {-4, 4, 0.2f};
    c->position = {20, 4, 16};  // already at the target point
    c->SetThirdPerson(true);
    c->Think();
    EXPECT_NEAR(c->position.z, 16.0f, 1e-4f);
    EXPECT_NEAR(c->position.y, 4.0f, 1e-4f);
    // Moved away: 6 % of the remaining way per tick.
    c->position = {20, 4, 10};
    c->Think();
    // The gap is 16 - 10 = 6, so one think moves the camera by 0.36 to 10.36.
    EXPECT_NEAR(c->position.z, 10.0f + 6.0f * 0.06f, 1e-4f);
    // Two thinks have run by now, so the tilt has been eased twice: LerpAngle gives the first
    // result, and the second step adds 12 % of what was still missing.
    EXPECT_NEAR(c->tilt, LerpAngle(0, 0.2f, 0.12f) + (0.2f - LerpAngle(0, 0.2f, 0.12f)) * 0.12f, 1e-4f);
}

TEST(CCamera, LookTargetTurnsTheCamera) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed look(w);
    look.ent->position = {10, 0, 0};
    look.ent->size = 2.0f;
    c->secondTarget = look.ent;
    c->position = c->targetPosition = {0, 0, 0};
    c->drawnHeading = 0;
    c->Think();  // free: eases toward the target's heading
    // The look target overwrites targetHeading on each think, and the drawn heading then eases
    // toward it, so a heading set by hand would not last.
    EXPECT_NEAR(c->targetHeading, AngleFromXZ(10, 0), 1e-6f);
    EXPECT_NEAR(c->drawnHeading, LerpAngle(0, AngleFromXZ(10, 0), 0.01f), 1e-6f);

    // Third person: the yaw takes the heading at once; with look-at-target
    // the pitch aims at 1.5 sizes above the target and becomes the resting one.
    Followed f(w);
    f.ent->position = {20, 0, 20};
    c->SetFollow(f.ent);
    c->SetThirdPerson(true);
    c->drawOffset = {-4, 4, 0.2f};
    // This is already the trailing point, so the camera stays put and the expected angles can be
    // worked out from fixed positions.
    c->position = {20, 4, 16};
    c->tilt = 0;
    c->lookAtTarget = true;
    look.ent->position = {20, 0, 30};
    c->Think();
    EXPECT_NEAR(c->drawnHeading, AngleFromXZ(0, 14), 1e-5f);
    const float d1 = std::sqrt(4.0f * 4 + 14.0f * 14);
    // The distance includes the height: 4 down and 14 ahead give about 14.56. The aim point is 1.5
    // * 2 = 3 high, 1 below the camera at 4.
    const float aim = -AngleFromXZ(1.5f * 2.0f - 4.0f, d1);
    EXPECT_NEAR(c->drawOffset.z, aim, 1e-5f);
    EXPECT_NEAR(c->tilt, LerpAngle(0, aim, 0.12f), 1e-5f);
    EXPECT_NEAR(c->targetTilt, c->tilt, 1e-6f);
}

TEST(CCamera, ThirdPersonStaysUnderRoofsAndAboveGround) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed f(w);
    c->SetFollow(f.ent);
    c->SetThirdPerson(true);
    // The negative height puts the wanted point 3 below the ground, so both the target and the
    // camera have to be held at 0.25.
    c->drawOffset = {0, -3, 0};
    f.ent->position = {10, 0, 10};
    c->position = {10, 0.25f, 10};
    c->Think();
    EXPECT_NEAR(c->position.y, 0.25f, 1e-5f) << "never below ground + 0.25";
    EXPECT_NEAR(c->targetPosition.y, 0.25f, 1e-5f);
}

TEST(CCamera, ThirdPersonTimesOutAndWarnsWithoutTarget) {
    EntTestZone w;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    CCamera* c = AddCamera(w);
    LogCapture log;
    // Turning third person on without a followed thing logs an error but still takes effect, so
    // the thing may be set afterwards.
    c->SetThirdPerson(true);
    EXPECT_TRUE(log.HasError("Third person isn't going to work without a follow target."));
    EXPECT_TRUE(c->IsThirdPerson());
    Followed f(w);
    c->SetFollow(f.ent);
    c->SetThirdPersonTimeout(200);
    c->Think();
    EXPECT_TRUE(c->IsThirdPerson());
    // The limit is inclusive: with no time passed the mode holds, and at exactly 200 ms it ends.
    // The manual clock makes this exact, whatever the speed of the machine.
    clock.AdvanceMs(200);
    c->Think();
    EXPECT_FALSE(c->IsThirdPerson());
}

TEST(CCamera, ForgetsADeletedFollowedThing) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed f(w);
    c->SetFollow(f.ent);
    c->secondTarget = f.ent;
    // Both links point at the same entity, so its removal has to clear each of them; the think at
    // the end would otherwise read a deleted thing.
    f.ent->SetKill();
    w.scope.List().RemoveKilled();
    EXPECT_EQ(c->follow, nullptr);
    EXPECT_EQ(c->secondTarget, nullptr);
    c->Think();  // free camera now
}

TEST(CCamera, LookTargetAtTheSamePlaceDoesNotDivideByZero) {
    EntTestZone w;
    CCamera* c = AddCamera(w);
    Followed f(w);
    c->SetFollow(f.ent);
    c->secondTarget = f.ent;
    c->SetThirdPerson(true);
    f.ent->position = {10, 0.25f, 10};
    // The camera sits exactly on its look target, so all distances between them are 0. A division
    // by one of them would leave a tilt that is not finite.
    c->position = {10, 0.25f, 10};
    c->Think();
    EXPECT_FALSE(c->IsNoClip());
    EXPECT_TRUE(std::isfinite(c->tilt));
}

struct ListenerLog {
    // The sink is a plain function pointer, so the log travels through the context argument and is
    // cast back here.
    static void Sink(void* ctx, const D3DXVECTOR3& p, const D3DXVECTOR3& front) {
        auto* self = static_cast<ListenerLog*>(ctx);
        self->calls++;
        self->position = p;
        self->front = front;
    }
    int calls = 0;
    D3DXVECTOR3 position, front;
};

TEST(CCamera, PlacesTheListener) {
    EntTestZone w;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    ListenerLog listener;
    SetCameraListenerSink(ListenerLog::Sink, &listener);
    CCamera* c = AddCamera(w);
    c->position = c->targetPosition = {1, 2, 3};
    c->drawnHeading = c->targetHeading = kPi / 2;
    // Makes the first report due. The second think happens in the same millisecond and must not
    // report again.
    clock.AdvanceMs(1);
    c->Think();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_NEAR(listener.front.x, 1.0f, 1e-5f);
    EXPECT_NEAR(listener.front.z, 0.0f, 1e-5f);
    c->Think();
    EXPECT_EQ(listener.calls, 1) << "at most once a millisecond";
    // The sink is global and points at a local log, so it has to be taken out before the test
    // returns.
    SetCameraListenerSink(nullptr, nullptr);
}

// A building of height 3 with a roof over the tiles (cols 6..8, rows 6..8).
void AddBuilding(EntTestZone& w, bool blocked) {
    world::SubZone house;
    house.heightMode = 1;
    house.height = 3.0f;
    house.roofType = world::kRoofAll;
    // Add returns the index the tiles need to find their height and roof type, so the sub zone
    // must be added before the loop.
    const int index = w.zone.SubManager()->Add(house);
    for (int c = 6; c <= 8; ++c)
        for (int r = 6; r <= 8; ++r) {
            w.zone.GetTile(c, r).subZone = index;
            // A wall tile stops the camera only with the blocked flag, so the roof test can leave
            // it out and see the effect of the roof alone.
            w.Block(c, r, world::kTileWall | (blocked ? world::kTileBlocked : 0));
        }
}

TEST(CCamera, ThirdPersonTargetIsPulledUnderARoof) {
    EntTestZone w;
    AddBuilding(w, false);
    CCamera* c = AddCamera(w);
    Followed f(w);
    c->SetFollow(f.ent);
    c->SetThirdPerson(true);
    // The wanted height of 4 lies above the roof at 3. The camera has to stay half a unit under
    // it, at 2.5, where it already starts.
    c->drawOffset = {0, 4, 0};
    const float t = w.Tile();
    f.ent->position = {7.5f * t, 0, 7.5f * t};
    c->position = {7.5f * t, 2.5f, 7.5f * t};
    c->Think();
    EXPECT_NEAR(c->targetPosition.y, 2.5f, 1e-5f);
    EXPECT_NEAR(c->position.y, 2.5f, 1e-5f);
}

TEST(CCamera, ThirdPersonIsStoppedByABlockedWallUntilNoClip) {
    EntTestZone w;
    AddBuilding(w, true);
    CCamera* c = AddCamera(w);
    Followed f(w);
    c->SetFollow(f.ent);
    c->SetThirdPerson(true);
    c->drawOffset = {0, 1, 0};
    const float t = w.Tile();
    // The followed thing inside the building, the camera just west of it.
    f.ent->position = {7.5f * t, 0, 7.5f * t};
    c->position = {6.0f * t - 0.05f, 1.0f, 7.5f * t};
    // Unhindered, 20 thinks at 6 % cover about 71 % of the way to the middle of the building, well
    // past the wall's edge, so staying west of it shows the wall holds.
    for (int i = 0; i < 20; ++i) c->Think();
    EXPECT_LT(c->position.x, 6.0f * t) << "the wall (floor 3) is above the camera";
    // No-clip switches the wall check off for a time, and the same number of thinks now carries
    // the camera inside.
    c->SetNoClipTime(1000);
    for (int i = 0; i < 20; ++i) c->Think();
    EXPECT_GT(c->position.x, 6.0f * t);
}

}  // namespace
