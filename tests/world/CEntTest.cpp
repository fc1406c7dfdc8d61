// The entity's movement step as numbers: resting, landing and bouncing,
// acceleration, slopes and friction, tile and wall collision, rolling,
// ground tilt and the shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/CInput.h"
#include "platform/Clock.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/ResourceType.h"
#include "tests/core/FakeInputSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/XFileWriter.h"
#include "tests/world/CEntTestZone.h"
#include "world/CEnt.h"
#include "world/CEntCollision.h"
#include "world/CEntSound.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Counts the sounds asked for. The factory's answer is the new count, so it is never 0 and the
// caller takes the sound as created.
int g_sounds = 0;
int CountSound(void*, CThingList&, const D3DXVECTOR3&, const char*, int) { return ++g_sounds; }

// Puts the counting factory in place for one test and removes it at the end, so no other test sees
// a factory left behind. The count starts at 0 each time.
struct SoundCounter {
    SoundCounter() {
        g_sounds = 0;
        SetPositionalSoundFactory(CountSound, nullptr);
    }
    ~SoundCounter() { SetPositionalSoundFactory(nullptr, nullptr); }
};

// Makes an entity that the scene list owns, so tests use the pointer but never delete it. The
// position is set before it joins the list.
CEnt* AddEnt(EntTestZone& w, float x, float y, float z) {
    auto* e = new CEnt;
    e->position = {x, y, z};
    w.scope.List().AddThing(e);
    return e;
}

TEST(CEntPhysics, RestsOnFlatGroundWithGravityClearedEachStep) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 10, 0, 10);
    // Without a walking speed only gravity is left, so x and z must stay exactly where they were.
    e->SetSpeed(0);
    for (int i = 0; i < 50; ++i) e->Think();
    // Each step snaps back to the ground before gravity pulls one tick.
    EXPECT_NEAR(e->position.y, -0.0025f, 1e-6f);
    // The fall speed is one tick of gravity, not fifty. If landing did not clear it, it would have
    // grown to 50 * 0.0025 = 0.125.
    EXPECT_NEAR(e->fallVelocity.y, -0.0025f, 1e-6f);
    EXPECT_FLOAT_EQ(e->position.x, 10.0f);
    EXPECT_FLOAT_EQ(e->position.z, 10.0f);
}

TEST(CEntPhysics, HardLandingBouncesAndPlaysOneSoundPer300ms) {
    EntTestZone w;
    SoundCounter sounds;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    CEnt* e = AddEnt(w, 10, 0, 10);
    // Moves past the 300 ms gap counted from the start, or the very first bounce would be silent.
    clock.AdvanceMs(300);
    e->SetSpeed(0);
    e->SetBounceSound("sound\\bounce.wav");
    // A fall of 0.5 comes back as 0.25, half the speed, so the default bounce factor is 0.5.
    e->fallVelocity.y = -0.5f;
    e->Think();
    // Reflected to +0.25 then this step's gravity (0.25 x 0.01).
    EXPECT_NEAR(e->fallVelocity.y, 0.25f - 0.0025f, 1e-6f);
    EXPECT_EQ(g_sounds, 1);
    // Puts the entity back on the ground with the same fall, so each think is a fresh hard landing
    // and only the clock differs.
    e->position.y = 0;
    e->fallVelocity.y = -0.5f;
    clock.AdvanceMs(100);
    e->Think();
    EXPECT_EQ(g_sounds, 1) << "a second bounce within 300 ms is silent";
    e->position.y = 0;
    e->fallVelocity.y = -0.5f;
    // 100 + 200 = 300 ms since the last sound that played. The silent bounce did not restart the
    // wait, and exactly 300 is enough.
    clock.AdvanceMs(200);
    e->Think();
    EXPECT_EQ(g_sounds, 2);
}

