// World benchmarks, each reported as a ratio to its target (below 1 is
// within it):
// - CZone::Load end to end (terrain and buildings) of generated zones of
//   64x64, 256x256 and 512x512 blocks with 0, 16 and 256 sub zones; target:
//   the 256x256 zone with 16 buildings in at most 150 ms (the others are
//   scaled by their block count);
// - 1,000,000 calls of GetGroundHeight, GetHeightAndNormal, IsBlocked and
//   CheckWallCollision on the 256x256 zone; nominal target 100 ms each;
// - a 256x256 terrain frame on the real device against the ideal
//   submission of the same triangles in one draw; target at most 1.5 times
//   the ideal, the graphics benchmark's budget;
// - ReadItem of 100,000 records; nominal target 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "platform/PixelHarness.h"
#include "platform/RecordingDevice.h"
#include "resources/CManager.h"
#include "resources/CResourceTex.h"
#include "resources/ResourceType.h"
#include "tools/ItemFileWriter.h"
#include "tools/ZoneFileWriter.h"
#include "world/CBuildingManager.h"
#include "world/CTerrain.h"
#include "world/CZone.h"
#include "world/ItemRecords.h"

namespace {

// Times zone loading, point queries, terrain drawing and item decoding, and turns each measured
// time into a ratio against the targets below. Apart from item decoding, a benchmark builds a
// World, which publishes its zone, terrain and managers through g_engine, then loads a generated
// zone from a temporary file and runs its timed loop. RatioToTarget is called for each reported
// run and picks the target by the benchmark's name. The real terrain frame is judged by the ideal
// one's time, handed over in g_idealTerrainMs.
constexpr double kLoadTargetMs = 150.0;  // 256x256, 16 buildings
constexpr double kQueryTargetMs = 100.0;
constexpr double kTerrainRatioTarget = 1.5;
constexpr double kReadItemTargetMs = 50.0;

// The static's initialiser runs once, so every caller gets the same folder; mkdtemp fills in the
// X's in place, so pattern must be a writable array.
std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/bench-world-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Generates a zone file on the first request for its size and sub zone count; later calls in the
// same process find the path in written and reuse the file.
std::string ZonePath(int size, int subZones) {
    const std::string path = TempDir() + "/zone" + std::to_string(size) + "_" + std::to_string(subZones) + ".zon";
    static std::vector<std::string> written;
    for (const std::string& p : written) {
        if (p == path) return path;
    }
    datakit::WriteZoneFile(path, datakit::MakeGeneratedZone(size, size, subZones));
    written.push_back(path);
    return path;
}

// The engine pieces a zone load feeds, published for one benchmark.
struct World {
    explicit World(IDirect3DDevice8* device) {
        g_engine.thingList = &list;
        g_engine.device = device;
        manager = new CManager();
        list.AddThing(manager);
        g_engine.resourceManager = manager;
        for (int id : {1, 2, 207}) {
            manager->AddResourceWithId(id, kResourceTexture, "rt\\bench");
            static_cast<CResourceTex*>(manager->Get(id))->SetRenderTarget(8, 8, 0xFF808080u);
        }
        list.AddThing(new CBuildingManager());
        terrain = new CTerrain();
        list.AddThing(terrain);
        g_engine.terrain = terrain;
        g_engine.zone = &zone;
        // Comes last, when the managers and the terrain are in the list and g_engine points at the
        // zone.
        zone.MakeEmptyAndNotify();
    }
    ~World() {
        // Runs while g_engine still points at the zone, the list and the device; the pointers are
        // cleared only afterwards.
        list.DeleteAll();
        g_engine.zone = nullptr;
        g_engine.thingList = nullptr;
        g_engine.device = nullptr;
    }
    CThingList list;
    CManager* manager = nullptr;
    CTerrain* terrain = nullptr;
    CZone zone;
};

void BM_ZoneLoad(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0)), subZones = static_cast<int>(state.range(1));
    const std::string path = ZonePath(size, subZones);
    auto* device = new RecordingDevice();
    {
        World world(device);
        for (auto _ : state) {
            world.zone.Load(path.c_str());
            state.PauseTiming();
            // Off the clock, so the time covers Load alone.
            world.list.RemoveKilled();
            state.ResumeTiming();
        }
    }
    // Released after the inner block, so the World is torn down while the device still exists.
    device->Release();
}

template <class Query>
void RunQueries(benchmark::State& state, Query query) {
    auto* device = new RecordingDevice();
    {
        World world(device);
        world.zone.Load(ZonePath(256, 16).c_str());
        const float extent = world.zone.BlockSize() * 256;
        for (auto _ : state) {
            float sum = 0;
            for (int i = 0; i < 1000000; ++i) {
                // Sweeps a 1000 x 1000 grid over the zone, x fastest: i = 2500 gives x = 500/1000
                // and z = 2/1000 of the extent. The largest value is 999/1000, so no point lies on
                // the far edge.
                const float x = static_cast<float>(i % 1000) * extent / 1000.0f;
                const float z = static_cast<float>((i / 1000) % 1000) * extent / 1000.0f;
                sum += query(world, x, z);
            }
            // Using the sum keeps the compiler from dropping the query calls.
            benchmark::DoNotOptimize(sum);
        }
    }
    device->Release();
}

