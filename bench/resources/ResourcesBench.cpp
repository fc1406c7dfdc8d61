// Resource benchmarks: 200 animated models (MD2 and BVM) interpolated and
// drawn per frame on the real device, loading 100 distinct models, and ray
// checks against a 5000-triangle mesh. Each reports its time against its
// target as a ratio (below 1 is within the target).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "core/EngineGlobals.h"
#include "platform/PixelHarness.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/CResourcePMesh.h"
#include "resources/CVisualMulti.h"
#include "resources/ResourceType.h"
#include "tools/BvmWriter.h"
#include "tools/KitFiles.h"
#include "tools/Md2Writer.h"
#include "tools/XFileWriter.h"

namespace {

// Measures the resource code with generated model and mesh files, so it needs no game data.
// BigMd2() and BigBvm() build the models, Write() puts them in a temporary directory, and the
// benchmarks load them through a CManager that Published has placed in g_engine along with the
// device. Visuals are destroyed before their manager, and the manager before the device.
// Afterwards RatioToTarget() divides each time by one of these limits, which are in the unit the
// benchmark is registered with.
constexpr double kFrameTargetMs = 16.7 / 4;  // a quarter of a 60 Hz frame for the models
constexpr double kLoadTargetMs = 100.0;      // 100 models
constexpr double kRayTargetUs = 200.0;
constexpr double kDeleteVisualsTargetMs = 10.0;  // 10000 visuals, a few followers each

std::string TempDir() {
    static std::string dir = [] {
        // mkdtemp() writes the final name into this array, so it cannot be a string literal. The
        // directory is made once a process; if that fails, files go straight into /tmp.
        char pattern[] = "/tmp/bench-res-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// A ring of 300 triangles over 10 frames of one animation.
Md2WriterModel BigMd2() {
    std::vector<std::string> names;
    for (int i = 1; i <= 10; ++i) names.push_back("run" + std::to_string(i));
    names.push_back("end1");
    // Serves only as a base with the named frames; its coordinates, triangles and vertices are
    // replaced below.
    Md2WriterModel m = MakeMd2Quad(names);
    const int quads = 150;
    m.texCoords.clear();
    m.triangles.clear();
    for (auto& f : m.frames) f.vertices.clear();
    // 150 quads need 151 columns, because the last column closes the ring at the place of the
    // first. That makes 302 coordinates, and q % 64 keeps them inside 0 to 63.
    for (int q = 0; q <= quads; ++q) {
        m.texCoords.push_back({static_cast<int16_t>(q % 64), 0});
        m.texCoords.push_back({static_cast<int16_t>(q % 64), 63});
    }
    for (int q = 0; q < quads; ++q) {
        // Column q owns vertices 2q (low) and 2q + 1 (high), and a quad joins it to column q + 1.
        // Quad 149 uses 298 to 301, the last ones. Vertices and coordinates are stored in the same
        // order, so one index serves both.
        const uint16_t a = static_cast<uint16_t>(q * 2), b = a + 1, c = a + 2, d = a + 3;
        md2::Triangle t1, t2;
        t1.vertex[0] = t1.texCoord[0] = a; t1.vertex[1] = t1.texCoord[1] = b; t1.vertex[2] = t1.texCoord[2] = c;
        t2.vertex[0] = t2.texCoord[0] = b; t2.vertex[1] = t2.texCoord[1] = d; t2.vertex[2] = t2.texCoord[2] = c;
        m.triangles.push_back(t1);
        m.triangles.push_back(t2);
    }
    for (size_t f = 0; f < m.frames.size(); ++f)
        for (int q = 0; q <= quads; ++q) {
            // Each frame is turned 0.05 radians further, so there is movement to interpolate. The
            // radius of 100 around 128 gives 28 to 228, which fits a byte.
            const double ang = q * 6.2831853 / quads + static_cast<double>(f) * 0.05;
            const uint8_t x = static_cast<uint8_t>(128 + 100 * std::cos(ang)), y = static_cast<uint8_t>(128 + 100 * std::sin(ang));
            m.frames[f].vertices.push_back({x, y, 0, 0});
            m.frames[f].vertices.push_back({x, y, 200, 0});
        }
    return m;
}

// 300 triangles that all use the same three vertices: the indices repeat 0, 1, 2. Coordinates and
// normals are stored per corner, so each list needs 900 entries of two and three floats.
BvmWriterModel BigBvm() {
    BvmWriterModel m = MakeBvmTriangle(10);
    const int corners = 900;
    m.indices.clear();
    m.texCoords.clear();
    m.normals.clear();
    for (int j = 0; j < corners; ++j) {
        m.indices.push_back(static_cast<uint16_t>(j % 3));
        m.texCoords.insert(m.texCoords.end(), {0.5f, 0.5f});
        m.normals.insert(m.normals.end(), {0, 1, 0});
    }
    m.anims = {{"RUN", 0, 9, 10}};
    return m;
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = TempDir() + "/" + name;
    datakit::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// Publishes the device and manager in g_engine for the length of a scope. It owns neither: the
// caller deletes the manager while this object still lives, so the device remains published during
// that cleanup.
struct Published {
    Published(IDirect3DDevice8* device, CManager* manager) {
        g_engine.device = device;
        g_engine.resourceManager = manager;
        g_engine.engineRunning = true;
    }
    ~Published() {
        g_engine.device = nullptr;
        g_engine.engineRunning = false;
    }
};

void BM_DrawAnimatedModels(benchmark::State& state) {
    std::unique_ptr<PixelHarness> harness = PixelHarness::Create(256, 256);
    if (!harness) {
        state.SkipWithError("no GL context");
        return;
    }
    auto* manager = new CManager();
    Published pub(harness->Device(), manager);
    const std::string md2 = Write("big.md2", EncodeMd2(BigMd2())), bvm = Write("big.bvm", EncodeBvm(BigBvm()));
    std::vector<std::unique_ptr<CVisualMulti>> visuals;
    for (int i = 0; i < 200; ++i) {
        auto v = std::make_unique<CVisualMulti>();
        // Odd visuals show the MD2 file and even ones the BVM file, so 200 visuals name only two
        // files.
        v->SetVisual(i % 2 ? md2.c_str() : bvm.c_str(), i % 2 ? kResourceMD2 : kResourceBVM);
        v->InitDeviceObjects();
        v->GetAnim()->SetAnim(0, i % 9);
        // Every fourth visual gets another tint; those indices are even, so all 50 are BVM models.
        v->tint = i % 4 == 0 ? 0x80FFFFFF : -1;
        visuals.push_back(std::move(v));
    }
    for (auto _ : state) {
        harness->Device()->BeginScene();
        for (auto& v : visuals) {
            v->GetAnim()->Advance(0.016f);
            v->Render();
        }
        harness->Device()->EndScene();
        // Reading the target back waits until the device has drawn everything.
        benchmark::DoNotOptimize(harness->Capture().argb.size());
    }
    // The visuals go before the manager whose resources they use, and the harness, declared first,
    // outlives both.
    visuals.clear();
    delete manager;
}

void BM_LoadModels(benchmark::State& state) {
    std::vector<std::string> paths;
    // The files are written before the timing starts. Half of them have equal contents, but each
    // has its own name, so the manager sees 100 different resources.
    for (int i = 0; i < 100; ++i)
        paths.push_back(i % 2 ? Write("m" + std::to_string(i) + ".md2", EncodeMd2(BigMd2()))
                              : Write("b" + std::to_string(i) + ".bvm", EncodeBvm(BigBvm())));
    auto* device = new RecordingDevice();
    for (auto _ : state) {
        // A fresh manager for each iteration, otherwise the second one would find the models
        // already loaded. Its deletion, like that of the visuals, is part of the measured time.
        auto* manager = new CManager();
        Published pub(device, manager);
        std::vector<std::unique_ptr<CVisualMulti>> visuals;
        for (int i = 0; i < 100; ++i) {
            auto v = std::make_unique<CVisualMulti>();
            v->SetVisual(paths[static_cast<size_t>(i)].c_str(), i % 2 ? kResourceMD2 : kResourceBVM);
            visuals.push_back(std::move(v));
        }
        visuals.clear();
        delete manager;
    }
    device->Release();
}

void BM_RayCheck5000(benchmark::State& state) {
    auto* device = new RecordingDevice();
    auto* manager = new CManager();
    Published pub(device, manager);
    const std::string x = TempDir() + "/grid50.x";
    datakit::WriteWholeFile(x, FormatXFileText(MakeXGrid(50)));
    const int id = manager->LoadResource(kResourceXMesh, x.c_str());
    // Loads the mesh ahead of the loop, so that only the ray checks are timed.
    manager->EnsureLoaded(id);
    auto* mesh = static_cast<CResourcePMesh*>(manager->Get(id));
    int i = 0;
    for (auto _ : state) {
        // Steps through 100 places along a diagonal, from -0.9 up to 0.882, so the rays do not all
        // meet the same triangles. The origin is 5 above and the ray points straight down.
        const float t = static_cast<float>(i++ % 100) / 100.0f * 1.8f - 0.9f;
        D3DXVECTOR3 hit;
        benchmark::DoNotOptimize(mesh->RayCheck({t, 5, -t}, {0, -1, 0}, &hit));
    }
    delete manager;
    device->Release();
}

// Deleting visuals costs in the number of visuals that point at each one,
// not in all live visuals.
void BM_DeleteVisuals10000(benchmark::State& state) {
    constexpr int kCount = 10000;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CVisual>> visuals(kCount);
        for (auto& v : visuals) v = std::make_unique<CVisual>();
        // Pairs the visuals: 1 follows 0, 3 follows 2, and so on, which gives 5000 followers.
        // Making and linking them is timed together with the deletion.
        for (size_t i = 1; i < visuals.size(); i += 2) visuals[i]->SetFollow(visuals[i - 1].get());
        visuals.clear();
    }
}

}  // namespace

BENCHMARK(BM_DrawAnimatedModels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadModels)->Unit(benchmark::kMillisecond);
// In microseconds, because kRayTargetUs is; the others are compared in milliseconds. Changing a
// unit here means changing its target too.
BENCHMARK(BM_RayCheck5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteVisuals10000)->Unit(benchmark::kMillisecond);

// A run's ratio against its target (0 for a run without one).
std::optional<double> RatioToTarget(const benchmark::BenchmarkReporter::Run& r) {
    const double t = r.GetAdjustedRealTime();
    const std::string name = r.benchmark_name();
    // The name is matched by a part of it, since it may carry suffixes. A load time of 80 ms
    // against 100 gives 0.8.
    double ratio = 0;
    if (name.find("DrawAnimated") != std::string::npos) ratio = t / kFrameTargetMs;
    else if (name.find("LoadModels") != std::string::npos) ratio = t / kLoadTargetMs;
    else if (name.find("RayCheck") != std::string::npos) ratio = t / kRayTargetUs;
    else if (name.find("DeleteVisuals") != std::string::npos) ratio = t / kDeleteVisualsTargetMs;
    return ratio;
}

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, RatioToTarget); }