// Only a fall faster than -0.03 per tick bounces; a slower one, and one of
// exactly -0.03, comes to rest on the ground.
TEST(CEntPhysics, TheHardLandingThresholdIsStrictlyBelowMinusPointZeroThree) {
    EntTestZone w;
    SoundCounter sounds;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    struct Case {
        float fall;
        bool hard;
    } cases[] = {{-0.02f, false}, {-0.0299f, false}, {-0.03f, false}, {-0.0301f, true}, {-0.2f, true}};
    for (const auto& c : cases) {
        // Each case gets a new entity, so no sound time or speed carries over. It starts 0.01
        // above the ground, which even the slowest fall of 0.02 covers in one tick.
        CEnt* e = AddEnt(w, 10, 0.01f, 10);
        clock.AdvanceMs(300);  // the bounce sound is ready
        e->SetSpeed(0);
        e->SetBounceSound("sound\\bounce.wav");
        e->fallVelocity.y = c.fall;
        const int before = g_sounds;
        e->Think();
        const float gravity = 0.0025f;
        // A hard landing turns the fall round, scales it by bounce and then takes one tick of
        // gravity: 0.0301 * 0.5 - 0.0025 = 0.01255. A soft one is cleared first and leaves just
        // -0.0025.
        const float expected = c.hard ? -c.fall * e->bounce - gravity : -gravity;
        EXPECT_NEAR(e->fallVelocity.y, expected, 1e-6f) << c.fall;
        EXPECT_EQ(g_sounds - before, c.hard ? 1 : 0) << c.fall;
        // Landing sets the height to 0 before the new velocity is added, so height and velocity
        // end up equal.
        EXPECT_NEAR(e->position.y, e->fallVelocity.y, 1e-6f) << c.fall << ": moved on from the ground";
    }
}

TEST(CEntPhysics, CollisionTypeZeroRestsItsSizeAboveGround) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 10, 5, 10);
    e->collisionType = 0;
    e->size = 2.0f;
    e->SetSpeed(0);
    // Falling the 3 units from 5 to 2 takes about 49 ticks. The rest of the 400 lets the bounces
    // die out.
    for (int i = 0; i < 400; ++i) e->Think();
    // Collision type 0 keeps the origin one size, here 2, above the terrain. The last tick of
    // gravity has been applied after the snap.
    EXPECT_NEAR(e->position.y, 2.0f - 0.0025f, 1e-4f);
}

TEST(CEntPhysics, AcceleratesOnTheGroundOnly) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 20, 0, 20);
    e->physicsMode = 3;  // no collision
    // Exactly 100 steps are needed to reach 5. The check after 99 catches a step that is too
    // large, the one after 100 a step that is too small.
    for (int i = 0; i < 99; ++i) e->Think();
    EXPECT_LT(e->currentSpeed, 5.0f);
    e->Think();
    EXPECT_NEAR(e->currentSpeed, 5.0f, 1e-4f);

    // Thirty units up, nothing touches the ground, so the speed stays 0 while two ticks of gravity
    // make the fall -0.005.
    CEnt* air = AddEnt(w, 20, 30, 20);
    air->Think();
    air->Think();
    EXPECT_FLOAT_EQ(air->currentSpeed, 0.0f);
    EXPECT_LT(air->fallVelocity.y, -0.004f);
}

TEST(CEntPhysics, FallsUnderTheZoneGravity) {
    EntTestZone w;
    w.zone.Header();
    CEnt* e = AddEnt(w, 10, 10, 10);
    // Gravity is added before the move, so the first step already covers 0.0025 and the sum runs
    // from 1 to 10, not from 0 to 9. The entity ends at 10 - 0.1375 = 9.8625.
    for (int i = 0; i < 10; ++i) e->Think();
    EXPECT_NEAR(e->fallVelocity.y, -0.025f, 1e-6f);
    // y = 10 - 0.0025 (1 + 2 + ... + 10)
    EXPECT_NEAR(e->position.y, 10.0f - 0.0025f * 55.0f, 1e-4f);
}

TEST(CEntPhysics, ModeZeroOnlyTurns) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 10, 30, 10);
    e->physicsMode = 0;
    e->SetTargetDirection(1.0f);
    e->Think();
    EXPECT_FLOAT_EQ(e->position.y, 30.0f);
    // A turn covers 8% of what is left to the target, here 0.08 of 1. It slows down as it nears
    // the target.
    EXPECT_NEAR(e->direction, 1.0f * 0.08f, 1e-5f);
    // A direction of 0 is drawn at pi. Had the turn come first, the heading would be off by 0.08.
    EXPECT_NEAR(e->drawnHeading, kPi, 1e-5f) << "the heading is taken before the turn";
    EXPECT_TRUE(e->rebuild);
}

