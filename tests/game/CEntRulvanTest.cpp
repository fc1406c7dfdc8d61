// The player entity: its parts, camera modes, mouse and keys, jumping,
// strafing, peeing with the bladder meter, touches, pausing and its
// destruction.
#include <gtest/gtest.h>

#include <cmath>

#include "core/KeyNames.h"
#include "effects/CParticleEmitter.h"
#include "interface/CPic.h"
#include "interface/CPicMeter.h"
#include "platform/Clock.h"
#include "tests/game/PlayerTestKit.h"
#include "tests/sound/SoundTestKit.h"
#include "tools/WavWriter.h"

namespace {

TEST(CEntRulvanTest, ConstructsWithItsSettingsPartsAndThePublishedRecord) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    EXPECT_EQ(p->GetType(), kThingPlayer);
    EXPECT_STREQ(p->GetName(), "Player");
    EXPECT_EQ(g_engine.player, p);
    EXPECT_FLOAT_EQ(p->size, 2.0f);
    EXPECT_FLOAT_EQ(p->maxSpeed, 12.0f);
    EXPECT_FLOAT_EQ(p->acceleration, 0.8f);
    EXPECT_FLOAT_EQ(p->tiltEase, 8.0f);
    EXPECT_FLOAT_EQ(p->turnSpeed, 15.0f);
    EXPECT_FLOAT_EQ(p->targetTilt, 0.1f);
    EXPECT_FLOAT_EQ(p->targetSpeed, 0.0f);
    EXPECT_FLOAT_EQ(p->bounce, 0.2f);
    EXPECT_FALSE(p->groundTilt);
    EXPECT_EQ(p->shadow, 1);
    EXPECT_EQ(p->GetCameraMode(), CEntRulvan::kFar);
    // The emitter follows the player with its heading and motion, paused.
    CParticleEmitter* e = p->Emitter();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->follow.get(), p);
    EXPECT_TRUE(e->parentDirection);
    EXPECT_TRUE(e->parentMotion);
    EXPECT_TRUE(e->emissionPaused);
    EXPECT_STREQ(e->Path(), "rulvan\\rulvan_pee.pss");
    // The bar behind the meter, both at (10, 560) on an 800 by 600 layout.
    CPic* bar = p->Bar();
    CPicMeter* meter = p->Meter();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(bar->anchorMode, 1);
    EXPECT_FLOAT_EQ(meter->anchoredX, 10.0f);
    EXPECT_FLOAT_EQ(meter->anchoredY, 560.0f);
    EXPECT_STREQ(meter->GetName(), "BLADDER");
    EXPECT_EQ(meter->GetLayer(), 5);
    EXPECT_EQ(static_cast<uint32_t>(meter->tint), 0x8CFFFFFFu);
    EXPECT_EQ(meter->GetStyle(), 1);
    EXPECT_FLOAT_EQ(meter->GetTarget(), 1.0f);
    // Made in that order, before the player itself joined the list.
    EXPECT_LT(e->GetId(), bar->GetId());
    EXPECT_LT(bar->GetId(), meter->GetId());
    EXPECT_LT(meter->GetId(), p->GetId());
}

TEST(CEntRulvanTest, TabCyclesTheFourCameraModes) {
    struct Mode {
        int mode;
        D3DXVECTOR3 offset;
        bool hidden;
        float heightMax;
    };
    // From mode 3: 0, 1, 2 and back to 3. Mode 0 keeps the limits of mode 3.
    const Mode expected[] = {{0, {0, 2, 0}, true, 50.0f},
                             {1, {-4, 4, 0.2f}, false, 8.0f},
                             {2, {-10, 7, 0.2f}, false, 20.0f},
                             {3, {-40, 25, 0.6f}, false, 50.0f}};
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    EXPECT_EQ(rig.camera->follow.get(), p);
    EXPECT_TRUE(rig.camera->IsThirdPerson());
    for (const Mode& m : expected) {
        rig.keys->Press(KEY_TAB);
        rig.Tick();
        rig.keys->Release(KEY_TAB);
        rig.Tick(3);  // held or released, no new hit
        SCOPED_TRACE(m.mode);
        EXPECT_EQ(p->GetCameraMode(), m.mode);
        // (The camera keeps its own aim in the offset's pitch, z.)
        EXPECT_FLOAT_EQ(rig.camera->drawOffset.x, m.offset.x);
        EXPECT_FLOAT_EQ(rig.camera->drawOffset.y, m.offset.y);
        EXPECT_EQ(p->noDraw, m.hidden);
        EXPECT_EQ(rig.camera->secondTarget.get() == p, !m.hidden);
        EXPECT_FLOAT_EQ(p->GetCameraHeightMax(), m.heightMax);
        EXPECT_FLOAT_EQ(p->GetCameraHeightMin(), -4.0f);
        EXPECT_FLOAT_EQ(p->GetCameraHeightStep(), (m.heightMax + 4.0f) * 0.16666667f);
        EXPECT_TRUE(rig.camera->lookAtTarget);
    }
}

