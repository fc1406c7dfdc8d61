// Handles, routing, the fixed handles, unknown handles, Kill and Init
// again, and the load messages.
#include <gtest/gtest.h>

#include "script/CScriptEngine.h"
#include "tests/sound/SoundTestKit.h"
#include "tools/ArchiveWriter.h"

namespace {

// Runs a sound manager on the loopback output through SoundRig and checks the handles and results
// it answers against the text it logs. Handle numbers come from one counter that neither Kill nor
// Init winds back, so the exact numbers expected here depend on the order of the calls. Several
// tests clear the log midway, because earlier messages would otherwise satisfy or spoil the later
// checks. Two tests leave the manager out and drive CSoundInstance and CSoundHandleMap directly.
TEST(SoundHandles, InitMakesTheFixedHandlesAndNewOnesCountUp) {
    SoundRig rig;
    EXPECT_TRUE(rig.sound.IsInitted());
    EXPECT_TRUE(rig.sound.HasListener());
    EXPECT_EQ(rig.sound.GetEffectsHandle(), 1001u);
    EXPECT_EQ(rig.sound.GetMusicHandle(), 1002u);
    EXPECT_EQ(rig.sound.CreateSound(), 1003u);
    EXPECT_EQ(rig.sound.Create3DSound(), 1004u);
    // The two fixed handles count as sounds too: 1001 and 1002, plus the two just made.
    EXPECT_EQ(rig.sound.GetSoundCount(), 4);
    EXPECT_TRUE(rig.log.HasMessage("Sound Manager initialized."));
    // A freed handle is never given again.
    EXPECT_TRUE(rig.sound.KillSound(1004));
    EXPECT_EQ(rig.sound.CreateSound(), 1005u);
}

// The ending of the name picks the handle, and its case matters: ".mid" and ".rmi" go to the music
// handle 1002, while ".MID" goes to the effects handle 1001 although the bytes are the same song.
TEST(SoundHandles, PlaySoundRoutesMusicByNameWithCase) {
    SoundRig rig;
    const std::string song = datakit::EncodeMidi(ScaleSong(2));
    const struct {
        std::string file;
        std::string bytes;
        uint32_t handle;
    } cases[] = {
        {"sound\\click.wav", datakit::EncodeWav16(datakit::SineSamples(2000, 44100, 880, 0.4), 44100, 1), 1001},
        {"m.mid", song, 1002},
        {"m.MID", song, 1001},  // a MIDI file played as an effect
        {"x.rmi", datakit::WrapRmi(song), 1002},
    };
    for (const auto& c : cases) {
        const std::string path = rig.Write(c.file, c.bytes);
        EXPECT_EQ(rig.sound.PlaySound(path.c_str()), c.handle) << c.file;
        const Samples out = rig.RunTicks(10);
        EXPECT_GT(out.Rms(0), 0.005) << c.file << " is heard";
        // Effects and music sit on different handles, so a new play would not replace the last
        // case's sound. The half-second song would still be running after these 0.1 s and could
        // make the next case pass by itself.
        rig.sound.Stop(c.handle);
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(rig.log.Errors().empty()) << rig.log.Errors().front();
}

TEST(SoundHandles, EveryOperationOnAMissingHandleSaysSoExceptSoundExists) {
    SoundRig rig;
    const std::string file = rig.WriteLevel("a.wav", 100);
    EXPECT_FALSE(rig.sound.LoadSound(999, file.c_str()));
    EXPECT_FALSE(rig.sound.Play(999, 1));
    EXPECT_FALSE(rig.sound.Stop(999));
    EXPECT_FALSE(rig.sound.KillSound(999));
    EXPECT_FALSE(rig.sound.SetKeep(999, true));
    EXPECT_FALSE(rig.sound.SetSoundPosition(999, 1, 2, 3));
    EXPECT_FALSE(rig.sound.SetSoundDistances(999, 8, 0));
    // One message for each of the seven calls above. SoundExists is asked after the log is
    // cleared, to show that it adds none.
    EXPECT_EQ(rig.log.CountContaining("Sound handle 999 doesn't exist."), 7);
    rig.log.Clear();
    EXPECT_FALSE(rig.sound.SoundExists(999));
    EXPECT_TRUE(rig.log.Texts().empty());
}

// A refusal shows only in the false result: the log must still hold no error after both refused
// calls, so a caller that ignores the result gets no hint.
TEST(SoundHandles, TwoDHandlesRefuseThreeDSettings) {
    SoundRig rig;
    const uint32_t flat = rig.sound.CreateSound();
    EXPECT_FALSE(rig.sound.SetSoundPosition(flat, 1, 2, 3));
    EXPECT_FALSE(rig.sound.SetSoundDistances(flat, 8, 0));
    const uint32_t placed = rig.sound.Create3DSound();
    EXPECT_TRUE(rig.sound.SetSoundPosition(placed, 1, 2, 3));
    EXPECT_TRUE(rig.sound.SetSoundDistances(placed, 8, 0));
    EXPECT_TRUE(rig.log.Errors().empty());
}

TEST(SoundHandles, AfterKillEverythingIsSilentButPlayMusicAndKill) {
    SoundRig rig;
    const std::string file = rig.WriteLevel("a.wav", 100);
    // Made before the Kill, so the calls below use a number that was once valid and not one that
    // never existed.
    const uint32_t h = rig.sound.CreateSound();
    rig.sound.Kill();
    EXPECT_TRUE(rig.log.HasMessage("Sound Manager killed."));
    EXPECT_FALSE(rig.sound.IsInitted());
    EXPECT_EQ(rig.sound.GetEffectsHandle(), 0u);
    EXPECT_EQ(rig.sound.GetMusicHandle(), 0u);
    EXPECT_EQ(rig.sound.GetDevice(), nullptr);
    // From here to the check for an empty log, each call must fail or do nothing without a word.
    // PlayMusic and a second Kill come after that check because they do log an error.
    rig.log.Clear();
    EXPECT_EQ(rig.sound.PlaySound(file.c_str()), 0u);
    EXPECT_EQ(rig.sound.CreateSound(), 0u);
    EXPECT_EQ(rig.sound.Create3DSound(), 0u);
    EXPECT_FALSE(rig.sound.LoadSound(h, file.c_str()));
    EXPECT_FALSE(rig.sound.Play(h, 1));
    EXPECT_FALSE(rig.sound.Stop(h));
    EXPECT_FALSE(rig.sound.KillSound(h));
    EXPECT_FALSE(rig.sound.SetKeep(h, true));
    EXPECT_FALSE(rig.sound.SetSoundPosition(h, 0, 0, 0));
    EXPECT_FALSE(rig.sound.SetSoundDistances(h, 1, 2));
    EXPECT_FALSE(rig.sound.SoundExists(h));
    rig.sound.SetListenerPosition(1, 2, 3);
    rig.sound.SetListenerOrientation(1, 0, 0);
    rig.sound.Update();
    EXPECT_EQ(rig.sound.GetSoundCount(), 0);
    EXPECT_TRUE(rig.log.Texts().empty());
    EXPECT_EQ(rig.sound.PlayMusic(file.c_str(), 1), 0u);
    EXPECT_TRUE(rig.log.HasError("Cannot play sound " + file + ", sound isn't initted."));
    rig.sound.Kill();
    EXPECT_TRUE(rig.log.HasError("Can't kill sound, not initted."));
}

TEST(SoundHandles, InitAgainAfterKillGivesFreshFixedHandles) {
    SoundRig rig;
    EXPECT_EQ(rig.sound.CreateSound(), 1003u);
    rig.sound.Kill();
    ASSERT_TRUE(rig.sound.Init());
    // The counter carries on from 1003, so a handle number held from before the Kill cannot name
    // one of the new fixed sounds.
    EXPECT_EQ(rig.sound.GetEffectsHandle(), 1004u);
    EXPECT_EQ(rig.sound.GetMusicHandle(), 1005u);
    EXPECT_EQ(rig.sound.GetSoundCount(), 2);
    // Init on a running manager kills it first.
    ASSERT_TRUE(rig.sound.Init());
    // The running pair 1004 and 1005 is dropped and 1006 and 1007 take its place, which is why the
    // count stays at 2.
    EXPECT_EQ(rig.sound.GetEffectsHandle(), 1006u);
    EXPECT_EQ(rig.sound.GetSoundCount(), 2);
    const std::string file = rig.WriteLevel("a.wav", 500);
    EXPECT_EQ(rig.sound.PlaySound(file.c_str()), 1006u);
    EXPECT_GT(rig.RunTicks(2).Rms(0), 0.01);
}

// The rig's manager holds the output while the second one tries to start. "Sound Manager
// initialized." is expected even on this failed start, so the message alone does not prove a
// running manager; the result of Init and IsInitted do.
TEST(SoundHandles, ASecondOutputCannotOpenSoItsManagerDoesNotStart) {
    SoundRig rig;
    LogCapture log;
    vrn::SoundManagerDX second;
    EXPECT_FALSE(second.Init());
    EXPECT_FALSE(second.IsInitted());
    EXPECT_TRUE(log.HasMessage("Sound Manager initialized."));
    EXPECT_TRUE(log.HasError("Error creating main performance object."));
    EXPECT_EQ(second.PlaySound("a.wav"), 0u);
}

TEST(SoundHandles, FilesThatDoNotLoadAreReportedWithTheirReason) {
    SoundRig rig;
    // The length is given because the bytes contain NULs; without it the string would end at the
    // first one.
    const std::string segment = rig.Write("music\\intro.sgt", std::string("RIFF\x04\0\0\0DMSG", 12));
    const std::string junk = rig.Write("junk.wav", "not a sound at all");
    // The size field promises 0x30 = 48 bytes after it, but only 8 follow.
    const std::string broken = rig.Write("broken.wav", std::string("RIFF\x30\0\0\0WAVEfmt ", 16));
    // The count of 26 takes in the literal's own closing NUL: 22 bytes of headers, then the 4
    // bytes the track declares, of which that NUL is the last.
    const std::string badMidi = rig.Write("bad.mid", std::string("MThd\0\0\0\6\0\0\0\1\1\xE0MTrk\0\0\0\4\0\x90\x3C", 26));
    const std::string missing = rig.folder.File("nothing.wav");
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {segment, "DMUS_E_UNSUPPORTED_STREAM"}, {junk, "DMUS_E_UNSUPPORTED_STREAM"},
        {broken, "DMUS_E_INVALIDFILE"},         {badMidi, "DMUS_E_INVALIDFILE"},
        {missing, "DMUS_E_LOADER_FAILEDOPEN"},
    };
    for (const auto& c : cases) {
        // "Error loading sound" reads the same in each case, so a message left from the case
        // before would hide a missing one.
        rig.log.Clear();
        EXPECT_EQ(rig.sound.PlaySound(c.path.c_str()), 0u) << c.path;
        EXPECT_TRUE(rig.log.HasError("Cannot load " + c.path + " to play. (" + c.reason + ")")) << c.path;
        EXPECT_TRUE(rig.log.HasError("Error loading sound")) << c.path;
    }
    // The fixed handles are kept: a failed load does not free them.
    rig.RunTicks(1);
    EXPECT_TRUE(rig.sound.SoundExists(1001));
    EXPECT_TRUE(rig.sound.SoundExists(1002));
}

TEST(SoundHandles, SoundsComeFromDiskFirstThenFromTheArchive) {
    SoundRig rig;
    CScriptEngine scripts;
    g_engine.scriptEngine = &scripts;
    const std::string archive = rig.folder.File("resource.dat");
    const std::string quiet = datakit::EncodeWav16(datakit::ConstantSamples(4000, 0.05), 44100, 1);
    const std::string loud = datakit::EncodeWav16(datakit::ConstantSamples(4000, 0.6), 44100, 1);
    // Both members are loud (0.6) and the disk file written later is quiet (0.05), so the measured
    // level tells which source was played.
    ASSERT_TRUE(WriteArchive(archive.c_str(), {{"sound\\zipped.wav", loud, true}, {"sound\\both.wav", loud, true}}));
    ASSERT_TRUE(scripts.OpenZip(archive.c_str()));
    // A relative name: the archive's member (the working folder has none).
    EXPECT_EQ(rig.sound.PlaySound("sound\\ZIPPED.wav"), 1001u);
    EXPECT_GT(rig.RunTicks(2).Rms(0), 0.2);
    // A file on disk wins over the member of the same name.
    rig.Write("sound\\both.wav", quiet);
    const std::string disk = rig.folder.File("sound\\both.wav");
    EXPECT_EQ(rig.sound.PlaySound(disk.c_str()), 1001u);
    const double level = rig.RunTicks(2).Rms(0);
    EXPECT_GT(level, 0.01);
    EXPECT_LT(level, 0.1);
    // Locals go in reverse order, so scripts is destroyed before rig, whose destructor still kills
    // the manager. Clearing the pointer keeps the record from naming a dead object during that
    // time.
    g_engine.scriptEngine = nullptr;
}

TEST(SoundHandles, AManagerOutOfSourcesSaysSoAndItsPathlessHandlesCannotPlay) {
    SoundRig rig;
    const std::string file = rig.WriteLevel("a.wav", 100);
    std::vector<uint32_t> made;
    // Stops at the first creation that finds no source left. The bound of 5000 turns a limit that
    // is never reached into a failed assertion below and not an endless loop.
    while (!rig.log.Contains("Max audio paths already initted") && made.size() < 5000) {
        made.push_back(rig.sound.CreateSound());
    }
    ASSERT_TRUE(rig.log.HasError("Max audio paths already initted, can't create a new one? (DMUS_E_AUDIOPATHS_IN_USE)"));
    // The last handle made is the one that met the limit: it got a number but no audio path. The
    // handles before it have theirs.
    const uint32_t flat = made.back();
    const uint32_t placed = rig.sound.Create3DSound();
    EXPECT_TRUE(rig.log.HasMessage("Max audio paths already initted, can't create a new one? (DMUS_E_AUDIOPATHS_IN_USE)"))
        << "the 3D path reports through the message log";
    EXPECT_TRUE(rig.sound.LoadSound(flat, file.c_str()));
    // Play answers whether the handle exists, not whether sound came out; the failure is seen only
    // in the log.
    EXPECT_TRUE(rig.sound.Play(flat, 1)) << "the handle exists";
    EXPECT_TRUE(rig.log.HasError("PlaySegmentEx in vrnSound->Play failed big time."));
    EXPECT_TRUE(rig.sound.LoadSound(placed, file.c_str()));
    rig.sound.Play(placed, 1);
    EXPECT_TRUE(rig.log.HasError("PlaySegmentEx in vrnSound->Play failed to play 3d sound. (DMUS_E_NO_AUDIOPATH)"));
    // The failed plays free their handles, and their sources come back.
    rig.sound.Update();
    EXPECT_FALSE(rig.sound.SoundExists(flat));
    EXPECT_FALSE(rig.sound.SoundExists(placed));
    // The earliest handles hold real sources, so killing ten of them makes room for the creation
    // below.
    for (size_t i = 0; i < 10; ++i) rig.sound.KillSound(made[i]);
    rig.log.Clear();
    EXPECT_NE(rig.sound.CreateSound(), 0u);
    EXPECT_FALSE(rig.log.Contains("Max audio paths"));
}

TEST(SoundHandles, PlayWithNothingLoadedSaysSo) {
    SoundRig rig;
    const uint32_t h = rig.sound.CreateSound();
    // True although nothing can be heard, since the handle is there; the missing segment is
    // reported through the log alone.
    EXPECT_TRUE(rig.sound.Play(h, 1));
    EXPECT_TRUE(rig.log.HasError("Can't play sound, m_pSegment isn't initted."));
}

TEST(SoundHandles, AnInstanceThatWasNeverCreatedCannotLoad) {
    LogCapture log;
    CSoundInstance instance;
    platform::SoundLoader* none = nullptr;
    EXPECT_FALSE(instance.Load(none, "a.wav"));
    EXPECT_TRUE(log.HasError("Can't load sound, sound instance not initted."));
}

TEST(SoundHandleMap, TheSharedWalkSurvivesHandlesFreedDuringIt) {
    CSoundHandleMap map;
    for (int i = 0; i < 5; ++i) map.NewHandle();  // 1001 to 1005
    EXPECT_EQ(map.GetNext()->GetHandle(), 1001u);
    // The walk has given 1001 and would give 1002 next. Killing that one must move the walk on to
    // 1003 and not leave it on a freed entry.
    map.Kill(1002);  // the walk's next handle
    EXPECT_EQ(map.GetNext()->GetHandle(), 1003u);
    map.Kill(1003);  // the one just given
    EXPECT_EQ(map.GetNext()->GetHandle(), 1004u);
    EXPECT_EQ(map.GetNext()->GetHandle(), 1005u);
    EXPECT_EQ(map.GetNext(), nullptr);
    EXPECT_EQ(map.GetNext()->GetHandle(), 1001u) << "after the end a new walk starts";
    map.ResetIterator();
    EXPECT_EQ(map.GetNext()->GetHandle(), 1001u);
    EXPECT_EQ(map.Find(1002), nullptr);
    EXPECT_EQ(map.Size(), 3u) << "a missed lookup leaves nothing behind";
    map.KillAll();
    EXPECT_EQ(map.GetNext(), nullptr);
    // KillAll empties the map but keeps the counter, so the number after 1005 is 1006.
    EXPECT_EQ(map.NewHandle(), 1006u);
}

}  // namespace
