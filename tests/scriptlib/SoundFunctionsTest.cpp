// The sound functions driven from scripts, on a loopback sound manager:
// their results, what they play, and their failures.
#include <gtest/gtest.h>

#include <string>

#include "resources/CVisual.h"
#include "scriptlib/SoundFunctions.h"
#include "sound/CThingSound.h"
#include "tests/scriptlib/NativeHarness.h"
#include "tests/sound/SoundTestKit.h"

namespace {

// A running sound manager and the script functions, the listener at the
// origin facing +z.
struct SoundScripts {
    // The remembered music handle lives outside this struct and would carry over from one test to
    // the next, so it is cleared before anything plays. The music test depends on this when it
    // expects its first stop to name handle 0.
    SoundScripts() {
        scriptlib::ForgetMusicHandleForTesting();
        rig.sound.SetListenerPosition(0, 0, 0);
        rig.sound.SetListenerOrientation(0, 0, 1);
        rig.sound.Update();
    }
    ~SoundScripts() { scriptlib::ForgetMusicHandleForTesting(); }
    // A script string naming the file (the fixture folder's paths use '/').
    std::string Tone(const std::string& name, int frames = 22050) {
        // The quotes are part of the result, so it can be pasted into script source as a string
        // literal. The default of 22050 frames at 44100 a second lasts half a second.
        return "\"" + rig.WriteWav(name, datakit::SineSamples(frames, 44100, 440, 0.5)) + "\"";
    }
    // Walks the scene list with the list's own iterator, so it must not be called from inside
    // another walk of that list. Each CThingSound adds 1 and other things add 0.
    int CountSoundThings() {
        int n = 0;
        h.List().ResetIterator();
        for (CThing* t = h.List().GetNext(); t; t = h.List().GetNext()) n += dynamic_cast<CThingSound*>(t) != nullptr;
        return n;
    }