TEST(CEntRulvanTest, FirstPersonGlidesForTwoHundredMillisecondsThenRidesThePlayer) {
    PlayerRig rig;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    CEntRulvan* p = rig.AddPlayer();
    p->SetCameraModeValue(CEntRulvan::kFirstPerson);
    p->SetCameraMode();
    EXPECT_TRUE(rig.camera->IsThirdPerson());
    EXPECT_TRUE(rig.camera->IsTimeoutOn());
    clock.AdvanceMs(199);
    rig.Tick();
    EXPECT_TRUE(rig.camera->IsThirdPerson());
    clock.AdvanceMs(1);
    rig.Tick();
    EXPECT_FALSE(rig.camera->IsThirdPerson());
}

TEST(CEntRulvanTest, TheMouseTurnsAndTiltsByMode) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    rig.Tick();
    // Third person: x turns, y raises the camera by height steps, clamped.
    rig.MoveMouse(100, 40);
    rig.Tick();
    EXPECT_NEAR(p->targetDirection, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(p->targetTilt, 0.0f);
    EXPECT_FLOAT_EQ(p->altTilt, 0.0f);
    const float step = p->GetCameraHeightStep();
    EXPECT_NEAR(rig.camera->drawOffset.y, 25.0f + 40 * 0.005f * step, 1e-4f);
    rig.MoveMouse(0, 100000);
    rig.Tick();
    EXPECT_FLOAT_EQ(rig.camera->drawOffset.y, 50.0f);
    rig.MoveMouse(0, -100000);
    rig.Tick();
    EXPECT_FLOAT_EQ(rig.camera->drawOffset.y, -4.0f);
    // First person: y tilts the view, clamped to -1..1; the camera height stays.
    p->SetCameraModeValue(CEntRulvan::kFirstPerson);
    p->SetCameraMode();
    rig.MoveMouse(-50, 60);
    rig.Tick();
    EXPECT_NEAR(p->targetDirection, 0.1f, 1e-5f);
    EXPECT_NEAR(p->targetTilt, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(rig.camera->drawOffset.y, 2.0f);
    rig.MoveMouse(0, 1000);
    rig.Tick();
    EXPECT_FLOAT_EQ(p->targetTilt, 1.0f);
    rig.MoveMouse(0, -1000);
    rig.Tick();
    EXPECT_FLOAT_EQ(p->targetTilt, -1.0f);
}

TEST(CEntRulvanTest, JumpAddsOnlyOnTheGroundAndStrafingNeedsTheGround) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    rig.Tick(5);
    ASSERT_LT(p->position.y, 0.05f);
    // One tick of jump: 0.1 up onto what the last tick's gravity left
    // (-0.0025), then this tick's gravity.
    const float resting = p->fallVelocity.y;
    EXPECT_NEAR(resting, -0.0025f, 1e-6f);
    rig.keys->Press(KEY_SPACE);
    rig.Tick();
    EXPECT_NEAR(p->fallVelocity.y, resting + 0.1f - 0.0025f, 1e-5f);
    const float rising = p->fallVelocity.y;
    rig.Tick();  // now in the air: no more jump, only gravity
    EXPECT_NEAR(p->fallVelocity.y, rising - 0.0025f, 1e-5f);
    rig.keys->Release(KEY_SPACE);
    // Strafing right in the air changes nothing sideways.
    ASSERT_GT(p->position.y, 0.05f);
    rig.keys->Press(KEY_D);
    const float airX = p->forceVelocity.x;
    rig.Tick();
    EXPECT_FLOAT_EQ(p->forceVelocity.x, airX);
    // Back on the ground it pushes the player to its right (+x at heading 0).
    while (p->position.y > 0.05f) rig.Tick();
    const float startX = p->position.x;
    rig.Tick(20);
    EXPECT_GT(p->position.x - startX, 0.5f);
    EXPECT_NEAR(p->position.z, 0.0f, 1e-3f);
    EXPECT_TRUE(p->IsWalking());
}

