// Benchmarks of the street: one frame of a busy market (200 heroes, six kiosks) and the headless simulation
// speed with 50 heroes walking and shopping.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "game/GameMain.h"
#include "game/StartUp.h"
#include "heroes/Hero.h"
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

// A market with all six kiosks open, each with one product on sale, and the arrivals held back.
struct Street {
    Street() : dir(fs::temp_directory_path() / ("qv-bench-street-" + std::to_string(::getpid()))) {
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
    }
    ~Street() {
        qv::Engine::Get().scene().ClearNow();
        qv::Engine::Get().Shutdown();
        qv::SaveStore::Main().Close();
        fs::remove_all(dir);
    }
    void Frame() {
        qv::Engine::Get().Frame(1.0f / 60);
        qv::SaveStore::Main().EndFrame();
    }
    /// Brings the street up to `n` heroes spread along it (arrivals stay held back).
    void Fill(std::size_t n) {
        if (!mng) return;
        while (mng->heroes().size() < n) {
            qv::Hero* h = mng->SpawnHero();
            if (!h) break;
            h->v3AnchoredPos({qv::Random::Range(0.0f, mng->v2DungeonPos.x - 50), h->v3AnchoredPos().y});
        }
        mng->fSpawnTime = 1e9f;
    }
    fs::path dir;
    qv::GameMain* game = nullptr;
    qv::HeroMng* mng = nullptr;
};
}  // namespace

static void BM_BusyStreetFrame(benchmark::State& state) {
    Street street;
    street.Fill(200);
    int frame = 0;
    for (auto _ : state) {
        street.Frame();
        if (++frame % 120 == 0) {
            state.PauseTiming();
            street.Fill(200);
            state.ResumeTiming();
        }
    }
    state.counters["heroes"] = static_cast<double>(street.mng ? street.mng->heroes().size() : 0);
}
BENCHMARK(BM_BusyStreetFrame)->Unit(benchmark::kMicrosecond);

// Game seconds simulated per second of wall time, with 50 heroes on the street.
static void BM_SimulationSpeed50Heroes(benchmark::State& state) {
    Street street;
    street.Fill(50);
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 600; ++i) street.Frame();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += 10.0;
        state.PauseTiming();
        street.Fill(50);
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_SimulationSpeed50Heroes)->Unit(benchmark::kMillisecond);