TEST(CEntPhysics, SlopeSlideIsTakenBackByFriction) {
    EntTestZone w;
    g_engine.terrain = nullptr;  // the entity keeps its own normal off the terrain
    CEnt* e = AddEnt(w, 10, 0, 10);
    e->SetSpeed(0);
    // The y part is worked out from x to keep the normal at unit length: 0.2 squared is 0.04, and
    // the rest is 0.96.
    e->groundNormal = {0.2f, std::sqrt(1.0f - 0.04f), 0.0f};
    e->physicsMode = 3;
    e->Think();
    // With the default friction the whole slide of this step is taken back, so the entity stands
    // still on the slope.
    EXPECT_NEAR(e->fallVelocity.x, 0.0f, 1e-7f);

    CEnt* s = AddEnt(w, 12, 0, 12);
    s->SetSpeed(0);
    s->physicsMode = 3;
    s->groundNormal = e->groundNormal;
    // With this little friction 0.002 of the slide is left after each step, and it adds up: 0.002,
    // then 0.004.
    s->groundFriction = 0.001f;
    s->Think();
    EXPECT_NEAR(s->fallVelocity.x, 0.002f, 1e-6f);
    // Gravity has lowered the entity a little, so it is put back for the second step to start from
    // the same height.
    s->position.y = 0;
    s->Think();
    EXPECT_NEAR(s->fallVelocity.x, 0.004f, 1e-6f);
    EXPECT_FLOAT_EQ(e->groundNormal.x, 0.2f) << "each entity keeps its own normal";
}

TEST(CEntPhysics, GridCollisionCutsTheBlockedAxisAndBounces) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(7, 5);  // the tile east of (6, 5)
    CEnt* e = AddEnt(w, 6.9f * t, 0, 5.5f * t);
    e->SetSpeed(0);
    // All the motion comes from the force velocity, as the walking speed is 0. It heads
    // diagonally, so one axis can be cut while the other goes on.
    e->forceVelocity = {0.02f, 0, 0.01f};
    e->currentSpeed = 0;
    e->size = 0.4f;
    const float x0 = e->position.x, z0 = e->position.z;
    e->MovementStep();
    EXPECT_FLOAT_EQ(e->position.x, x0);
    EXPECT_GT(e->position.z, z0);
    // Collision cuts the movement of this step only. The force itself stays, so the entity moves
    // on as soon as the way is free.
    EXPECT_GT(e->forceVelocity.x, 0.0f) << "the force velocity keeps its components";

    e->wallBounce = 1;
    e->direction = 0.5f;
    const D3DXVECTOR3 before = e->forceVelocity;
    e->MovementStep();
    // The step turns first, from 0.5 toward 0 by 8% to 0.46, and the bounce then adds half a
    // circle: about 3.60, kept below a full circle.
    EXPECT_NEAR(e->direction, std::fmod(0.5f * (1 - 0.08f) + kPi, 2 * kPi), 1e-4f);
    // The target follows the new direction, or the entity would at once start turning back to the
    // wall.
    EXPECT_NEAR(e->targetDirection, e->direction, 1e-6f);
    EXPECT_LT(e->forceVelocity.x, 0.0f);
    (void)before;
}

TEST(CEntPhysics, GridCollisionAtTheZoneEdgeStopsAndReportsBlocked) {
    EntTestZone w;
    D3DXVECTOR3 v{-0.02f, 0, 0.01f};
    // A step of 0.02 toward -x from 0.01 would leave the zone. Unlike a blocked tile this stops
    // both axes, so there is no sliding along the edge.
    EXPECT_FALSE(MoveWithGridCollision(v, {0.01f, 0, 5}, 100.0f, 0.1f));
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);

    D3DXVECTOR3 free{0.01f, 0, 0.01f};
    EXPECT_TRUE(MoveWithGridCollision(free, {5, 0, 5}, 100.0f, 0.1f));
    EXPECT_FLOAT_EQ(free.x, 0.01f);
}

TEST(CEntPhysics, GridCollisionInsideABlockedTileZeroes) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(3, 3);
    D3DXVECTOR3 v{0.0f, 0, 0.0f};
    // Even without any movement the answer is false, because the position itself lies in a blocked
    // tile. False therefore does not mean that something was cut.
    EXPECT_FALSE(MoveWithGridCollision(v, {3.5f * t, 0, 3.5f * t}, 100.0f, 0.1f));
}