TEST(CEntRulvanTest, WalkingTurningAndBackingUp) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    rig.Tick(5);
    rig.keys->Press(KEY_W);
    rig.Tick();
    EXPECT_FLOAT_EQ(p->targetSpeed, 12.0f);
    EXPECT_TRUE(p->IsWalking());
    // Forward and left: a curve to the left (the heading falls).
    rig.keys->Press(203);
    rig.Tick(10);
    EXPECT_NEAR(p->targetDirection, -0.3f, 1e-4f);
    // With backward held too, backward wins and left turns the other way.
    rig.keys->Press(KEY_S);
    rig.Tick(10);
    EXPECT_FLOAT_EQ(p->targetSpeed, -12.0f);
    EXPECT_NEAR(p->targetDirection, 0.0f, 1e-4f);
    rig.keys->ReleaseAll();
    rig.Tick();
    EXPECT_FLOAT_EQ(p->targetSpeed, 0.0f);
    EXPECT_FALSE(p->IsWalking());
}

TEST(CEntRulvanTest, ADrainingBladderSendsTwoHitsATickForFiveHundredAndOneTicks) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    auto* item = new TouchRecorder();
    rig.List().AddThing(item);
    rig.Tick();
    CParticleEmitter* e = p->Emitter();
    ASSERT_NE(e, nullptr);
    rig.keys->Press(KEY_RCONTROL);
    // 1.0 less 0.002 a tick in floats: still above 0 after 500 ticks.
    int ticks = 0;
    while (p->Meter()->GetTarget() > 0 && ticks < 1000) {
        item->touches.clear();
        rig.Tick();
        ++ticks;
        ASSERT_EQ(item->Hits(), 2) << "tick " << ticks;
        EXPECT_FALSE(e->emissionPaused);
    }
    EXPECT_EQ(ticks, 501);
    // The points: 9 and then 4 units ahead along the heading, level mode.
    ASSERT_EQ(item->touches.size(), 3u);  // the plain touch comes after the two hits
    EXPECT_NEAR(item->touches[0].point.z, p->position.z - p->totalVelocity.z + 9.0f, 0.01f);
    EXPECT_NEAR(item->touches[1].point.z, p->position.z - p->totalVelocity.z + 4.0f, 0.01f);
    EXPECT_EQ(item->touches[0].mode, 1);
    EXPECT_FLOAT_EQ(item->touches[0].radiusAdd, 1.5f);
    EXPECT_FLOAT_EQ(item->touches[0].radiusScale, 0.4f);
    // Empty: the target is put back to 0, nothing is emitted or hit.
    item->touches.clear();
    rig.Tick(20);
    EXPECT_FLOAT_EQ(p->Meter()->GetTarget(), 0.0f);
    EXPECT_TRUE(e->emissionPaused);
    EXPECT_EQ(item->Hits(), 0);
    EXPECT_FLOAT_EQ(p->targetSpeed, 0.0f);
}

TEST(CEntRulvanTest, PeeingStopsWalkingAndTheMouseButtonPeesToo) {
    PlayerRig rig;
    rig.input.SetExclusiveMouse(true);
    CEntRulvan* p = rig.AddPlayer();
    rig.Tick();
    rig.keys->Press(KEY_W);
    rig.Tick(10);
    ASSERT_TRUE(p->IsWalking());
    rig.keys->mouse.buttons[0] = kKeyDownBit;
    rig.Tick(2);  // the button takes effect at the tick after its poll
    EXPECT_FALSE(p->IsWalking());
    EXPECT_FLOAT_EQ(p->targetSpeed, 0.0f);
    EXPECT_FALSE(p->Emitter()->emissionPaused);
    EXPECT_LT(p->Meter()->GetTarget(), 1.0f);
    rig.keys->mouse.buttons[0] = 0;
    rig.Tick(2);
    EXPECT_TRUE(p->IsWalking());
    EXPECT_TRUE(p->Emitter()->emissionPaused);
}

TEST(CEntRulvanTest, ThePlainTouchIsAtThePlayersPlaceWithItsSize) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    auto* item = new TouchRecorder();
    rig.List().AddThing(item);
    p->position = {5, 0, 7};
    rig.Tick();
    ASSERT_EQ(item->touches.size(), 1u);
    EXPECT_FLOAT_EQ(item->touches[0].point.x, 5.0f);
    EXPECT_FLOAT_EQ(item->touches[0].point.z, 7.0f);
    EXPECT_FLOAT_EQ(item->touches[0].strength, 0.0f);
    EXPECT_FLOAT_EQ(item->touches[0].radiusAdd, 2.0f);
    EXPECT_FLOAT_EQ(item->touches[0].radiusScale, 1.0f);
    EXPECT_EQ(item->touches[0].mode, 0);
}

