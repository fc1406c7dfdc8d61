// The real program with sound: on OpenAL Soft's wave-file output its start
// script's music and effect reach the file; without any audio device the
// game runs silent and says so.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/WavDecode.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoBuilder.h"
#include "tools/MidiWriter.h"
#include "tools/WavWriter.h"

namespace {

#ifndef RULVAN_PROGRAM
// Fallback for a build that passes no program path: the file still compiles, and the tests below
// skip themselves when they find the empty string.
#define RULVAN_PROGRAM ""
#endif

// The program in a folder whose start script plays a tune and a beep.
void BuildSoundFixture(const TempFolder& folder) {
    // The source kit is needed only while the demo folder is built from it; it goes away with this
    // scope, and the program runs on the built folder alone.
    TempFolder source;
    source.Write("textures.kit", "1|texture\\grass.dds|noise|16|FF00A000|FF006000\n");
    // Two levels of escaping apply: the four backslashes here become two in init.c, and the
    // script's own string then holds one, as the error text expected in the silent test shows. The
    // logged ids are what the tests read to learn whether both calls succeeded.
    source.Write("script/init.c",
                 "void ONCREATE()\n{\nreturn;\n}\nvoid MAIN()\n{\nint m;\nint e;\n"
                 "m = SoundMusicPlay(\"music\\\\tune.mid\", 3);\ne = SoundPlay(\"sound\\\\beep.wav\");\n"
                 "LogMsg(\"Music $m$ and effect $e$.\");\n}\nvoid ONKILL()\n{\nreturn;\n}\n");
    std::string error;
    ASSERT_TRUE(datakit::BuildDemoFolder(source.Path(), folder.Path(), &error)) << error;
    datakit::MidiSong song;
    datakit::MidiPart flute{0, 73, 110, {}};
    // With i % 5 the eight notes run 72, 73, 74, 75, 76 and then 72, 73, 74, placed 240 apart,
    // from 0 to 1680.
    for (int i = 0; i < 8; ++i) flute.notes.push_back({uint32_t(i * 240), 220, uint8_t(72 + i % 5), 112});
    song.parts.push_back(flute);
    folder.Write("music\\tune.mid", datakit::EncodeMidi(song));
    // 11025 samples at 22050 a second make half a second of beep. The later check that listens
    // from 0.6 s on depends on this length, so change the two together.
    folder.Write("sound\\beep.wav", datakit::EncodeWav16(datakit::SineSamples(11025, 22050, 660, 0.6), 22050, 1));
}

ChildResult RunWithAudio(const TempFolder& folder, const std::vector<std::string>& audio, int frames) {
    return RunChild(CopyProgramInto(RULVAN_PROGRAM, folder), {"-DEBUG"}, HeadlessEnvironment(frames, audio), 90);
}

// Root mean square of samples [from, to), scaled so that full scale is 1.0: a steady 16384 gives
// 0.5. The bounds count single samples, not stereo frames, so callers with two channels must
// double their frame numbers. The sum is a double because squares of 16-bit samples would soon
// overflow an int.
double Rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
    double sum = 0;
    // An end past the data is cut back to it; a range left empty yields 0 instead of a division by
    // zero.
    to = std::min(to, samples.size());
    for (size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
}

TEST(ProgramSound, TheStartScriptsMusicAndEffectReachTheOutput) {
    if (std::string(RULVAN_PROGRAM).empty()) GTEST_SKIP() << "the program is not built";
    TempFolder folder;
    BuildSoundFixture(folder);
    const std::string wave = folder.File("heard.wav");
    // The configuration must be in place before the program starts, since OpenAL Soft reads it
    // when it loads. It names the output by its path in the fixture folder, where the test later
    // reads it back.
    folder.Write("alsoft.conf", "[general]\nchannels=stereo\nfrequency=44100\n[wave]\nfile=" + wave + "\n");
    const ChildResult run = RunWithAudio(folder, {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + folder.File("alsoft.conf")}, 200);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    const std::string log = folder.Read("debug.txt");
    // The script starts the music first, yet the expected music id is the higher one. Both being
    // nonzero means that both plays were accepted.
    EXPECT_NE(log.find("Music 1002 and effect 1001."), std::string::npos) << log;
    const std::string errors = folder.Read("errors.txt");
    // Leaving out the first letter matches "Sound" and "sound" alike; it also matches "found", so
    // a "not found" line fails the test too.
    EXPECT_EQ(errors.find("ound"), std::string::npos) << errors;
    const std::string bytes = folder.Read("heard.wav");
    platform::DecodedWav heard;
    ASSERT_TRUE(platform::DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &heard));
    // The frame arithmetic below relies on two interleaved channels, as the configuration asked
    // for.
    ASSERT_EQ(heard.channels, 2);
    const size_t frames = heard.samples.size() / 2;
    ASSERT_GT(frames, size_t(heard.rate) / 2) << "half a second of output at least";
    // The beep and the first notes start together; the quarter second
    // before the end is the tune alone (the beep lasts half a second).
    EXPECT_GT(Rms(heard.samples, 0, frames), 0.01);
    // Multiplying before dividing keeps the integer result exact: 44100 * 6 / 10 is frame 26460,
    // or 0.6 s, a tenth of a second after the beep's length has passed.
    const size_t tuneFrom = size_t(heard.rate) * 6 / 10;
    // The tune is judged alone only if more than 0.2 s follows that point, at 44100 Hz more than
    // 35280 frames in all. The length of the output is not fixed by the test, so a shorter file
    // passes without this check.
    if (frames > tuneFrom + size_t(heard.rate) / 5) EXPECT_GT(Rms(heard.samples, 2 * tuneFrom, 2 * frames), 0.003);
}

TEST(ProgramSound, WithoutAnAudioDeviceTheGameRunsSilent) {
    if (std::string(RULVAN_PROGRAM).empty()) GTEST_SKIP() << "the program is not built";
    TempFolder folder;
    BuildSoundFixture(folder);
    // No OpenAL Soft backend has this name, so no device can be opened, whatever hardware the test
    // machine has.
    const ChildResult run = RunWithAudio(folder, {"ALSOFT_DRIVERS=no-such-output"}, 30);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    const std::string log = folder.Read("debug.txt");
    const std::string errors = folder.Read("errors.txt");
    // The manager reports itself initialized even though its performance object failed; the
    // failure shows in errors.txt instead.
    EXPECT_NE(log.find("Sound Manager initialized."), std::string::npos) << log;
    EXPECT_NE(errors.find("Error creating main performance object."), std::string::npos) << errors;
    // Both play calls return 0 when there is no sound, and the script carries on to its log line.
    EXPECT_NE(log.find("Music 0 and effect 0."), std::string::npos) << log;
    EXPECT_NE(errors.find("Cannot play sound music\\tune.mid, sound isn't initted."), std::string::npos) << errors;
    EXPECT_NE(log.find("Bounded run: closing after 30 frames"), std::string::npos) << log;
    EXPECT_NE(errors.find("Can't kill sound, not initted."), std::string::npos) << errors;
}

}  // namespace
