// Costs of the particle system: one logic tick's update of 100, 1,000,
// 10,000 and 100,000 live particles (target: 100,000 in at most 1 ms a
// tick, scaled per particle for the smaller counts; reported as
// target_ratio = measured / target, below 1 meets it), drawing 5 emitters
// of 1,000 particles a frame on the real device (offscreen), and the
// 101-tick catch-up burst with 10 emitters of a fountain's size.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EngineGlobals.h"
#include "effects/CParticleEmitter.h"
#include "platform/D3DXMathFunctions.h"
#include "platform/GLDevice.h"
#include "platform/RecordingDevice.h"

namespace {

void ReportRatio(benchmark::State& state, double targetSeconds) {
    state.counters["target_ratio"] =
        benchmark::Counter(targetSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A fountain-like sequence of the given size: long-lived particles with
// fades, a coloured start, constant gravity and a repeating event clock.
std::string Description(int particles, int rate) {
    return "ParticleSystem \"bench\" 1 { EventSequence \"s\" {\n"
           " NumParticles = " + std::to_string(particles) + " EmitRate = " + std::to_string(rate) +
           " LifeTime = 1e9 EmitRadius = XYZ(Random(-1, 1), 0, Random(-1, 1)) Gravity = XYZ(0, -9.8, 0)\n"
           " initial Size = 0.1 fade so at 2 Size = 0.3 initial Color = RGBA(0.6, 0.8, 1, 1)\n"
           " initial Alpha = 0.9 fade so at 2 Alpha = 0.1\n"
           " initial Velocity = XYZ(Random(-1, 1), 7, Random(-1, 1)) at 2 EventTimer = 0 } }";
}

// An emitter compiled on the device with its pool filled.
std::unique_ptr<CParticleEmitter> FilledEmitter(IDirect3DDevice8* device, int particles, int rate = 0) {
    auto emitter = std::make_unique<CParticleEmitter>();
    emitter->RestoreDeviceObjects(device);
    emitter->Compile(Description(particles, rate));
    CParticleEventSequence& s = *emitter->Sequences()[0];
    for (int i = 0; i < particles; ++i) s.EmitParticle(D3DXVECTOR3(0, 0, 0));
    return emitter;
}

void BM_UpdateLiveParticles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    RecordingDevice* device = new RecordingDevice();
    {
        std::unique_ptr<CParticleEmitter> emitter = FilledEmitter(device, count);
        for (auto _ : state) emitter->Update(CParticleEmitter::kStep, 0, 0, 0);
        state.counters["live"] = emitter->Sequences()[0]->Pool()->UsedCount();
    }
    device->Release();
    ReportRatio(state, 1.0e-3 * count / 100000.0);
}
BENCHMARK(BM_UpdateLiveParticles)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_DrawFiveEmittersOnTheRealDevice(benchmark::State& state) {
    GLDevice* device = GLDevice::CreateOffscreen(800, 600);
    if (device == nullptr) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    g_engine.device = device;
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 2, -15), at(0, 2, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 0.785f, 800.0f / 600.0f, 0.1f, 1000.0f);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    {
        std::vector<std::unique_ptr<CParticleEmitter>> emitters;
        for (int i = 0; i < 5; ++i) {
            emitters.push_back(FilledEmitter(device, 1000));
            emitters.back()->Start();
            for (int t = 0; t < 20; ++t) emitters.back()->Update(CParticleEmitter::kStep, 0, 0, 0);
        }
        for (auto _ : state) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            device->BeginScene();
            for (auto& e : emitters) e->Render();
            device->EndScene();
            device->Finish();
        }
    }
    g_engine.device = nullptr;
    device->Release();
}
BENCHMARK(BM_DrawFiveEmittersOnTheRealDevice)->Unit(benchmark::kMicrosecond);

// The burst after a device restore or a zone load: 101 ticks at once, ten
// emitters emitting 400 a second into pools of 800 (a fountain each).
void BM_CatchUpBurstTenEmitters(benchmark::State& state) {
    RecordingDevice* device = new RecordingDevice();
    {
        std::vector<std::unique_ptr<CParticleEmitter>> emitters;
        for (int i = 0; i < 10; ++i) {
            emitters.push_back(FilledEmitter(device, 800, 400));
            emitters.back()->StopAndReset();
            emitters.back()->Start();
        }
        for (auto _ : state) {
            for (int tick = 0; tick < 101; ++tick) {
                for (auto& e : emitters) e->Think();
            }
        }
    }
    device->Release();
}
BENCHMARK(BM_CatchUpBurstTenEmitters)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