// Code 7 means the probe landed in a blocked tile. The same step of 0.01 from 0.005 before the
// edge is zeroed on both axes, but it answers true along x and false along z. The difference
// between the two probes is kept on purpose by this test.
TEST(CEntPhysics, WallCollisionCodeSevenDependsOnTheProbe) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(4, 4);
    // x probe lands inside the blocked tile: zeroed, and the pass is fine.
    D3DXVECTOR3 vx{0.01f, 0, 0.0f};
    EXPECT_TRUE(MoveWithWallCollision(vx, {4.0f * t - 0.005f, 0, 4.5f * t}, 100.0f, 0.0f));
    EXPECT_EQ(vx.x, 0.0f);
    // z probe lands inside: zeroed, retried, not fine.
    D3DXVECTOR3 vz{0.0f, 0, 0.01f};
    EXPECT_FALSE(MoveWithWallCollision(vz, {4.5f * t, 0, 4.0f * t - 0.005f}, 100.0f, 0.0f));
    EXPECT_EQ(vz.z, 0.0f);
    // Free ground passes untouched.
    D3DXVECTOR3 free{0.01f, 0, 0.01f};
    EXPECT_TRUE(MoveWithWallCollision(free, {1, 0, 1}, 100.0f, 0.1f));
    EXPECT_FLOAT_EQ(free.z, 0.01f);
}

TEST(CEntPhysics, WallCollisionEdgeCodesCutTowardTheWall) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(4, 4);
    // Moving +x toward the low-x edge of the blocked tile, inside its margin.
    D3DXVECTOR3 v{0.001f, 0, 0.0f};
    // The position is 0.1 from the edge with a margin of 0.3, so the velocity is cut before the
    // tile itself is reached.
    MoveWithWallCollision(v, {4.0f * t - 0.1f, 0, 4.5f * t}, 100.0f, 0.3f);
    EXPECT_EQ(v.x, 0.0f);
    // Moving -x away from it keeps going.
    D3DXVECTOR3 away{-0.001f, 0, 0.0f};
    MoveWithWallCollision(away, {4.0f * t - 0.1f, 0, 4.5f * t}, 100.0f, 0.3f);
    // Movement out of the margin must survive, or an entity that got this close could never leave
    // the wall again.
    EXPECT_FLOAT_EQ(away.x, -0.001f);
}

// Every edge code of both probes, moving toward and away from the wall: a
// cut by the x probe's low-x code goes on (and may stay fine), every other
// hit retries, and a hit that cuts nothing retries until the ten passes
// are spent (bounded, velocity kept, false).
TEST(CEntPhysics, WallCollisionCodeTable) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(4, 4);  // x and z in [4t, 5t)
    // lo and hi lie 0.1 outside the tile, within the margin of 0.3. mid is the tile's centre line,
    // so just one edge matters in each case.
    const float lo = 4.0f * t - 0.1f, hi = 5.0f * t + 0.1f, mid = 4.5f * t;
    struct Case {
        const char* what;
        int code;  // at the first probe
        float x, z, vx, vz;
        bool ok;
        float outX, outZ;
    } cases[] = {
        {"x code 3 toward the wall: cut, goes on", 3, lo, mid, 0.001f, 0, true, 0, 0},
        {"x code 3 away: kept", 3, lo, mid, -0.001f, 0, true, -0.001f, 0},
        {"x code 4 toward the wall: cut, retried", 4, hi, mid, -0.001f, 0, false, 0, 0},
        {"x code 4 away: retried ten times", 4, hi, mid, 0.001f, 0, false, 0.001f, 0},
        {"x code 5 goes on", 5, mid, lo, 0.001f, 0, true, 0.001f, 0},
        {"x code 6 goes on", 6, mid, hi, 0.001f, 0, true, 0.001f, 0},
        {"z code 5 toward the wall: cut, retried", 5, mid, lo, 0, 0.001f, false, 0, 0},
        {"z code 5 away: retried ten times", 5, mid, lo, 0, -0.001f, false, 0, -0.001f},
        {"z code 6 toward the wall: cut, retried", 6, mid, hi, 0, -0.001f, false, 0, 0},
        {"z code 6 away: retried ten times", 6, mid, hi, 0, 0.001f, false, 0, 0.001f},
        {"z code 3 always retries", 3, lo, mid, 0, 0.001f, false, 0, 0.001f},
        {"z code 4 always retries", 4, hi, mid, 0, -0.001f, false, 0, -0.001f},
        {"x cut, then z code 3 retries", 3, lo, mid, 0.001f, 0.001f, false, 0, 0.001f},
        {"z code 0 is fine", 0, 1.0f, 1.0f, 0, 0.001f, true, 0, 0.001f},
    };
    for (const Case& c : cases) {
        // Works out the point of the probe under test: x moved and z not yet when there is x
        // movement, otherwise z moved.
        const D3DXVECTOR3 probe{c.x + c.vx, 0, c.vx != 0 ? c.z : c.z + c.vz};
        // Checks the setup before the behaviour. If the zone answered another code, the row would
        // test something other than its text says.
        ASSERT_EQ(w.zone.CheckWallCollision(probe, 0.3f), c.code) << c.what;
        // The y part is given a value so that a change to it would show.
        D3DXVECTOR3 v{c.vx, 0.5f, c.vz};
        EXPECT_EQ(MoveWithWallCollision(v, {c.x, 0, c.z}, 100.0f, 0.3f), c.ok) << c.what;
        EXPECT_FLOAT_EQ(v.x, c.outX) << c.what;
        EXPECT_FLOAT_EQ(v.z, c.outZ) << c.what;
        EXPECT_FLOAT_EQ(v.y, 0.5f) << c.what << ": y is never touched";
    }
}