void BM_GroundHeight1M(benchmark::State& state) {
    RunQueries(state, [](World& w, float x, float z) { return w.terrain->GetGroundHeight(x, z); });
}
void BM_HeightAndNormal1M(benchmark::State& state) {
    RunQueries(state, [](World& w, float x, float z) {
        D3DXVECTOR3 n;
        // Adding n.y makes the normal part of the result, so its computation counts too.
        return w.terrain->GetHeightAndNormal(x, z, &n) + n.y;
    });
}
void BM_IsBlocked1M(benchmark::State& state) {
    RunQueries(state, [](World& w, float x, float z) { return w.zone.IsBlocked(x, z) ? 1.0f : 0.0f; });
}
void BM_WallCollision1M(benchmark::State& state) {
    RunQueries(state, [](World& w, float x, float z) {
        return static_cast<float>(w.zone.CheckWallCollision(D3DXVECTOR3(x, 0, z), 0.5f));
    });
}

double g_idealTerrainMs = 0;

void TerrainFrame(benchmark::State& state, bool ideal) {
    // Declared outside the World's block, so the harness and its device outlive the World.
    std::unique_ptr<PixelHarness> harness = PixelHarness::Create(256, 256);
    if (!harness) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        World world(harness->Device());
        world.zone.Load(ZonePath(256, 16).c_str());
        IDirect3DDevice8* d = harness->Device();
        for (auto _ : state) {
            d->BeginScene();
            if (ideal) {
                d->SetVertexShader(kTerrainFvf);
                d->SetStreamSource(0, world.terrain->VertexBuffer(), sizeof(TerrainVertex));
                d->SetTexture(0, world.terrain->BlockTexture(0));
                d->SetTexture(1, world.terrain->BlockOverlay(0));
                // Two triangles a block, 131072 in all, with block 0's textures for the whole
                // zone, so one draw is enough.
                d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 256 * 256 * 2);
            } else {
                world.terrain->Render();
            }
            d->EndScene();
            // Capture is inside the timed loop for both variants, so its cost is part of both
            // times.
            benchmark::DoNotOptimize(harness->Capture().argb.size());
        }
    }
}

void BM_TerrainFrameIdeal256(benchmark::State& state) { TerrainFrame(state, true); }
void BM_TerrainFrame256(benchmark::State& state) { TerrainFrame(state, false); }

void BM_ReadItem100k(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 100000; ++i) {
        ItemRecord item;
        item.position[0] = static_cast<float>(i);
        EncodeItem(item, bytes);
    }
    for (auto _ : state) {
        // A new reader starts each iteration at the first record; the encoding was done above,
        // before timing.
        world::RecordReader reader(bytes);
        int read = 0;
        while (!reader.AtEnd()) {
            ItemRecord item;
            read += ReadItem(item, reader) ? 1 : 0;
        }
        benchmark::DoNotOptimize(read);
    }
}

}  // namespace

BENCHMARK(BM_ZoneLoad)
    ->Args({64, 0})->Args({64, 16})->Args({64, 256})
    ->Args({256, 0})->Args({256, 16})->Args({256, 256})
    ->Args({512, 0})->Args({512, 16})->Args({512, 256})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroundHeight1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeightAndNormal1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsBlocked1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WallCollision1M)->Unit(benchmark::kMillisecond);
// Registered ahead of the real frame, whose ratio needs this one's time.
BENCHMARK(BM_TerrainFrameIdeal256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerrainFrame256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadItem100k)->Unit(benchmark::kMillisecond);

// A run's ratio against its target (0 for a run without one); the ideal
// terrain frame is kept as the real one's measure and has no line.
std::optional<double> RatioToTarget(const benchmark::BenchmarkReporter::Run& r) {
    if (r.error_occurred) return std::nullopt;
    // In the unit the benchmark was registered with: milliseconds for all of them, as the targets
    // are.
    const double t = r.GetAdjustedRealTime();
    const std::string name = r.benchmark_name();
    double ratio = 0;
    if (name.find("ZoneLoad") != std::string::npos) {
        // stoi stops at the second slash, so "BM_ZoneLoad/512/16" gives 512. That is four times
        // the blocks of 256x256, so the target becomes 600 ms; for 64 it is 9.375 ms.
        const int size = std::stoi(name.substr(name.find('/') + 1));
        ratio = t / (kLoadTargetMs * (size * size) / (256.0 * 256.0));
    } else if (name.find("1M") != std::string::npos) {
        ratio = t / kQueryTargetMs;
    } else if (name.find("TerrainFrameIdeal") != std::string::npos) {
        // This name also contains "TerrainFrame", so it must be tested before the branch below.
        g_idealTerrainMs = t;
        return std::nullopt;
    } else if (name.find("TerrainFrame") != std::string::npos) {
        // With an ideal of 4 ms and a real frame of 5 ms this is 5 / 4 / 1.5, about 0.83. If the
        // ideal frame was not run, as when a filter leaves it out, the ratio is 0.
        ratio = g_idealTerrainMs > 0 ? t / g_idealTerrainMs / kTerrainRatioTarget : 0;
    } else if (name.find("ReadItem") != std::string::npos) {
        ratio = t / kReadItemTargetMs;
    }
    return ratio;
}

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, RatioToTarget); }
