// Benchmark of one frame of a busy market with the dungeon full: six kiosks, 200 heroes on the street and
// 30 expedition cards on their way (the bar is 0.5 ms a frame).
#include <benchmark/benchmark.h>

#include "BenchMarket.h"

namespace {
struct BusyDungeon : qvbench::BusyMarket {
    BusyDungeon() : BusyMarket(qv::RenderBackend::None, "dungeon") {}
};
}  // namespace

static void BM_BusyMarketWith30Cards(benchmark::State& state) {
    BusyDungeon market;
    market.Fill(30, 200);
    // Past the setting-off cheer: the cards walk, fight and open chests.
    for (int i = 0; i < 180; ++i) market.Frame();
    int frame = 0;
    for (auto _ : state) {
        market.Frame();
        if (++frame % 120 == 0) {
            state.PauseTiming();
            market.Fill(30, 200);
            state.ResumeTiming();
        }
    }
    state.counters["cards"] = static_cast<double>(market.dungeon ? market.dungeon->aListItemDungeons.size() : 0);
}
BENCHMARK(BM_BusyMarketWith30Cards)->Unit(benchmark::kMicrosecond);