    // Declared before the harness so that it is constructed first and destroyed last: the sound
    // manager is still there while the harness goes.
    SoundRig rig;
    NativeHarness h;
};

// Effects played this way share handle 1001 and music has 1002, so a new sound takes over the
// handle of the one before.
TEST(SoundFunctions, SoundPlayAnswersTheSharedHandles) {
    SoundScripts s;
    // The same song is written under two names that differ only in the case of the extension, so
    // the different handles below can come only from the name.
    const std::string song = "\"" + s.rig.Write("tune.MID", datakit::EncodeMidi(ScaleSong(2))) + "\"";
    const std::string mid = "\"" + s.rig.Write("tune.mid", datakit::EncodeMidi(ScaleSong(2))) + "\"";
    const int i = s.h.RunMain("int a;\nint b;\nint c;\nint d;\na = SoundPlay(" + s.Tone("a.wav") + ");\nb = SoundPlay(" +
                              s.Tone("b.wav") + ");\nc = SoundPlay(" + song + ");\nd = SoundPlay(" + mid + ");");
    EXPECT_EQ(s.h.Var(i, "A"), "1001");
    EXPECT_EQ(s.h.Var(i, "B"), "1001") << "the second effect replaces the first";
    EXPECT_EQ(s.h.Var(i, "C"), "1001") << "the music test compares with case";
    EXPECT_EQ(s.h.Var(i, "D"), "1002");
    // Starting from 7 shows that the 0 was really written by the failed play and is not just an
    // untouched variable.
    const int bad = s.h.RunMain("int e = 7;\ne = SoundPlay(\"" + s.rig.folder.File("none.wav") + "\");");
    EXPECT_EQ(s.h.Var(bad, "E"), "0");
    EXPECT_TRUE(s.h.log.HasError("Error loading sound"));
}

TEST(SoundFunctions, SoundPlayInstanceMakesHandlesThatGoWhenTheirSoundEnds) {
    SoundScripts s;
    const std::string tone = "\"" + s.rig.WriteLevel("a.wav", 4410) + "\"";
    const int i = s.h.RunMain("int a;\nint b;\na = SoundPlayInstance(" + tone + ");\nb = SoundPlayInstance(" + tone +
                              ");\nSoundStayAlive(b, 5);");
    // 1001 and 1002 are the shared handles, so instances are numbered from 1003, and the same file
    // played twice gets two of them.
    EXPECT_EQ(s.h.Var(i, "A"), "1003");
    EXPECT_EQ(s.h.Var(i, "B"), "1004");
    EXPECT_GT(s.rig.RunTicks(5).Rms(0), 0.2) << "both play at once";
    s.rig.RunTicks(10);
    EXPECT_FALSE(s.rig.sound.SoundExists(1003));
    EXPECT_TRUE(s.rig.sound.SoundExists(1004)) << "kept: any keep other than 0 is a keep";
    s.h.RunMain("SoundPlayH(1004, 3);");
    // Three plays of a 4410-frame sound give 13230 sounding frames, which also shows that the kept
    // sound starts again from its beginning.
    EXPECT_EQ(s.rig.RunTicks(40).SoundingFrames(), 3u * 4410u);
    // The first kill succeeds silently. The three calls after it each find the handle gone and log
    // one error, hence the count of 3.
    s.h.RunMain("SoundKill(1004);\nSoundPlayH(1004, 1);\nSoundStayAlive(1004, 1);\nSoundKill(1004);");
    EXPECT_FALSE(s.rig.sound.SoundExists(1004));
    EXPECT_EQ(s.h.log.CountContaining("Sound handle 1004 doesn't exist."), 3);
}

TEST(SoundFunctions, MusicPlaysAndStopsByTheRememberedHandle) {
    SoundScripts s;
    s.h.RunMain("SoundMusicStop();");
    EXPECT_TRUE(s.h.log.HasError("Sound handle 0 doesn't exist.")) << "nothing played yet";
    const std::string song = "\"" + s.rig.Write("tune.mid", datakit::EncodeMidi(ScaleSong(16))) + "\"";
    const int i = s.h.RunMain("int m;\nm = SoundMusicPlay(" + song + ", 2);");
    EXPECT_EQ(s.h.Var(i, "M"), "1002");
    EXPECT_EQ(scriptlib::RememberedMusicHandle(), 1002u);
    EXPECT_GT(s.rig.RunTicks(30).Rms(0), 0.005);
    s.h.RunMain("SoundMusicStop();");
    EXPECT_LT(s.rig.RunTicks(30).Peak(), 1e-4);
    // A failed play is remembered too: the next stop names handle 0.
    s.h.RunMain("int n;\nn = SoundMusicPlay(\"" + s.rig.folder.File("none.mid") + "\", 1);");
    EXPECT_EQ(scriptlib::RememberedMusicHandle(), 0u);
}

TEST(SoundFunctions, Sound3DPlayPlacesAThingThatCarriesTwentyFiveUnits) {
    SoundScripts s;
    const std::string tone = s.Tone("a.wav");
    // The listener looks along +z, so a point on +x is to the right, which is channel 1 in the
    // samples.
    const int i = s.h.RunMain("int h;\nvector3 p;\np = MakeVector3(25.0, 0.0, 0.0);\nh = Sound3DPlay(p, " + tone + ", 2);");
    EXPECT_EQ(s.h.Var(i, "H"), "1003");
    EXPECT_EQ(s.CountSoundThings(), 1);
    s.rig.sound.Update();
    const Samples near = s.rig.RunTicks(10);
    EXPECT_GT(near.Rms(1), 5 * near.Rms(0) + 0.01) << "on the right";
    // Also needed for the second measurement: the first sound must be over, or it would be mixed
    // into the samples taken at 50 units.
    s.rig.RunTicks(200);
    EXPECT_FALSE(s.rig.sound.SoundExists(1003)) << "played twice and gone";
    s.h.RunMain("int g;\nvector3 q;\nq = MakeVector3(50.0, 0.0, 0.0);\ng = Sound3DPlay(q, " + tone + ", 1);");
    s.rig.sound.Update();
    const Samples far = s.rig.RunTicks(10);
    // Up to the minimum distance of 25 the sound has full volume, beyond it the volume falls as 25
    // / distance: 25 / 50 gives one half. The tolerance is 2 percent of the near level.
    EXPECT_NEAR(far.Rms(1), near.Rms(1) / 2, 0.02 * near.Rms(1)) << "half as loud at twice the minimum distance";
}

TEST(SoundFunctions, SoundEntPlayStaysWhereTheThingWas) {
    SoundScripts s;
    auto* thing = new CVisual;
    thing->position = {10, 0, 0};
    const int id = s.h.List().AddThing(thing);
    const int i = s.h.RunMain("int h;\nh = SoundEntPlay(" + std::to_string(id) + ", " + s.Tone("a.wav", 44100) + ");");
    EXPECT_EQ(s.h.Var(i, "H"), "1003");
    // The thing jumps to the left after the play, so a sound that followed it would now be louder
    // in channel 0. The tone of one second is long enough to be still playing.
    thing->position = {-10, 0, 0};
    s.rig.sound.Update();
    const Samples out = s.rig.RunTicks(20);
    EXPECT_GT(out.Rms(1), 5 * out.Rms(0) + 0.01) << "still on the right";
    // The variable keeps its 9 because a missing thing gives no result at all, unlike a failed
    // SoundPlay, which writes 0.
    const int bad = s.h.RunMain("int h = 9;\nh = SoundEntPlay(12345, " + s.Tone("b.wav") + ");");
    EXPECT_TRUE(s.h.log.HasError("SoundEntPlay> Int 12345 is invalid."));
    EXPECT_EQ(s.h.Var(bad, "H"), "9") << "no result";
    EXPECT_EQ(s.CountSoundThings(), 1) << "no sound thing for a missing thing";
}

TEST(SoundFunctions, WithoutASoundManagerPlaysAnswerZero) {
    SoundScripts s;
    // Takes the manager away from the engine only; the rig still exists and can write the tone
    // file. The variables start at 5 to tell a written 0 from no result.
    g_engine.soundManager = nullptr;
    const std::string tone = s.Tone("a.wav");
    const int i = s.h.RunMain("int a = 5;\nint b = 5;\nint c = 5;\nint d = 5;\nint e = 5;\nvector3 p;\n"
                              "a = SoundPlay(" + tone + ");\nb = SoundPlayInstance(" + tone + ");\n"
                              "c = Sound3DPlay(p, " + tone + ", 1);\nd = SoundMusicPlay(" + tone + ", 1);\n"
                              "e = SoundEntPlay(1, " + tone + ");\nSoundPlayH(1001, 1);\nSoundStayAlive(1001, 1);\n"
                              "SoundMusicStop();\nSoundKill(1001);");
    EXPECT_EQ(s.h.Var(i, "A"), "0");
    EXPECT_EQ(s.h.Var(i, "B"), "0");
    EXPECT_EQ(s.h.Var(i, "C"), "0");
    EXPECT_EQ(s.h.Var(i, "D"), "0");
    EXPECT_EQ(s.h.Var(i, "E"), "5") << "SoundEntPlay writes nothing";
    EXPECT_EQ(s.CountSoundThings(), 1) << "Sound3DPlay's thing, without a handle, goes by itself";
    // Only the interpreter's own report of the missing result.
    EXPECT_EQ(s.h.log.Errors(), std::vector<std::string>{"Don't know how to SET int to a none."});
}

TEST(SoundFunctions, WithSoundNotRunningOnlyMusicSaysSo) {
    SoundScripts s;
    // Here the manager is still the engine's but has been shut down, a different case from the
    // null pointer in the test before.
    s.rig.sound.Kill();
    // Drops whatever was logged up to and including the shutdown, since the whole error list is
    // compared at the end.
    s.h.log.Clear();
    const std::string tone = s.Tone("a.wav");
    const int i = s.h.RunMain("int a = 5;\nint b = 5;\nint d = 5;\na = SoundPlay(" + tone + ");\nb = SoundPlayInstance(" +
                              tone + ");\nd = SoundMusicPlay(" + tone + ", 1);\nSoundPlayH(1001, 1);\nSoundKill(1001);");
    EXPECT_EQ(s.h.Var(i, "A"), "0");
    EXPECT_EQ(s.h.Var(i, "B"), "0");
    EXPECT_EQ(s.h.Var(i, "D"), "0");
    // Strips the quotes that Tone put around the path, because the message names the bare file.
    const std::string file = tone.substr(1, tone.size() - 2);
    EXPECT_EQ(s.h.log.Errors(), std::vector<std::string>{"Cannot play sound " + file + ", sound isn't initted."});
}

}  // namespace