TEST(CEntPhysics, CameraPassesOverLowBlockedTiles) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(4, 4);
    D3DXVECTOR3 high{0.5f, 0, 0};
    // From 0.3 before the edge a step of 0.5 ends 0.2 inside the tile. At height 2 the camera is
    // above the tile's floor, so nothing is cut.
    EXPECT_TRUE(MoveCameraWithCollision(high, {4.0f * t - 0.3f, 2.0f, 4.5f * t}, 0.01f));
    EXPECT_FLOAT_EQ(high.x, 0.5f) << "the floor (0) is below the camera";
    D3DXVECTOR3 low{0.5f, 0, 0};
    // Below the floor the tile blocks. The x part is cleared, yet the answer is true, since the
    // camera ends in a free place after the cut.
    EXPECT_TRUE(MoveCameraWithCollision(low, {4.0f * t - 0.3f, -1.0f, 4.5f * t}, 0.01f));
    EXPECT_EQ(low.x, 0.0f);
}

TEST(CEntPhysics, CameraMovingIntoACornerEndsFreeWithoutALockUp) {
    EntTestZone w;
    const float t = w.Tile();
    w.Block(4, 4);
    LogCapture log;
    // Both axes move into the tile; each try clears one, so it ends free.
    D3DXVECTOR3 d{0.5f, 0, 0.5f};
    EXPECT_TRUE(MoveCameraWithCollision(d, {4.0f * t - 0.3f, -1.0f, 4.0f * t - 0.3f}, 0.01f));
    EXPECT_FALSE(log.Contains("Camera got locked up."));
}

TEST(CEntPhysics, RollTermHasAFloor) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 10, 0, 10);
    e->physicsMode = 3;
    e->SetSpeed(0);
    e->rollFlag = true;
    e->groundTilt = false;
    // A large size is used to bring the roll factor, which depends on it, down to its lower limit
    // of 0.001.
    e->size = 20.0f;
    e->forceVelocity = {0.1f, 0, 0};
    const float roll0 = e->roll;
    e->MovementStep();
    // At the limit the roll changes by 0.001 * velocity * 0.01, about 0.000001 here, hence the
    // very small tolerance.
    EXPECT_NEAR(e->roll - roll0, 0.001f * e->totalVelocity.x * 0.01f, 1e-9f);
}

TEST(CEntPhysics, GroundTiltTable) {
    struct Case {
        D3DXVECTOR3 n;
        float tx, tz;
    } cases[] = {
        {{0, 1, 0}, 0, 0},
        {{0, 0.70710678f, 0.70710678f}, kPi / 4, 0},
        {{0, 0.70710678f, -0.70710678f}, -kPi / 4, 0},
        {{0.70710678f, 0.70710678f, 0}, 0, -kPi / 4},
        {{-0.5f, 0.8660254f, 0}, 0, kPi / 6},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so an output left unwritten would fail.
        float tx = 9, tz = 9;
        // The angle is measured from straight up, so (-0.5, 0.866) leans 30 degrees, pi / 6. A
        // positive z in the normal gives a positive x tilt, but a positive x gives a negative z
        // tilt.
        CEnt::GetGroundTilt(c.n, &tx, &tz);
        EXPECT_NEAR(tx, c.tx, 1e-5f);
        EXPECT_NEAR(tz, c.tz, 1e-5f);
    }
}

