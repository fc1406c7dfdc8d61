// Counted plays, ends, keep flags, stops and re-plays, failed loads and
// music, measured on the loopback output's samples.
#include <gtest/gtest.h>

#include "platform/MidiSynth.h"
#include "tests/sound/SoundTestKit.h"

namespace {

// The frame after the last one above the threshold (0 when silent).
size_t EndOfSound(const Samples& s, float threshold = 1e-4f) {
    // f is a count, one more than the frame's index, so frame f - 1 has its samples at 2f - 2 and
    // 2f - 1. For f = 1 these are lr[0] and lr[1].
    for (size_t f = s.Frames(); f > 0; --f) {
        if (std::fabs(s.lr[2 * f - 2]) > threshold || std::fabs(s.lr[2 * f - 1]) > threshold) return f;
    }
    return 0;
}

// Answers a handle that is loaded but neither playing nor kept. A failed load is recorded as a
// test failure, yet the handle is still returned, because an ASSERT cannot be used in a function
// that returns a value.
uint32_t LoadedSound(SoundRig& rig, const std::string& file, bool threeD = false) {
    const uint32_t h = threeD ? rig.sound.Create3DSound() : rig.sound.CreateSound();
    EXPECT_TRUE(rig.sound.LoadSound(h, file.c_str()));
    return h;
}

TEST(SoundPlayback, ASoundPlaysExactlyTheAskedNumberOfTimes) {
    const struct {
        int times;
        size_t frames;
    } cases[] = {{1, 1000}, {3, 3000}, {0, 1000}, {-4, 1000}};
    // Each case has its own rig, so no sound or handle carries over. Counts of 0 and -4 are taken
    // as one play; 20 ticks are 8820 frames, well past the longest case of 3000.
    for (const auto& c : cases) {
        SoundRig rig;
        const uint32_t h = LoadedSound(rig, rig.WriteLevel("level.wav", 1000));
        ASSERT_TRUE(rig.sound.Play(h, c.times));
        const Samples out = rig.RunTicks(20);
        EXPECT_EQ(out.SoundingFrames(), c.frames) << c.times << " plays";
        EXPECT_FALSE(rig.sound.SoundExists(h)) << "ended, not kept: freed";
    }
}

TEST(SoundPlayback, AWalkSoundOf9999PlaysGoesOnWithoutAGapToItsLastSample) {
    SoundRig rig;
    // 10 frames a play: the queue is topped up many times on the way.
    const uint32_t h = LoadedSound(rig, rig.WriteLevel("step.wav", 10));
    rig.sound.Play(h, 9999);
    // 9999 plays of 10 frames make 99990, and 260 ticks render 114660, so the end falls inside the
    // output.
    const Samples out = rig.RunTicks(260);
    EXPECT_EQ(out.SoundingFrames(), 99990u);
    // The number of sounding frames equals the position of the last one, so no silent frame lies
    // before or between the plays.
    EXPECT_EQ(EndOfSound(out), 99990u);
    EXPECT_FALSE(rig.sound.SoundExists(h));
}

TEST(SoundPlayback, AnEndFreesTheHandleAtTheNextUpdateUnlessItIsKept) {
    SoundRig rig;
    const std::string file = rig.WriteLevel("level.wav", 300);
    const uint32_t loose = LoadedSound(rig, file);
    const uint32_t kept = LoadedSound(rig, file);
    EXPECT_TRUE(rig.sound.SetKeep(kept, true));
    rig.sound.Play(loose, 1);
    rig.sound.Play(kept, 1);
    // Render does not update the manager, so the 300-frame sounds run out here while their handles
    // are still waiting to be freed.
    rig.Render(1000);  // both have ended by now
    EXPECT_TRUE(rig.sound.SoundExists(loose)) << "only an update frees";
    rig.sound.Update();
    EXPECT_FALSE(rig.sound.SoundExists(loose));
    EXPECT_TRUE(rig.sound.SoundExists(kept));
    // A kept handle plays again; once its keep is cleared its next end frees it.
    rig.sound.SetKeep(kept, false);
    rig.sound.Play(kept, 1);
    EXPECT_EQ(rig.RunTicks(5).SoundingFrames(), 300u);
    EXPECT_FALSE(rig.sound.SoundExists(kept));
}

TEST(SoundPlayback, AStoppedSoundStaysUntilKilledAndPlaysAgain) {
    SoundRig rig;
    const uint32_t h = LoadedSound(rig, rig.WriteLevel("level.wav", 2000));
    rig.sound.Play(h, 1);
    // Two ticks are 882 of the 2000 frames, so the sound is stopped in mid-play.
    const Samples first = rig.RunTicks(2);
    EXPECT_TRUE(rig.sound.Stop(h));
    const Samples after = rig.RunTicks(10);
    EXPECT_EQ(first.SoundingFrames(), first.Frames());
    EXPECT_EQ(after.SoundingFrames(), 0u) << "stopped at once";
    EXPECT_TRUE(rig.sound.SoundExists(h)) << "a stop is not an end";
    rig.sound.Play(h, 1);
    // Going on from the stop would give only 2000 - 882 = 1118 frames.
    EXPECT_EQ(rig.RunTicks(10).SoundingFrames(), 2000u) << "from the start again";
    EXPECT_FALSE(rig.sound.SoundExists(h));
}

TEST(SoundPlayback, PlayingAgainReplacesThePlayWithoutFreeingTheHandle) {
    SoundRig rig;
    const uint32_t h = LoadedSound(rig, rig.WriteLevel("level.wav", 600));
    rig.sound.Play(h, 1);
    rig.RunTicks(1);
    rig.sound.Play(h, 1);  // 441 frames of the first play, then the second whole
    const Samples out = rig.RunTicks(1);
    // An update has run since the second Play, so the replaced play was not taken for an end,
    // which would have freed this unkept handle.
    EXPECT_TRUE(rig.sound.SoundExists(h));
    const Samples rest = rig.RunTicks(3);
    // 441 frames fall in the first tick and 159 in the rest. The 159 frames left of the first play
    // are dropped; queued ahead of the second they would make 759.
    EXPECT_EQ(out.SoundingFrames() + rest.SoundingFrames(), 600u);
    EXPECT_FALSE(rig.sound.SoundExists(h));
}

TEST(SoundPlayback, ANewEffectReplacesTheOneBefore) {
    SoundRig rig;
    // 40000 frames outlast the four ticks (1764 frames) rendered here, so the quiet sound would
    // still be running if it were not replaced. The levels differ by 0.6 / 0.05 = 12, which leaves
    // room above the factor of 8 below.
    const std::string quiet = rig.WriteLevel("quiet.wav", 40000, 0.05);
    const std::string loud = rig.WriteLevel("loud.wav", 40000, 0.6);
    EXPECT_EQ(rig.sound.PlaySound(quiet.c_str()), 1001u);
    const double before = rig.RunTicks(2).Rms(0);
    EXPECT_EQ(rig.sound.PlaySound(loud.c_str()), 1001u);
    const double after = rig.RunTicks(2).Rms(0);
    EXPECT_GT(after, 8 * before);
    EXPECT_LT(after, 0.6) << "the quiet one is gone, not mixed in";
}

TEST(SoundPlayback, AFailedLoadOrPlayFreesItsHandleAtTheNextUpdateUnlessKept) {
    SoundRig rig;
    const std::string missing = rig.folder.File("missing.wav");
    const uint32_t loose = rig.sound.CreateSound();
    const uint32_t kept = rig.sound.Create3DSound();
    rig.sound.SetKeep(kept, true);
    EXPECT_FALSE(rig.sound.LoadSound(loose, missing.c_str()));
    EXPECT_FALSE(rig.sound.LoadSound(kept, missing.c_str()));
    const uint32_t unplayable = rig.sound.CreateSound();
    EXPECT_TRUE(rig.sound.Play(unplayable, 1));  // nothing loaded
    // A failure only marks the handle. The number stays valid until the update, so a caller can
    // still load something else into it.
    EXPECT_TRUE(rig.sound.SoundExists(loose));
    rig.sound.Update();
    EXPECT_FALSE(rig.sound.SoundExists(loose));
    EXPECT_FALSE(rig.sound.SoundExists(unplayable));
    EXPECT_TRUE(rig.sound.SoundExists(kept));
    // A handle whose next load works stays.
    const uint32_t recovered = rig.sound.CreateSound();
    rig.sound.LoadSound(recovered, missing.c_str());
    // The good load comes before any update and takes back the mark left by the failed one; with
    // an update in between the handle would be gone.
    rig.sound.LoadSound(recovered, rig.WriteLevel("a.wav", 100).c_str());
    rig.sound.Update();
    EXPECT_TRUE(rig.sound.SoundExists(recovered));
}

// Each pass makes a 3D handle, fails to load and play it, and lets the update free it. A source
// lost per pass would add up to 3000, and the final count of 2 is just the fixed pair.
TEST(SoundPlayback, FailedLoadsNeverUseUpTheSources) {
    SoundRig rig;
    const std::string missing = rig.folder.File("missing.wav");
    for (int i = 0; i < 3000; ++i) {
        const uint32_t h = rig.sound.Create3DSound();
        rig.sound.LoadSound(h, missing.c_str());
        rig.sound.Play(h, 1);
        rig.sound.Update();
    }
    EXPECT_FALSE(rig.log.Contains("Max audio paths"));
    EXPECT_EQ(rig.sound.GetSoundCount(), 2);
}

TEST(SoundPlayback, ASoundAtAnotherRateLastsItsOwnTime) {
    SoundRig rig;
    const uint32_t h = LoadedSound(rig, rig.WriteWav("slow.wav", datakit::ConstantSamples(11025, 0.5), 1, 22050));
    rig.sound.Play(h, 2);
    const Samples out = rig.RunTicks(150);
    // 11025 frames at 22050 Hz last half a second, or 22050 output frames, so two plays give
    // 44100. The tolerance of 4 allows for the rate conversion at the edges.
    EXPECT_NEAR(double(out.SoundingFrames()), 44100.0, 4.0) << "two half seconds";
    EXPECT_FALSE(rig.sound.SoundExists(h));
}

TEST(SoundPlayback, StereoAnd8BitFilesPlayOnTheirChannels) {
    SoundRig rig;
    const auto left = datakit::ConstantSamples(4410, 0.5);
    const auto right = datakit::ConstantSamples(4410, 0.0);
    const uint32_t h = LoadedSound(rig, rig.WriteWav("lr.wav", datakit::InterleaveStereo(left, right), 2));
    rig.sound.Play(h, 1);
    const Samples out = rig.RunTicks(5);
    EXPECT_GT(out.Rms(0), 0.2);
    // The right channel of the file is all zero, so a level here would mean that the channels were
    // mixed or swapped.
    EXPECT_LT(out.Rms(1), 0.01);
    const std::string eight = rig.Write("eight.wav", datakit::EncodeWav8(datakit::ConstantSamples(4410, 0.5), 44100, 1));
    EXPECT_EQ(rig.sound.PlaySound(eight.c_str()), 1001u);
    EXPECT_GT(rig.RunTicks(5).Rms(0), 0.1);
}

// ---- Music ----

TEST(SoundMusic, MusicPlaysTheAskedNumberOfTimesAndItsHandleStays) {
    SoundRig rig;
    // Four quarters of 0.25 s: one second a play.
    const std::string song = rig.Write("song.mid", datakit::EncodeMidi(ScaleSong(4)));
    EXPECT_EQ(rig.sound.PlayMusic(song.c_str(), 2), 1002u);
    // 400 ticks are four seconds, long enough for a third play to show: it would push the end to
    // about three seconds, past the upper bound of 2.9.
    const Samples out = rig.RunTicks(400);
    const double seconds = double(EndOfSound(out, 1e-3f)) / SoundRig::kRate;
    EXPECT_GT(seconds, 1.9) << "two plays";
    EXPECT_LT(seconds, 2.9) << "and their ring-out, no third play";
    EXPECT_GT(out.Rms(0, 0, SoundRig::kRate), 0.01);
    EXPECT_GT(out.Rms(0, SoundRig::kRate, 2 * SoundRig::kRate), 0.01) << "the second play sounds";
    EXPECT_TRUE(rig.sound.SoundExists(1002)) << "the music handle is kept";
}

TEST(SoundMusic, ClearingTheMusicKeepLetsItsEndFreeIt) {
    SoundRig rig;
    const std::string song = rig.Write("song.mid", datakit::EncodeMidi(ScaleSong(2)));
    rig.sound.PlayMusic(song.c_str(), 1);
    rig.sound.SetKeep(1002, false);
    // The song lasts half a second; the three seconds leave time for its notes to ring out, after
    // which an update frees the handle.
    rig.RunTicks(300);
    EXPECT_FALSE(rig.sound.SoundExists(1002));
    EXPECT_EQ(rig.sound.PlayMusic(song.c_str(), 1), 0u) << "nothing makes it again";
    // The ".mid" name sends PlaySound to the same music handle, which is gone, so it fails too and
    // does not fall back to the effects handle.
    EXPECT_EQ(rig.sound.PlaySound(song.c_str()), 0u);
}

TEST(SoundMusic, MusicOutlastsLongFramesAndTheCatchUpTicks) {
    SoundRig rig;
    const std::string song = rig.Write("song.mid", datakit::EncodeMidi(ScaleSong(16)));  // 4 s
    rig.sound.PlayMusic(song.c_str(), 1);
    rig.sound.SetKeep(1002, false);  // so an end taken too early would free it
    rig.RunTicks(20);
    rig.Render(2 * SoundRig::kRate);  // a frame of two seconds: the stream runs dry
    // Many updates with nothing rendered in between: the music has not moved on, so none of them
    // may count the dry stream as its end.
    for (int i = 0; i < 101; ++i) rig.sound.Update();
    EXPECT_TRUE(rig.sound.SoundExists(1002));
    const Samples more = rig.RunTicks(50);
    EXPECT_GT(more.Rms(0), 0.005) << "the music carries on";
    EXPECT_TRUE(rig.sound.SoundExists(1002));
    rig.RunTicks(600);
    EXPECT_FALSE(rig.sound.SoundExists(1002)) << "and ends at last";
}

TEST(SoundMusic, StoppingMusicSilencesItAndKeepsTheHandle) {
    SoundRig rig;
    const std::string song = rig.Write("song.mid", datakit::EncodeMidi(ScaleSong(16)));
    rig.sound.PlayMusic(song.c_str(), 1);
    EXPECT_GT(rig.RunTicks(30).Rms(0), 0.005);
    rig.sound.Stop(1002);
    // The song has seconds left at this point, and the low peak shows that the notes already
    // sounding are cut off as well.
    EXPECT_LT(rig.RunTicks(30).Peak(), 1e-4);
    EXPECT_TRUE(rig.sound.SoundExists(1002));
    // Nothing is loaded again: a stop leaves the song on the handle.
    rig.sound.Play(1002, 1);
    EXPECT_GT(rig.RunTicks(30).Rms(0), 0.005) << "plays again from its start";
}

TEST(SoundMusic, MusicPlaysOnHandlesOfItsOwnOneAfterAnother) {
    SoundRig rig;
    const std::string song = rig.Write("song.MID", datakit::EncodeMidi(ScaleSong(2)));
    for (int i = 0; i < 3; ++i) {
        // The second pass uses a 3D handle, so music is tried on both kinds. Loading by handle
        // involves no choice by file name.
        const uint32_t h = LoadedSound(rig, song, i == 1);
        rig.sound.Play(h, 1);
        // An update before anything is rendered must not take the music for ended, or the unkept
        // handle would be freed before its first note.
        rig.sound.Update();
        EXPECT_GT(rig.RunTicks(30).Rms(0), 0.005) << "play " << i;
        rig.RunTicks(200);
        EXPECT_FALSE(rig.sound.SoundExists(h)) << "play " << i << " ended and freed its handle";
    }
}

TEST(SoundMusic, AMissingSoundfontFailsTheMusicFileNotTheManager) {
    // The soundfont path is shared by the whole process, so it is saved here and put back for the
    // tests that follow.
    const std::string kept = platform::GetSoundFontPath();
    platform::SetSoundFontPath("/nonexistent/GM.sf2");
    {
        // The inner block destroys the rig before the path is restored, so this manager sees only
        // the missing file throughout its life.
        SoundRig rig;
        EXPECT_TRUE(rig.sound.IsInitted());
        const std::string song = rig.Write("song.mid", datakit::EncodeMidi(ScaleSong(2)));
        EXPECT_EQ(rig.sound.PlayMusic(song.c_str(), 1), 0u);
        EXPECT_TRUE(rig.log.HasError("Cannot load " + song + " to play. (DMUS_E_SYNTHNOTCONFIGURED)"));
        EXPECT_TRUE(rig.log.HasError("Error loading sound"));
        const std::string effect = rig.WriteLevel("a.wav", 100);
        EXPECT_EQ(rig.sound.PlaySound(effect.c_str()), 1001u) << "effects still play";
    }
    platform::SetSoundFontPath(kept);
}

}  // namespace