TEST(CEntRulvanTest, APausedPlayerStaysStillAndTouchesNothing) {
    PlayerRig rig;
    g_engine.pauseLevel = 1;
    CEntRulvan* p = rig.AddPlayer();
    g_engine.pauseLevel = 2;
    auto* item = new TouchRecorder();
    rig.List().AddThing(item);
    p->position = {0, 3, 0};
    rig.keys->Press(KEY_W);
    rig.Tick(20);
    EXPECT_FLOAT_EQ(p->position.y, 3.0f);
    EXPECT_FLOAT_EQ(p->position.z, 0.0f);
    EXPECT_TRUE(item->touches.empty());
    g_engine.pauseLevel = 1;
    rig.Tick(100);  // it falls to the ground and walks on
    EXPECT_GT(p->position.z, 1.0f);
}

TEST(CEntRulvanTest, KilledPartsLeaveThePlayerWorkingAndItsDeathKillsOnlyItsOwnEmitter) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    auto* other = new CParticleEmitter();
    rig.List().AddThing(other);
    const int emitterId = p->GetEmitterId(), barId = p->GetBarId(), meterId = p->GetMeterId();
    rig.List().FindById(meterId)->SetKill(true);
    rig.List().FindById(emitterId)->SetKill(true);
    EXPECT_EQ(p->Meter(), nullptr);  // killed counts as gone at once
    rig.keys->Press(KEY_RCONTROL);
    rig.Tick(5);
    rig.keys->Press(KEY_W);
    rig.keys->Release(KEY_RCONTROL);
    rig.Tick(20);
    EXPECT_GT(p->position.z, 0.5f);
    p->SetPeeColor(1);  // nothing to reload
    // Its own emitter only; the bar stays.
    auto* second = new CEntRulvan();
    rig.List().AddThing(second);
    const int secondEmitter = second->GetEmitterId();
    second->SetKill(true);
    rig.Tick();
    EXPECT_TRUE(rig.List().FindById(secondEmitter) == nullptr || rig.List().FindById(secondEmitter)->IsKilled());
    EXPECT_FALSE(other->IsKilled());
    EXPECT_NE(rig.List().FindById(barId), nullptr);
    EXPECT_EQ(rig.camera->follow.get(), nullptr);
    EXPECT_EQ(g_engine.player, nullptr);  // the second one was the published player
}

TEST(CEntRulvanTest, PeeColourReloadsTheEmitter) {
    PlayerRig rig;
    CEntRulvan* p = rig.AddPlayer();
    p->SetPeeColor(1);
    EXPECT_STREQ(p->Emitter()->Path(), "rulvan\\rulvan_pee_red.pss");
    p->SetPeeColor(2);
    EXPECT_STREQ(p->Emitter()->Path(), "rulvan\\rulvan_pee_red.pss");
    p->SetPeeColor(0);
    EXPECT_STREQ(p->Emitter()->Path(), "rulvan\\rulvan_pee.pss");
}

TEST(CEntRulvanTest, TheWalkSoundPlaysWhileWalkingStopsWhilePausedAndGoesWithThePlayer) {
    SoundRig sound;
    PlayerRig rig;
    rig.folder.Write("rulvan/walk.wav", datakit::EncodeWav16(datakit::ConstantSamples(SoundRig::kRate / 2, 0.5),
                                                            SoundRig::kRate, 1));
    CEntRulvan* p = rig.AddPlayer();
    const uint32_t walk = p->GetWalkSound();
    ASSERT_NE(walk, 0u);
    rig.Tick(5);
    EXPECT_LT(sound.RunTicks(5).Peak(), 1e-4);  // standing: silent
    rig.keys->Press(KEY_W);
    rig.Tick(3);
    EXPECT_GT(sound.RunTicks(10).Rms(0), 0.001);  // walking: the paws
    g_engine.pauseLevel = 1;                     // paused while walking
    rig.Tick();
    EXPECT_FALSE(p->IsWalking());
    sound.RunTicks(2);
    EXPECT_LT(sound.RunTicks(5).Peak(), 1e-4);
    g_engine.pauseLevel = 0;
    rig.Tick();
    EXPECT_TRUE(p->IsWalking());
    // Destroyed: its kept handle is stopped and freed.
    p->SetKill(true);
    rig.Tick();
    EXPECT_FALSE(sound.sound.SoundExists(walk));
}

}  // namespace