TEST(CEntPhysics, ShadowFadesAndIsNotMirroredHighUp) {
    EntTestZone w;
    CEnt* e = AddEnt(w, 10, 15, 10);
    e->shadow = 1;
    e->physicsMode = 3;
    e->MovementStep();
    // The shadow fades in a straight line and is gone at about 30 units. At roughly 15 the factor
    // is about 0.5.
    EXPECT_NEAR(e->shadowFactor, 1.0f - e->position.y * 0.0333333f, 1e-4f);
    // The shadow lies 0.03 above the flat ground and is pressed to a height of 0.02, whatever the
    // entity's own height.
    EXPECT_NEAR(e->shadowMatrix._42, 0.03f, 1e-6f);
    EXPECT_NEAR(e->shadowMatrix._22, 0.02f, 1e-6f);
    // At 45 the line would give 1 - 1.5 = -0.5. Without the limit at 0 that would be a negative
    // scale, which turns the shadow's mesh inside out.
    e->position.y = 45.0f;
    e->MovementStep();
    EXPECT_EQ(e->shadowFactor, 0.0f);
    EXPECT_GE(e->shadowMatrix._11, 0.0f);
    EXPECT_EQ(e->scale.x, 1.0f) << "the scale comes back after the shadow";
}

// Drawn through the recording device: a shadow no step has placed yet or
// one that has faded out is not drawn at all, while a mesh near the ground
// draws itself and its shadow.
TEST(CEntPhysics, NoShadowIsDrawnOnceItHasFadedOut) {
    EntTestZone w;
    TempFolder dir;
    RecordingDevice device;
    auto manager = std::make_unique<CManager>();
    g_engine.device = &device;
    g_engine.resourceManager = manager.get();
    g_engine.engineRunning = true;
    const std::string path = dir.Write("grid.x", FormatXFileText(MakeXGrid(2)));
    CEnt* e = AddEnt(w, 10, 15, 10);
    e->SetVisual(path.c_str(), kResourceXMesh);
    e->InitDeviceObjects();
    e->shadow = 1;
    e->physicsMode = 3;
    // Clears what loading has recorded, so the count covers this one Render. The same is done
    // before each later measurement.
    device.ClearLog();
    // Rendered before any step, with the shadow switched on but its matrix not yet set.
    e->Render();
    const size_t unplaced = device.Draws().size();
    e->MovementStep();
    device.ClearLog();
    e->Render();
    const size_t withShadow = device.Draws().size();
    e->shadow = 0;
    device.ClearLog();
    e->Render();
    // The number of draws for the mesh by itself, which the other counts are compared with. No
    // fixed number is assumed.
    const size_t alone = device.Draws().size();
    ASSERT_GT(alone, 0u);
    ASSERT_GT(withShadow, alone);
    EXPECT_EQ(unplaced, alone) << "no shadow before a step has placed it";
    e->shadow = 1;
    e->position.y = 45.0f;
    e->MovementStep();
    device.ClearLog();
    e->Render();
    EXPECT_EQ(device.Draws().size(), alone);
    EXPECT_EQ(e->shadow, 1) << "the switch stays on";
    // The entities must go while the manager and the device still exist. Both are declared after
    // w, so leaving it to w's destructor would be too late.
    w.scope.List().DeleteAll();
    g_engine.resourceManager = nullptr;
    g_engine.device = nullptr;
}

TEST(CEntPhysics, HoldingIWritesTheDebugLine) {
    EntTestZone w;
    // The key state is shared between the test and the fake system, so a press made here reaches
    // the input object.
    auto keys = std::make_shared<FakeInputState>();
    CInput input;
    ASSERT_EQ(input.InitWithSystem(std::make_unique<FakeInputSystem>(keys), nullptr), S_OK);
    g_engine.input = &input;
    CEnt* e = AddEnt(w, 10, 0, 10);
    e->physicsMode = 3;
    e->SetSpeed(0);
    LogCapture log;
    e->Think();
    EXPECT_FALSE(log.Contains("Accel x:"));
    keys->Press(0x17);
    // A press is seen only after Update has read the keys, so this has to come before the think.
    input.Update();
    e->Think();
    // One think writes exactly one line. The full text is compared, so a change to the format or
    // the number of decimals fails here.
    EXPECT_EQ(log.CountContaining("Accel x:0.000000, z: 0.000000 - f_dir is 0.000000. Normal is "
                                  "X: 0.0000 Y: 1.0000 Z: 0.0000 - X Tilt: 0.000000 - Z Tilt: 0.000000"),
              1);
    // input is a local object, and the global pointer must not be left pointing to it.
    g_engine.input = nullptr;
}

