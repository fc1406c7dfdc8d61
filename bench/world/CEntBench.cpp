// Costs of item entities per logic tick: resting, walking into walls
// (tile-grid collision), sliding along walls (wall-edge collision), each with
// a waiting script polled every tick; the 101-tick catch-up burst; and the
// resort of distance-sorted entities under a moving camera. Each reports
// target_ratio = measured / target (below 1 meets it). Targets:
//   one tick with 1000 entities   1.0 ms (scaled per entity for the others)
//   the 101-tick burst, 1000      100 ms
//   Resort, 1000 sorted, moving   0.1 ms per tick (scaled per entity)
// and the growth, printed as "ratio to target" lines after the report: the
// cost of a tick or a resort with N entities over the cost with 1000 of the
// same kind, divided by 1.1 N / 1000 (5000 at most 5.5 times, 10000 at most
// 11 times; 4000 sorted at most 4.4 times).
//
// One iteration of BM_Tick is a whole cycle of ticks from the entities'
// starting places, so every count measures the same mix of walking up to a
// wall and pushing against it; per_tick is the time of one tick.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "core/CThingList.h"
#include "core/EngineGlobals.h"
#include "script/CScriptEngine.h"
#include "world/CCamera.h"
#include "world/CEntItem.h"
#include "world/CItemDatabase.h"
#include "world/CTerrain.h"
#include "world/CZone.h"
#include "world/ItemRecords.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kCycleTicks = 50;  // ticks between two placements

