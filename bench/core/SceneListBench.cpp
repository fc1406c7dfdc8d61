// Scene-list costs per logic tick: lookups by id, the resort of moving
// things, and broadcasts. Each benchmark reports target_ratio = measured time
// per operation / its target (below 1 meets the target; the library prints
// it with a trailing "s" since it is computed as an inverted rate). The targets are
// shares of the 10 ms logic tick:
//   FindById among 2000 things        50 ns per lookup
//   Resort of 2000, 500 moving      100 us per tick (1% of a tick)
//   BroadcastMessage to 1000 things  20 us per broadcast
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/CThingList.h"

namespace {

class BenchThing : public CThing {
public:
    explicit BenchThing(int level) { SetSortLevel(level); }
    void HandleMessage(const ThingMessage& message, void* parameter) override { ++received; }
    int received = 0;
};

void ReportRatio(benchmark::State& state, double targetSeconds, double operationsPerIteration) {
    state.counters["target_ratio"] = benchmark::Counter(targetSeconds * operationsPerIteration,
                                                        benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}

void FillList(CThingList& list, int count, std::mt19937& random, std::vector<CThing*>* things) {
    for (int i = 0; i < count; ++i) {
        auto* thing = new BenchThing(static_cast<int>(random() % 20000));
        list.AddThing(thing);
        if (things != nullptr) things->push_back(thing);
    }
}

void BM_FindById2000(benchmark::State& state) {
    std::mt19937 random(1);
    CThingList list;
    FillList(list, 2000, random, nullptr);
    std::vector<int> ids(4096);
    for (int& id : ids) id = 1 + static_cast<int>(random() % 2000);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.FindById(ids[i++ & 4095]));
    }
    ReportRatio(state, 50e-9, 1);
}
BENCHMARK(BM_FindById2000);

void BM_Resort2000Moving500(benchmark::State& state) {
    std::mt19937 random(2);
    CThingList list;
    std::vector<CThing*> things;
    FillList(list, 2000, random, &things);
    std::vector<int> levels(500 * 64);
    for (int& level : levels) level = static_cast<int>(random() % 20000);
    std::vector<int> movers(500);
    for (int& m : movers) m = static_cast<int>(random() % 2000);
    std::size_t round = 0;
    for (auto _ : state) {
        const int* next = &levels[(round++ % 64) * 500];
        for (int k = 0; k < 500; ++k) things[movers[k]]->SetSortLevel(next[k]);
        list.Resort();
    }
    ReportRatio(state, 100e-6, 1);
}
BENCHMARK(BM_Resort2000Moving500)->Unit(benchmark::kMicrosecond);

void BM_Broadcast1000(benchmark::State& state) {
    std::mt19937 random(3);
    CThingList list;
    FillList(list, 1000, random, nullptr);
    ThingMessage message;
    message.number = 77;
    for (auto _ : state) {
        list.BroadcastMessage(message, nullptr, kThingTypeAll);
    }
    ReportRatio(state, 20e-6, 1);
}
BENCHMARK(BM_Broadcast1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