TEST(CEntPhysics, TargetDirectionIsReducedKeepingSign) {
    CEnt e;
    e.direction = 7.0f;
    // Setting a target also brings the current direction into range: 7 becomes about 0.717. The
    // target -7 becomes about -0.717 and not 5.566, as the sign is kept.
    e.SetTargetDirection(-7.0f);
    EXPECT_NEAR(e.direction, 7.0f - 2 * kPi, 1e-5f);
    EXPECT_NEAR(e.targetDirection, -7.0f + 2 * kPi, 1e-5f);
}

TEST(CEntPhysics, BounceSoundIsRefusedWhileTheListIsTornDown) {
    SoundCounter sounds;
    // Has to run before the zone is built, because building it supplies the scene list. The
    // refusal is answered with 0.
    EXPECT_EQ(PlaySoundAtPosition({0, 0, 0}, "a.wav", 1), 0) << "no scene list";
    EntTestZone w;
    // The 1 is the counting factory's answer, the first sound since the counter was reset.
    EXPECT_EQ(PlaySoundAtPosition({0, 0, 0}, "a.wav", 1), 1);
    // An empty name is refused before the factory is asked.
    EXPECT_EQ(PlaySoundAtPosition({0, 0, 0}, "", 1), 0);
}

// A thing whose destructor makes another, as an "ONKILL" making a sound.
int g_madeAlive = 0;
// Counts the living objects, so a refused one that was not deleted would show as a count above 0.
struct Made : CThing {
    Made() { ++g_madeAlive; }
    ~Made() override { --g_madeAlive; }
};
// Adds to the list that is just deleting it. The result is static because the object is gone by
// the time the test reads it.
struct Maker : CThing {
    ~Maker() override { result = AddSceneThing(*list, new Made); }
    CThingList* list = nullptr;
    static inline int result = 0;
};

TEST(CEntPhysics, ThingsMadeDuringTearDownAreRefusedAtOnce) {
    LogCapture log;
    g_madeAlive = 0;
    {
        CThingList list;
        auto* maker = new Maker;
        maker->list = &list;
        list.AddThing(maker);
        list.DeleteAll();
        // The refusal is a value of its own, -1, while a successful add answers a positive number.
        EXPECT_EQ(Maker::result, -1);
        // AddSceneThing takes the object over even when it refuses it, and deletes it at once. The
        // caller must not use or delete it afterwards.
        EXPECT_EQ(g_madeAlive, 0);
        EXPECT_EQ(list.GetCount(), 0);
    }
    EXPECT_TRUE(log.Contains("the scene list is shutting down"));
    CThingList list;
    // The refusal belongs to the list being torn down. A new list accepts things as usual.
    EXPECT_GT(AddSceneThing(list, new Made), 0);
}

// Emitters are recognised by their type value, so a bare visual with that type is enough here.
struct FakeEmitter : CVisual {
    FakeEmitter() { SetType(kThingParticle); }
};

TEST(CEntPhysics, KillAllParticleEmittersStopsFollowingAndKills) {
    EntTestZone w;
    auto* emitter = new FakeEmitter;
    auto* other = new CEnt;
    w.scope.List().AddThing(emitter);
    w.scope.List().AddThing(other);
    emitter->SetFollow(other);
    // Goes through the whole list and marks the emitters as killed. They are not deleted yet, so
    // the pointers may still be read below.
    KillAllParticleEmitters(&w.scope.List());
    EXPECT_TRUE(emitter->IsKilled());
    // The link is cut as well as the kill set, so the emitter keeps no pointer to an entity that
    // may go first.
    EXPECT_EQ(emitter->follow, nullptr);
    EXPECT_FALSE(other->IsKilled());
    // A null list is accepted and does nothing.
    KillAllParticleEmitters(nullptr);
}

}  // namespace