// target_ratio = time of one operation / target; an iteration holds
// `operations` of them.
void ReportRatio(benchmark::State& state, double targetSeconds, double operations = 1) {
    state.counters["target_ratio"] = benchmark::Counter(
        targetSeconds * operations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// UTF-16 LE with BOM and CR LF, ASCII only.
std::string ScriptBytes(const char* text) {
    std::string out = "\xFF\xFE";
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') out += std::string("\r\0", 2);
        out.push_back(*c);
        out.push_back('\0');
    }
    return out;
}

// A world of 40 x 40 blocks (120 x 120 tiles) with every odd tile column
// blocked, a script that waits for ever, and one class of item.
class BenchWorld {
public:
    explicit BenchWorld(int count, int mode, bool sorted = false) {
        char folder[] = "/tmp/ent-bench-XXXXXX";
        m_folder = mkdtemp(folder) ? folder : "/tmp";
        m_script = m_folder + "/wait.c";
        if (std::FILE* f = std::fopen(m_script.c_str(), "wb")) {
            const std::string bytes = ScriptBytes("void ONCREATE()\n{\n}\nvoid MAIN()\n{\nWait(100000000);\n}\nvoid ONKILL()\n{\n}\n");
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m_saved = g_engine;
        m_zone.InitEmpty(40, 40, 5.0f, 3.0f);
        m_zone.UpdateGravity();
        for (int col = 1; col < m_zone.Columns(); col += 2)
            for (int row = 0; row < m_zone.Rows(); ++row) m_zone.GetTile(col, row).flags |= world::kTileBlocked;
        m_terrain.Init(&m_zone);
        g_engine.zone = &m_zone;
        g_engine.terrain = &m_terrain;
        g_engine.thingList = &m_list;
        g_engine.scriptEngine = &m_scripts;
        g_engine.itemDatabase = &m_db;
        g_engine.input = nullptr;
        g_engine.device = nullptr;
        m_camera = new CCamera;
        m_list.AddThing(m_camera);
        g_engine.camera = m_camera;
        const uint32_t id = AddClass();
        for (int i = 0; i < count; ++i) Add(id, i, mode, sorted);
        Place(mode);
        m_list.ThinkAll();  // first thinks: ONCREATE / MAIN, now waiting
        m_list.Resort();
    }
    ~BenchWorld() {
        m_list.DeleteAll();
        g_engine = m_saved;
        std::remove(m_script.c_str());
        rmdir(m_folder.c_str());
    }
    void Tick() {
        m_list.ThinkAll();
        m_list.Resort();
    }
    // Puts every entity back beside its wall.
    void Place(int mode) {
        const float t = m_zone.TileSize();
        const int rows = m_zone.Rows(), pairs = m_zone.Columns() / 2;
        for (size_t i = 0; i < m_ents.size(); ++i) {
            CEntItem* e = m_ents[i];
            const int col = 2 * (static_cast<int>(i) / rows % pairs), row = static_cast<int>(i) % rows;
            e->position = {(col + 0.7f) * t, 0.0f, (row + 0.5f) * t};
            e->direction = mode == 2 ? kPi / 4 : kPi / 2;
            e->SetTargetDirection(e->direction);
        }
    }
    CCamera& Camera() { return *m_camera; }

private:
    uint32_t AddClass() {
        const uint32_t id = CItemDatabase::GetClassIdFromName("bench");
        std::vector<uint8_t> cat;
        for (int i = 0; i < 4; ++i) cat.push_back(uint8_t(CategoryHeader::kDiskSize >> (8 * i)));
        std::vector<uint8_t> image(CategoryHeader::kDiskSize, 0);
        std::memcpy(&image[172], &id, 4);
        cat.insert(cat.end(), image.begin(), image.end());
        m_db.LoadCategoryBytes(cat.data(), cat.size(), "bench.ent");
        auto tpl = std::make_unique<ClassTemplate>();
        std::snprintf(tpl->modelPath, sizeof tpl->modelPath, "model\\box.x");
        std::snprintf(tpl->script, sizeof tpl->script, "%s", m_script.c_str());
        m_template = m_db.AddTemplate(id, std::move(tpl));
        return id;
    }
    void Add(uint32_t id, int i, int mode, bool sorted) {
        auto r = std::make_unique<ItemRecord>();
        r->classId = id;
        r->templateIndex = m_template;
        std::snprintf(r->name, sizeof r->name, "e%d", i);
        CEntItem* e = CreateItemEntity(m_list, std::move(r));
        e->physicsMode = mode == 0 ? 1 : mode;
        e->size = 0.5f;
        if (mode != 0) e->SetSpeed(5.0f);
        if (sorted) e->alphaState = 1;  // as if its texture had alpha
        m_ents.push_back(e);
    }

    EngineGlobals m_saved;
    std::string m_folder, m_script;
    CZone m_zone;
    CTerrain m_terrain;
    CThingList m_list;
    CScriptEngine m_scripts;
    CItemDatabase m_db;
    CCamera* m_camera = nullptr;
    int m_template = 0;
    std::vector<CEntItem*> m_ents;
};

// mode 0: resting; 1: walking into walls (tile grid); 2: sliding along walls.
void BM_Tick(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0)), mode = static_cast<int>(state.range(1));
    BenchWorld world(count, mode);
    for (auto _ : state) {
        for (int i = 0; i < kCycleTicks; ++i) world.Tick();
        state.PauseTiming();
        world.Place(mode);
        state.ResumeTiming();
    }
    state.counters["per_tick"] = benchmark::Counter(
        kCycleTicks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ReportRatio(state, 1.0e-3 * count / 1000.0, kCycleTicks);
}
BENCHMARK(BM_Tick)->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CatchUpBurst1000(benchmark::State& state) {
    BenchWorld world(1000, 1);
    for (auto _ : state) {
        for (int i = 0; i < 101; ++i) world.Tick();
        state.PauseTiming();
        world.Place(1);
        state.ResumeTiming();
    }
    ReportRatio(state, 100.0e-3);
}
BENCHMARK(BM_CatchUpBurst1000)->Unit(benchmark::kMillisecond);

// Distance-sorted entities with a camera circling among them: every tick
// moves the camera, the entities re-sort by distance, and Resort restores
// the order.
void BM_ResortMovingCamera(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    BenchWorld world(count, 0, true);
    float angle = 0;
    for (auto _ : state) {
        state.PauseTiming();
        angle += 0.05f;
        world.Camera().targetPosition = world.Camera().position = {100 + 60 * std::cos(angle), 2, 100 + 60 * std::sin(angle)};
        world.Camera().Think();
        g_engine.thingList->ThinkAll();
        state.ResumeTiming();
        g_engine.thingList->Resort();
    }
    ReportRatio(state, 0.1e-3 * count / 1000.0);
}
// The larger counts show the growth: linear in the things that moved.
BENCHMARK(BM_ResortMovingCamera)->Arg(1000)->Arg(4000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// "BM_Tick/5000/2" -> {"BM_Tick/", 5000, "/2"}.
struct RunName {
    std::string family, rest;
    int count = 0;
};
std::optional<RunName> SplitName(const std::string& name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::size_t end = name.find_first_not_of("0123456789", slash + 1);
    if (end == slash + 1) return std::nullopt;
    RunName r{name.substr(0, slash + 1), end == std::string::npos ? "" : name.substr(end), 0};
    r.count = std::stoi(name.substr(slash + 1, end - slash - 1));
    return r;
}

// The growth of a run against the run of 1000 of the same kind.
std::optional<double> GrowthToTarget(const benchmark::BenchmarkReporter::Run& run) {
    static std::map<std::string, double> base;  // family + kind -> time with 1000
    if (run.error_occurred) return std::nullopt;
    const std::optional<RunName> name = SplitName(run.benchmark_name());
    if (!name) return std::nullopt;
    const std::string kind = name->family + name->rest;
    const double t = run.GetAdjustedRealTime();
    if (name->count == 1000) base[kind] = t;
    if (name->count <= 1000 || base.count(kind) == 0) return std::nullopt;
    return t / base[kind] / (1.1 * name->count / 1000.0);
}

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, GrowthToTarget); }
