// The demo's sounds as the data kit writes them: every effect decodes, the
// hum loops without a seam, and the tune is a valid MIDI file of its
// sixteen bars.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/MidiFile.h"
#include "platform/WavDecode.h"
#include "tests/support/TempFolder.h"
#include "tools/DemoSounds.h"

namespace {

platform::DecodedWav Decode(const std::string& bytes) {
    platform::DecodedWav wav;
    EXPECT_TRUE(platform::DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &wav));
    return wav;
}

TEST(DemoSounds, EveryEffectIsAShortMonoSoundThatDoesNotClip) {
    TempFolder out;
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoSounds(out.Path(), &error)) << error;
    for (const char* file : {"sound/click.wav", "sound/click2.wav", "sound/click3.wav", "sound/bounce.wav"}) {
        const platform::DecodedWav wav = Decode(out.Read(file));
        EXPECT_EQ(wav.channels, 1) << file;
        EXPECT_GT(wav.samples.size(), 100u) << file;
        EXPECT_LT(wav.samples.size(), size_t(wav.rate) / 2) << file << " is short";
        int peak = 0;
        for (const int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 4000) << file << " is heard";
        EXPECT_LT(peak, 32767) << file << " does not clip";
    }
}

TEST(DemoSounds, TheHumRunsFromItsEndIntoItsStart) {
    TempFolder out;
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoSounds(out.Path(), &error)) << error;
    const platform::DecodedWav hum = Decode(out.Read("sound/hum.wav"));
    ASSERT_GT(hum.samples.size(), 1000u);
    // The step from the last sample to the first is no bigger than the
    // steps inside the sound.
    int biggest = 0;
    for (size_t i = 1; i < hum.samples.size(); ++i) biggest = std::max(biggest, std::abs(hum.samples[i] - hum.samples[i - 1]));
    EXPECT_LE(std::abs(hum.samples.front() - hum.samples.back()), biggest);
}

TEST(DemoSounds, TheTuneIsSixteenBarsOfThreeParts) {
    TempFolder out;
    std::string error;
    ASSERT_TRUE(datakit::WriteDemoSounds(out.Path(), &error)) << error;
    const std::string tune = out.Read("music/town.mid");
    EXPECT_TRUE(platform::IsPlayableMidi(reinterpret_cast<const uint8_t*>(tune.data()), tune.size()));
    const datakit::MidiSong song = datakit::DemoTownTune();
    ASSERT_EQ(song.parts.size(), 3u);
    uint32_t end = 0;
    for (const auto& part : song.parts)
        for (const auto& note : part.notes) end = std::max(end, note.start + note.length);
    EXPECT_LE(end, 64u * song.ticksPerQuarter);
    EXPECT_GT(end, 60u * song.ticksPerQuarter);
}

}  // namespace
