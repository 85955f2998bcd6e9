// Benchmark of one frame of a busy market with the dungeon full: six kiosks, 200 heroes on the street and
// 30 expedition cards on their way (the bar is 0.5 ms a frame).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "game/GameMain.h"
#include "game/StartUp.h"
#include "heroes/DungeonMng.h"
#include "heroes/Hero.h"
#include "heroes/ListItemDungeon.h"
#include "heroes/HeroMng.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/scene/Node.h"

namespace {
namespace fs = std::filesystem;

struct BusyDungeon {
    BusyDungeon() : dir(fs::temp_directory_path() / ("qv-bench-dungeon-" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        qv::Log::SetVerbose(false);
        qv::SaveStore::Main().Open(dir);
        qv::EngineConfig config;
        config.backend = qv::RenderBackend::None;
        config.resources = QV_DEFAULT_RESOURCES;
        qv::Engine::Get().Init(config);
        qv::RunStartUpSteps();
        game = qv::GameMain::CreateScene();
        qv::Random::Seed(11);
        for (int i = 0; i < 6; ++i) {
            game->OpenKiosk();
            qv::Kiosks* k = game->aCKiosks[static_cast<std::size_t>(i)];
            if (!k || !k->CPageProduct || k->aCProductData.empty()) continue;
            k->bOpen(true);
            qv::PageProduct* shelf = k->CPageProduct;
            if (shelf->PurchaseProduct(*k->aCProductData[0], true)) {
                shelf->CSelectedProduct = shelf->aCInven[0];
                shelf->SelectedProductToSale(k->node()->Find("Pages/PageProduct/Sale/0"));
                shelf->CSelectedProduct = nullptr;
            }
        }
        Frame();
        mng = game->CHeroMng;
        dungeon = game->CDungeonMng;
    }
    ~BusyDungeon() {
        qv::Engine::Get().scene().ClearNow();
        qv::Engine::Get().Shutdown();
        qv::SaveStore::Main().Close();
        fs::remove_all(dir);
    }
    void Frame() {
        qv::Engine::Get().Frame(1.0f / 60);
        qv::SaveStore::Main().EndFrame();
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
        auto outside = [this] {
            std::size_t n = 0;
            for (qv::Hero* h : mng->heroes()) n += h->eState != qv::Hero::State::DUNGEON;
            return n;
        };
        while (outside() < street) {
            qv::Hero* h = mng->SpawnHero();
            if (!h) break;
            h->v3AnchoredPos({qv::Random::Range(0.0f, mng->v2DungeonPos.x - 50), h->v3AnchoredPos().y});
        }
        mng->fSpawnTime = 1e9f;
    }
    fs::path dir;
    qv::GameMain* game = nullptr;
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
