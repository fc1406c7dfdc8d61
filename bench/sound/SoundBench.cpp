// Costs of sound per logic tick, on the loopback output (no sound card):
//   the update with 250 live handles playing (and with all 250 moved every
//     tick): target 50 us a tick, mean; the worst tick is reported as
//     worst_us;
//   mixing 64 sources playing: reported as x_realtime, seconds of sound
//     mixed per second of work;
//   music: synthesizing one tick (10 ms) of the demo town's tune (flute,
//     guitar and bass), reported as a share of the tick (tick_share).
// Each timed run prints "ratio to target" (below 1 meets it).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "core/EngineGlobals.h"
#include "platform/AudioDevice.h"
#include "platform/MidiSynth.h"
#include "sound/SoundManagerDX.h"
#include "tools/DemoSounds.h"
#include "tools/MidiWriter.h"
#include "tools/WavWriter.h"

namespace {

constexpr double kUpdateTargetUs = 50.0;
constexpr int kRate = platform::kLoopbackRate;
constexpr int kTickFrames = kRate / 100;

std::string WriteTemp(const std::string& name, const std::string& bytes) {
    char folder[] = "/tmp/sound-bench-XXXXXX";
    const std::string path = std::string(mkdtemp(folder) ? folder : "/tmp") + "/" + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// A loopback manager with count 3D handles playing a one-second tone for
// ever, spread round the listener.
class PlayingHandles {
public:
    explicit PlayingHandles(int count) {
        platform::SetAudioOutput(platform::AudioOutput::Loopback);
        m_sound.Init();
        const std::string tone = WriteTemp("tone.wav", datakit::EncodeWav16(datakit::SineSamples(kRate, kRate, 330, 0.1), kRate, 1));
        for (int i = 0; i < count; ++i) {
            const uint32_t h = m_sound.Create3DSound();
            m_sound.LoadSound(h, tone.c_str());
            m_sound.SetSoundPosition(h, float(i % 20) - 10.0f, 0.0f, float(i / 20) - 6.0f);
            m_sound.SetSoundDistances(h, 8.0f, 0.0f);
            m_sound.Play(h, 9999);
            m_handles.push_back(h);
        }
        m_sound.Update();
        m_out.resize(size_t(2 * kTickFrames));
    }
    ~PlayingHandles() {
        m_sound.Kill();
        platform::SetAudioOutput(platform::AudioOutput::System);
    }
    void RenderTick() { m_sound.GetDevice()->RenderLoopback(m_out.data(), kTickFrames); }
    void MoveAll(float t) {
        for (size_t i = 0; i < m_handles.size(); ++i) m_sound.SetSoundPosition(m_handles[i], t, 0.0f, float(i));
    }
    vrn::SoundManagerDX& Sound() { return m_sound; }

private:
    vrn::SoundManagerDX m_sound;
    std::vector<uint32_t> m_handles;
    std::vector<float> m_out;
};

void UpdateTicks(benchmark::State& state, bool move) {
    PlayingHandles handles(250);
    double worst = 0;
    float t = 0;
    for (auto _ : state) {
        handles.RenderTick();  // the output moves on a tick, as in the game
        if (move) handles.MoveAll(t += 0.01f);
        const auto start = std::chrono::steady_clock::now();
        handles.Sound().Update();
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, us);
        state.SetIterationTime(us / 1e6);
    }
    state.counters["worst_us"] = worst;
}

void BM_Update250Handles(benchmark::State& state) { UpdateTicks(state, false); }
void BM_Update250HandlesAllMoving(benchmark::State& state) { UpdateTicks(state, true); }

void BM_Mix64Sources(benchmark::State& state) {
    PlayingHandles handles(64);
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        handles.RenderTick();
        handles.Sound().Update();
        ++ticks;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_realtime"] = double(ticks) * 0.01 / seconds;
}

void BM_MusicTick(benchmark::State& state) {
    const std::string bytes = datakit::EncodeMidi(datakit::DemoTownTune());
    const std::vector<uint8_t> smf(bytes.begin(), bytes.end());
    std::unique_ptr<platform::MidiSynth> synth = platform::MidiSynth::Create(kRate);
    if (synth == nullptr) {
        state.SkipWithError("no synthesizer or soundfont");
        return;
    }
    synth->Start(smf, 9999);
    std::vector<float> out(size_t(2 * kTickFrames));
    int64_t ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(synth->Render(out.data(), kTickFrames));
        ++ticks;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["tick_share"] = seconds / (double(ticks) * 0.01);
}

}  // namespace

BENCHMARK(BM_Update250Handles)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_Update250HandlesAllMoving)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_Mix64Sources)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicTick)->Unit(benchmark::kMicrosecond);

// The update's mean against its 50 us target; the others report counters.
std::optional<double> RatioToTarget(const benchmark::BenchmarkReporter::Run& r) {
    if (r.benchmark_name().find("Update250") == std::string::npos) return std::nullopt;
    return r.GetAdjustedRealTime() / kUpdateTargetUs;
}

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, RatioToTarget); }
