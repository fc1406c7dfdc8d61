// 3D sound: placement and distances applied by the update, panning and
// attenuation measured on the samples, the listener following the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "core/CThingList.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "sound/CThingSound.h"
#include "tests/sound/SoundTestKit.h"
#include "world/CCamera.h"
#include "world/CEntSound.h"
#include "world/SoundLinks.h"

namespace {

// Plays generated tones through a SoundRig and judges where they are heard by comparing the RMS
// level of the left channel (0) with the right (1). Places, distances and the listener's pose are
// only stored when set; the next sound update applies them, so each measurement sets, updates and
// then renders. Placed does this for one tone at a time, while the timing test takes the steps by
// hand. The last two tests join the sound to the world with ConnectWorldSound and undo that before
// they end.
constexpr float kPi = 3.14159265358979f;

struct Level {
    double left;
    double right;
};

class Placed {
public:
    explicit Placed(SoundRig& rig) : m_rig(rig) {
        // The tone lasts one second, well beyond the tenth that is measured, so a level never
        // includes the silence after its end. The file is written once and loaded again for each
        // measurement.
        m_file = rig.WriteWav("tone.wav", datakit::SineSamples(44100, 44100, 440, 0.5));
    }
    // A 3D tone at the place with the given distances, started and measured
    // over a tenth of a second after the update that starts it.
    Level At(float x, float y, float z, float minimum = 8.0f, float maximum = 0.0f) {
        const uint32_t h = m_rig.sound.Create3DSound();
        m_rig.sound.LoadSound(h, m_file.c_str());
        m_rig.sound.SetSoundPosition(h, x, y, z);
        m_rig.sound.SetSoundDistances(h, minimum, maximum);
        // Play comes after the place and distances are set, so that the one update below starts
        // the tone where it belongs.
        m_rig.sound.Play(h, 1);
        m_rig.sound.Update();
        const Samples out = m_rig.RunTicks(10);
        // The tone has most of its second left, so it is killed to keep it out of the next
        // measurement.
        m_rig.sound.KillSound(h);
        return {out.Rms(0), out.Rms(1)};
    }

private:
    SoundRig& m_rig;
    std::string m_file;
};

void FaceListener(SoundRig& rig, float heading) {
    rig.sound.SetListenerPosition(0, 0, 0);
    // Heading 0 faces +z and a quarter turn faces +x. Nothing is applied yet; the update inside
    // Placed::At does that.
    rig.sound.SetListenerOrientation(std::sin(heading), 0, std::cos(heading));
}

TEST(Sound3D, ASoundIsHeardOnTheSideItIsOn) {
    SoundRig rig;
    Placed tone(rig);
    const struct {
        float heading;  // the listener's
        float x, z;     // the sound's place
        int side;       // -1 left, 0 ahead, 1 right
    } cases[] = {
        {0, 8, 0, 1},       {0, -8, 0, -1},        {0, 0, 8, 0},
        {kPi / 2, 0, -8, 1},  // facing +x, the right is -z
        {kPi / 2, 0, 8, -1},  {kPi, 8, 0, -1},
    };
    for (const auto& c : cases) {
        FaceListener(rig, c.heading);
        const Level l = tone.At(c.x, 0, c.z);
        const std::string where = "heading " + std::to_string(c.heading) + " at (" + std::to_string(c.x) + ", " +
                                  std::to_string(c.z) + ")";
        // The added 0.01 makes silence fail: with both channels at 0, a ratio alone would not show
        // that a tone was heard.
        if (c.side > 0) EXPECT_GT(l.right, 5 * l.left + 0.01) << where;
        if (c.side < 0) EXPECT_GT(l.left, 5 * l.right + 0.01) << where;
        if (c.side == 0) EXPECT_NEAR(l.left, l.right, 0.02 * l.left) << where;
    }
}

TEST(Sound3D, LoudnessFallsWithDistanceBeyondTheMinimumUpToTheMaximum) {
    SoundRig rig;
    Placed tone(rig);
    FaceListener(rig, 0);
    // The reference is taken at the default minimum of 8. Beyond it the level falls as minimum
    // over distance: 8/16 is a half and 8/32 a quarter. The tones are straight ahead, so one
    // channel is enough.
    const double atMinimum = tone.At(0, 0, 8).left;
    // The later checks are relative to this level and would mean nothing if it were silent.
    ASSERT_GT(atMinimum, 0.05);
    EXPECT_NEAR(tone.At(0, 0, 4).left, atMinimum, 0.01 * atMinimum) << "full level inside the minimum";
    EXPECT_NEAR(tone.At(0, 0, 16).left, atMinimum / 2, 0.01 * atMinimum);
    EXPECT_NEAR(tone.At(0, 0, 32).left, atMinimum / 4, 0.01 * atMinimum);
    // The distance of 64 counts as the maximum of 16, which gives 8/16, a half. Without the limit
    // it would be 8/64, an eighth.
    EXPECT_NEAR(tone.At(0, 0, 64, 8, 16).left, atMinimum / 2, 0.01 * atMinimum) << "no quieter past the maximum";
    // With the minimum raised to 25, 25/50 is again a half.
    EXPECT_NEAR(tone.At(0, 0, 50, 25).left, atMinimum / 2, 0.01 * atMinimum) << "a minimum of 25 carries farther";
}

TEST(Sound3D, PlaceDistancesAndListenerTakeEffectAtTheUpdate) {
    SoundRig rig;
    // One play has to last through the whole test: seven renders of 4410 frames follow its start,
    // 30870 of the 88200 samples.
    const std::string file = rig.WriteWav("tone.wav", datakit::SineSamples(88200, 44100, 440, 0.5));
    FaceListener(rig, 0);
    rig.sound.Update();
    const uint32_t h = rig.sound.Create3DSound();
    rig.sound.LoadSound(h, file.c_str());
    rig.sound.SetSoundPosition(h, 8, 0, 0);
    rig.sound.SetSoundDistances(h, 8, 0);
    rig.sound.Play(h, 1);
    EXPECT_EQ(rig.Render(441).SoundingFrames(), 0u) << "a 3D play starts with the update that places it";
    rig.sound.Update();
    Samples out = rig.Render(4410);
    EXPECT_GT(out.Rms(1), 5 * out.Rms(0)) << "on the right from its first sample";
    rig.sound.SetSoundPosition(h, -8, 0, 0);
    out = rig.Render(4410);
    EXPECT_GT(out.Rms(1), 5 * out.Rms(0)) << "not moved before the update";
    rig.sound.Update();
    rig.Render(4410);  // the output glides to the new place
    out = rig.Render(4410);
    EXPECT_GT(out.Rms(0), 5 * out.Rms(1)) << "moved by the update";
    // Facing -z swaps the sides, so the sound at x -8 should move to the right, but only once the
    // update has run.
    rig.sound.SetListenerOrientation(0, 0, -1);  // turn round
    out = rig.Render(4410);
    EXPECT_GT(out.Rms(0), 5 * out.Rms(1));
    rig.sound.Update();
    rig.Render(4410);
    out = rig.Render(4410);
    EXPECT_GT(out.Rms(1), 5 * out.Rms(0)) << "the listener turned at the update";
}

TEST(Sound3D, AMaximumOfZeroMeansNoLimit) {
    SoundRig rig;
    Placed tone(rig);
    FaceListener(rig, 0);
    const double near = tone.At(0, 0, 8).left;
    // 800 is a hundred times the minimum, so the level is 8/800 of the reference. A zero taken as
    // a real maximum would hold the level up.
    EXPECT_NEAR(tone.At(0, 0, 800, 8, 0).left, near / 100, 0.01 * near);
}

TEST(Sound3D, TheListenerFollowsTheCamera) {
    SoundRig rig;
    platform::ManualClock clock;
    platform::ScopedClockOverride useClock(clock);
    ConnectWorldSound(true);
    auto* camera = new CCamera;
    rig.scope.List().AddThing(camera);
    // Current and target values are set alike so that the camera has no way to travel. The checks
    // still compare with the camera's own values after it has thought.
    camera->position = camera->targetPosition = {10, 2, 20};
    camera->drawnHeading = camera->targetHeading = kPi / 2;
    clock.AdvanceMs(5);
    // The camera must think before the sound update: thinking passes its pose on, and the update
    // applies it to the device, where GetApplied reads it.
    camera->Think();
    rig.sound.Update();
    float position[3], front[3];
    rig.sound.GetDevice()->Listener().GetApplied(position, front);
    EXPECT_NEAR(position[0], camera->position.x, 1e-4f);
    EXPECT_NEAR(position[2], camera->position.z, 1e-4f);
    EXPECT_NEAR(front[0], std::sin(camera->direction), 1e-4f);
    EXPECT_NEAR(front[2], std::cos(camera->direction), 1e-4f);
    // A sound a few units to the camera's right is heard on the right.
    const float side = camera->direction + kPi / 2;
    // Adding a quarter turn to the heading points to the right. For a direction of kPi / 2 the
    // side is kPi, which places the tone 8 units toward -z.
    Placed tone(rig);
    const Level l = tone.At(camera->position.x + 8 * std::sin(side), camera->position.y,
                            camera->position.z + 8 * std::cos(side));
    EXPECT_GT(l.right, 5 * l.left + 0.01);
    ConnectWorldSound(false);
}

TEST(Sound3D, ABounceMakesAPositionalSoundThingAtThePlace) {
    SoundRig rig;
    ConnectWorldSound(true);
    FaceListener(rig, 0);
    const std::string bounce = rig.WriteWav("bounce.wav", datakit::SineSamples(4410, 44100, 220, 0.5));
    const int handle = PlaySoundAtPosition({8, 0, 0}, bounce.c_str(), 1);
    ASSERT_GT(handle, 0);
    CThingSound* thing = nullptr;
    // The call returns only the sound's handle, so the thing that owns it has to be found by
    // walking the list from its start.
    rig.scope.List().ResetIterator();
    for (CThing* t = rig.scope.List().GetNext(); t; t = rig.scope.List().GetNext())
        if (auto* s = dynamic_cast<CThingSound*>(t)) thing = s;
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->GetHandle(), uint32_t(handle));
    EXPECT_STREQ(thing->GetName(), "3dSnd");
    rig.sound.Update();
    // Ten ticks cover the 4410 samples of the bounce, a tenth of a second, so the single play is
    // both heard and finished within them.
    const Samples out = rig.RunTicks(10);
    EXPECT_GT(out.Rms(1), 5 * out.Rms(0) + 0.01) << "heard where it bounced";
    EXPECT_FALSE(rig.sound.SoundExists(uint32_t(handle))) << "played once and gone";
    ConnectWorldSound(false);
    EXPECT_EQ(PlaySoundAtPosition({8, 0, 0}, bounce.c_str(), 1), 0) << "without the link no sound";
}

}  // namespace
