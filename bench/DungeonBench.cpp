// Benchmark of one frame of a busy market with the dungeon full: six kiosks, 200 heroes on the street and
// 30 expedition cards on their way (the bar is 0.5 ms a frame).
#include <benchmark/benchmark.h>

#include "BenchMarket.h"
#include "heroes/DungeonMng.h"
#include "heroes/ListItemDungeon.h"

namespace {
struct BusyDungeon : qvbench::Market {
    BusyDungeon() : Market(qv::RenderBackend::None, "dungeon") {
        OpenKiosksWithOneOnSale();
        mng = game->CHeroMng;
        dungeon = game->CDungeonMng;
    }
    /// Tops the dungeon up to `cards` full cards and the street to `street` heroes outside it.
    void Fill(std::size_t cards, std::size_t street) {
        if (!mng || !dungeon) return;
        while (dungeon->aListItemDungeons.size() < cards || !dungeon->listItemDungeon->CheckFullMember()) {
            qv::Hero* h = mng->SpawnHero();
            if (!h) break;
            h->nLv = qv::Random::Range(1, 60);
            h->DungeonAdmission();
        }
        FillStreet(street);
    }
    qv::HeroMng* mng = nullptr;
    qv::DungeonMng* dungeon = nullptr;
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
