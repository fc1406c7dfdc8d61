// A running sound manager on the loopback output, published in the engine
// record over a fresh scene list, with a folder for sound fixtures; the
// test renders the output into memory and measures it.
//
//   SoundRig rig;
//   const std::string file = rig.WriteWav("beep.wav", datakit::SineSamples(...));
//   uint32_t h = rig.sound.CreateSound();
//   rig.sound.LoadSound(h, file.c_str());
//   rig.sound.Play(h, 1);
//   Samples out = rig.RunTicks(20);   // 20 ticks of 10 ms, an update after each
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EngineGlobals.h"
#include "platform/AudioDevice.h"
#include "sound/SoundManagerDX.h"
#include "tests/support/EngineScope.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/MidiWriter.h"
#include "tools/WavWriter.h"

// Interleaved stereo output and what tests read from it.
struct Samples {
    std::vector<float> lr;

    size_t Frames() const { return lr.size() / 2; }
    double Rms(int channel, size_t from = 0, size_t to = SIZE_MAX) const {
        double sum = 0;
        size_t n = 0;
        for (size_t f = from; f < std::min(to, Frames()); ++f, ++n) sum += double(lr[2 * f + channel]) * lr[2 * f + channel];
        return n ? std::sqrt(sum / double(n)) : 0.0;
    }
    double Peak() const {
        double peak = 0;
        for (const float v : lr) peak = std::max(peak, double(std::fabs(v)));
        return peak;
    }
    // Frames in which either channel is above the threshold.
    size_t SoundingFrames(float threshold = 1e-4f) const {
        size_t n = 0;
        for (size_t f = 0; f < Frames(); ++f) n += (std::fabs(lr[2 * f]) > threshold || std::fabs(lr[2 * f + 1]) > threshold);
        return n;
    }
    void Append(const Samples& more) { lr.insert(lr.end(), more.lr.begin(), more.lr.end()); }
};

class SoundRig {
public:
    static constexpr int kRate = platform::kLoopbackRate;
    static constexpr int kTickFrames = kRate / 100;

    explicit SoundRig(bool start = true) : scope(EngineScope::kFreshSceneList) {
        platform::SetAudioOutput(platform::AudioOutput::Loopback);
        if (start) Start();
    }
    ~SoundRig() {
        if (sound.IsInitted()) sound.Kill();
        platform::SetAudioOutput(platform::AudioOutput::System);
    }
    void Start() {
        EXPECT_TRUE(sound.Init());
        g_engine.soundManager = &sound;
    }

    // Writes a fixture; answers its full path.
    std::string Write(const std::string& relative, const std::string& bytes) { return folder.Write(relative, bytes); }
    std::string WriteWav(const std::string& relative, const std::vector<int16_t>& samples, int channels = 1,
                         int rate = kRate) {
        return Write(relative, datakit::EncodeWav16(samples, rate, channels));
    }
    // A file of frames of one constant level at the output's rate.
    std::string WriteLevel(const std::string& relative, int frames, double amplitude = 0.5) {
        return WriteWav(relative, datakit::ConstantSamples(frames, amplitude));
    }

    Samples Render(int frames) {
        Samples out;
        out.lr.assign(size_t(frames) * 2, 0.0f);
        if (sound.GetDevice() != nullptr) sound.GetDevice()->RenderLoopback(out.lr.data(), frames);
        return out;
    }
    // Ticks of 10 ms: render a tick's samples, then the update.
    Samples RunTicks(int ticks) {
        Samples out;
        for (int i = 0; i < ticks; ++i) {
            out.Append(Render(kTickFrames));
            sound.Update();
        }
        return out;
    }

    LogCapture log;
    EngineScope scope;
    TempFolder folder;
    vrn::SoundManagerDX sound;
};

// A short song: one note per quarter on the piano, count quarters long.
inline datakit::MidiSong ScaleSong(int quarters, uint32_t microsecondsPerQuarter = 250000) {
    datakit::MidiSong song;
    song.microsecondsPerQuarter = microsecondsPerQuarter;
    datakit::MidiPart piano;
    for (int i = 0; i < quarters; ++i) {
        piano.notes.push_back({uint32_t(i * 480), 400, uint8_t(60 + (i * 2) % 12), 110});
    }
    song.parts.push_back(piano);
    return song;
}
