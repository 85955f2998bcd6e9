// Benchmarks of the performance bars: frame update, saves and commits, the large-number display, start-up.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "BenchMarket.h"
#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/StartUp.h"
#include "game/UserInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SaveStore.h"
#include "platform/resources/Resources.h"
#include "presentation/AudioManager.h"
#include "presentation/NumberFormat.h"
#include "presentation/TextLocalization.h"

// Times number formatting, saves, commits, market frames and whole process starts. The two save
// benchmarks point the shared UserInfo at a store of their own in a temporary folder and detach it
// before that store closes. The market benchmarks leave set-up and teardown to Market. The
// start-up one launches the game binary as a child and passes it this process's environment
// through `environ`.
extern char** environ;

namespace {
namespace fs = std::filesystem;

using qvbench::Market;
using qvbench::TempDir;

void LoadGame() {
    auto* gvar = qv::GVar::Instance();
    gvar->LoadSprite();
    gvar->LoadProductData();
    gvar->LoadUpgradeData();
    gvar->LoadAchieveData();
    gvar->LoadDailyRewardData();
}
}  // namespace

static void BM_FormatBig60Digits(benchmark::State& state) {
    qv::BigInt amount = qv::bigint::ParseOrZero("123456789012345678901234567890123456789012345678901234567890");
    // The amount is parsed once before the loop, so only formatting is timed; DoNotOptimize stops
    // the compiler from dropping the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(qv::NumberFormat::FormatBig(amount));
}
BENCHMARK(BM_FormatBig60Digits);

static void BM_PlayerRecordSave(benchmark::State& state) {
    qv::Log::SetVerbose(false);
    fs::path dir = TempDir("save");
    qv::SaveStore store;
    store.Open(dir);
    qv::Resources::SetRoot(QV_DEFAULT_RESOURCES);
    LoadGame();
    auto* user = qv::UserInfo::Instance();
    user->SetStore(&store);
    qv::TextLocalization::SetStore(&store);
    user->Init(nullptr, nullptr);
    // Commits whatever Init left pending, so it does not fall into the timed loop.
    store.EndFrame();
    long i = 0;
    for (auto _ : state) {
        // Adds 1, then 2, then 3 (6 after three rounds), so each save has a changed record.
        user->CSaveData.ulGold += ++i;
        user->Save();
        // Every 64th save is followed by an untimed commit: pending writes stay bounded and the
        // figure is that of Save alone.
        if (i % 64 == 0) {
            state.PauseTiming();
            store.EndFrame();
            state.ResumeTiming();
        }
    }
    store.EndFrame();
    // UserInfo outlives this function but the store is a local, so the pointer must be cleared
    // before the store goes.
    user->SetStore(nullptr);
    qv::TextLocalization::SetStore(nullptr);
    store.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PlayerRecordSave);

static void BM_EndOfFrameCommit(benchmark::State& state) {
    fs::path dir = TempDir("commit");
    qv::SaveStore store;
    store.Open(dir);
    auto* user = qv::UserInfo::Instance();
    user->SetStore(&store);
    user->Init(nullptr, nullptr);
    store.EndFrame();
    for (auto _ : state) {
        // The changes are made with the clock stopped; only the commit that follows is timed.
        state.PauseTiming();
        user->CSaveData.ulGold += 1;
        user->Save();
        user->TrophyDataSave();
        state.ResumeTiming();
        store.EndFrame();
    }
    user->SetStore(nullptr);
    store.Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_EndOfFrameCommit);

static void BM_MainSceneFrame(benchmark::State& state) {
    Market market(qv::RenderBackend::None);
    for (auto _ : state) {
        qv::Engine::Get().Frame(1.0f / 60);
        qv::SaveStore::Main().EndFrame();
    }
}
BENCHMARK(BM_MainSceneFrame);

// Wall time from spawning the game to its exit after one headless frame (start-up plus one frame).
static void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    fs::path dir = TempDir("start");
    std::string data = dir.string();
    // Every run uses the same folder, so the first finds it empty and later ones find whatever
    // earlier runs left.
    for (auto _ : state) {
        const char* argv[] = {QV_GAME_BINARY, "--headless", "--data-dir", data.c_str(), "--frames", "1", "--quiet", nullptr};
        auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, QV_GAME_BINARY, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        // Blocks until the child exits and reaps it, so the end time is the exit.
        waitpid(pid, &status, 0);
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One frame of the market scene drawn by the software renderer at 720 x 1280.
static void BM_MainSceneRenderOffscreen(benchmark::State& state) {
    Market market(qv::RenderBackend::Offscreen);
    auto& engine = qv::Engine::Get();
    engine.Frame(1.0f / 60);
    // Update and drawing are both inside the timing.
    for (auto _ : state) {
        engine.Frame(1.0f / 60);
        engine.Render();
    }
}
BENCHMARK(BM_MainSceneRenderOffscreen)->Unit(benchmark::kMillisecond);
