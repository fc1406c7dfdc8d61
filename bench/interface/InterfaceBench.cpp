// The interface's text on the real device (offscreen, Mesa):
// 1. a frame of 1000 fast-text draws of 20 characters (target: one 60 Hz
//    frame, 16.7 ms);
// 2. a full console refill of 99 lines while one line is logged a tick
//    (target: under 1 ms a refill);
// 3. a frame of 500 text pictures (target: one 60 Hz frame).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>

#include "bench/support/RatioReporter.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "core/Log.h"
#include "interface/CConsole.h"
#include "interface/CPic.h"
#include "interface/CThingFont.h"
#include "platform/DebugOutput.h"
#include "platform/GLDevice.h"
#include "resources/CManager.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr double kRefillMs = 1.0;

void Quiet(void*, const char*) {}

// The engine's drawing services over one offscreen device.
struct Stage {
    GLDevice* device = nullptr;
    CThingList list;
    CThingFont* fonts = nullptr;

    Stage() {
        device = GLDevice::CreateOffscreen(800, 600);
        if (device == nullptr) return;
        g_engine.device = device;
        g_engine.thingList = &list;
        g_engine.resourceManager = new CManager();
        list.AddThing(g_engine.resourceManager);
        g_engine.backBufferWidth = 800;
        g_engine.backBufferHeight = 600;
        g_engine.engineRunning = true;
        fonts = new CThingFont();
        list.AddThing(fonts);
        g_engine.font = fonts;
        fonts->SetFontHeight(0, 16);
        list.InitDeviceObjects();
        SetDebugOutputSink(&Quiet, nullptr);
    }
};

Stage& TheStage() {
    static Stage* stage = new Stage();  // lives to the end of the process
    return *stage;
}

void BM_FastTextFrame(benchmark::State& state) {
    Stage& s = TheStage();
    if (s.device == nullptr) return state.SkipWithError("no GL device");
    for (auto _ : state) {
        s.device->BeginScene();
        for (int i = 0; i < 1000; ++i)
            s.fonts->RenderFastText(0, float(i % 40) * 20.0f, float(i / 40) * 24.0f, 0xFFFFFF00u, "Score 12345 of 99999");
        s.device->EndScene();
        s.device->Finish();
    }
}

void BM_ConsoleRefill(benchmark::State& state) {
    Stage& s = TheStage();
    if (s.device == nullptr) return state.SkipWithError("no GL device");
    auto* console = new CConsole();
    s.list.AddThing(console);
    for (int i = 0; i < 99; ++i) console->AddLine("12-19 6:39 AM:Bouncer 16 hops over the square and lands again.\r\n");
    console->Open();
    s.list.ThinkAll();
    int tick = 0;
    for (auto _ : state) {
        LogMessage("Tick %d: one more line for the console to show.", ++tick);
        console->Think();  // the refill: clear, 99 lines appended, the last page drawn
    }
    s.device->Finish();
    console->Close();
    console->SetKill();
    s.list.ThinkAll();
}

void BM_TextPicturesFrame(benchmark::State& state) {
    Stage& s = TheStage();
    if (s.device == nullptr) return state.SkipWithError("no GL device");
    std::vector<CPic*> pictures;
    for (int i = 0; i < 500; ++i) {
        auto* pic = new CPic();
        s.list.AddThing(pic);
        pic->SetScreenPosition(float(i % 25) * 32.0f, float(i / 25) * 30.0f);
        pic->SetFastText(0, "Gold 250");
        pictures.push_back(pic);
    }
    s.list.Resort();
    for (auto _ : state) {
        s.device->BeginScene();
        s.list.RenderAll();
        s.device->EndScene();
        s.device->Finish();
    }
    for (CPic* pic : pictures) pic->SetKill();
    s.list.ThinkAll();
}

BENCHMARK(BM_FastTextFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConsoleRefill)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TextPicturesFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

std::optional<double> Ratio(const benchmark::BenchmarkReporter::Run& run) {
    const std::string name = run.benchmark_name();
    const double ms = run.GetAdjustedRealTime();  // the unit is milliseconds
    if (name.rfind("BM_ConsoleRefill", 0) == 0) return ms / kRefillMs;
    return ms / kFrameMs;
}

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, Ratio); }
