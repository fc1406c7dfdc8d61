// The positional sound thing removes itself about a second after its sound
// has gone (a clock moved by hand, ten milliseconds a tick).
#include <gtest/gtest.h>

#include "core/CThingList.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "sound/CThingSound.h"
#include "tests/sound/SoundTestKit.h"

namespace {

// Ticks as the game runs them: think pass, then the sound update, the clock
// and the output moving 10 ms a tick. Answers the tick at which the thing
// was deleted, or -1.
int TicksUntilGone(SoundRig& rig, platform::ManualClock& clock, int id, int most) {
    for (int tick = 1; tick <= most; ++tick) {
        clock.AdvanceMs(10);
        rig.Render(SoundRig::kTickFrames);
        rig.scope.List().ThinkAll();
        rig.sound.Update();
        if (rig.scope.List().FindById(id) == nullptr) return tick;
    }
    return -1;
}

struct ThingSoundRig {
    explicit ThingSoundRig(bool start = true) : rig(start), useClock(clock) {}
    CThingSound* Add() {
        auto* thing = new CThingSound();
        rig.scope.List().AddThing(thing);
        return thing;
    }
    SoundRig rig;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock;
};

const float kPlace[3] = {3, 0, 4};

TEST(CThingSound, IsAPlainThingNamed3dSndAtLevelZero) {
    ThingSoundRig t;
    CThingSound* thing = t.Add();
    EXPECT_EQ(thing->GetType(), kThingPlain);
    EXPECT_STREQ(thing->GetName(), "3dSnd");
    EXPECT_EQ(thing->GetSortLevel(), 0);
    EXPECT_EQ(thing->GetHandle(), 0u);
}

TEST(CThingSound, GoesAboutOneSecondAfterItsSoundEnds) {
    const struct {
        int plays;
        int frames;      // of one play
        int firstCheck;  // the tick of the check that sees the handle gone
    } cases[] = {
        {1, 13230, 100},  // 0.3 s: gone at the first check, one second in
        {2, 26460, 200},  // two plays of 0.6 s: alive at 1 s, gone at 2 s
        {1, 83790, 200},  // 1.9 s
        {1, 88200, 300},  // 2 s: it ends in the update after the check at 2 s
    };
    for (const auto& c : cases) {
        ThingSoundRig t;
        const std::string file = t.rig.WriteLevel("a.wav", c.frames, 0.3);
        CThingSound* thing = t.Add();
        const int id = thing->GetId();
        const uint32_t h = thing->Create(kPlace, file.c_str());
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(thing->Play(c.plays));
        // Deleted by the think pass after the check that set its kill flag.
        EXPECT_EQ(TicksUntilGone(t.rig, t.clock, id, 400), c.firstCheck + 1) << c.plays << " x " << c.frames;
        EXPECT_FALSE(t.rig.sound.SoundExists(h));
    }
}

TEST(CThingSound, WithoutSoundItHasNoHandleAndGoesAtItsFirstCheck) {
    ThingSoundRig t(false);  // the manager is not published
    CThingSound* thing = t.Add();
    const int id = thing->GetId();
    EXPECT_EQ(thing->Create(kPlace, "a.wav"), 0u);
    EXPECT_FALSE(thing->Play(1));
    EXPECT_EQ(TicksUntilGone(t.rig, t.clock, id, 400), 101);
}

TEST(CThingSound, ASoundThatFailedToLoadGoesAtTheFirstCheck) {
    ThingSoundRig t;
    CThingSound* thing = t.Add();
    const int id = thing->GetId();
    const uint32_t h = thing->Create(kPlace, t.rig.folder.File("missing.wav").c_str());
    EXPECT_NE(h, 0u) << "the handle is made all the same";
    thing->Play(1);
    EXPECT_EQ(TicksUntilGone(t.rig, t.clock, id, 400), 101);
}

TEST(CThingSound, AThingKilledEarlyLeavesItsSoundPlayingToItsEnd) {
    ThingSoundRig t;
    const std::string file = t.rig.WriteLevel("a.wav", 22050, 0.3);
    CThingSound* thing = t.Add();
    const uint32_t h = thing->Create(kPlace, file.c_str());
    thing->Play(1);
    thing->SetKill();
    t.rig.scope.List().ThinkAll();
    t.rig.sound.Update();
    EXPECT_TRUE(t.rig.sound.SoundExists(h));
    EXPECT_GT(t.rig.RunTicks(20).Rms(0), 0.01);
    t.rig.RunTicks(40);
    EXPECT_FALSE(t.rig.sound.SoundExists(h));
}

TEST(CThingSound, CreateLoadsAndPlacesButDoesNotPlay) {
    ThingSoundRig t;
    const std::string file = t.rig.WriteLevel("a.wav", 4410, 0.3);
    CThingSound* thing = t.Add();
    thing->Create(kPlace, file.c_str());
    t.rig.sound.Update();
    EXPECT_EQ(t.rig.RunTicks(5).SoundingFrames(), 0u);
    thing->Play(1);
    EXPECT_EQ(t.rig.RunTicks(20).SoundingFrames(), 4410u);
}

}  // namespace
