// Benchmarks of the street: one frame of a busy market (200 heroes, six kiosks) and the headless simulation
// speed with 50 heroes walking and shopping, at the 1/60 s step and at the coarse 0.25 s one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "BenchMarket.h"
#include "game/GameTypes.h"

namespace {
// A market with all six kiosks open, each with one product on sale, and the arrivals held back.
struct Street : qvbench::Market {
    Street() : Market(qv::RenderBackend::None, "street") {
        OpenKiosksWithOneOnSale();
        mng = game->CHeroMng;
    }
    void Fill(std::size_t n) { FillStreet(n, true); }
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

// Game seconds simulated per second of wall time, with 50 heroes on the street, 10 s an iteration at `step`.
static void SimulateStreet(benchmark::State& state, float step) {
    Street street;
    street.Fill(50);
    const int frames = static_cast<int>(std::lround(10.0 / step));
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) street.Frame(step);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += frames * static_cast<double>(step);
        state.PauseTiming();
        street.Fill(50);
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}

// At the 60-frames-a-second step a window runs at: 600 frames an iteration.
static void BM_SimulationSpeed50Heroes(benchmark::State& state) { SimulateStreet(state, 1.0f / 60); }
BENCHMARK(BM_SimulationSpeed50Heroes)->Unit(benchmark::kMillisecond);

// At the coarsest step the rules hold at, as long headless runs use it: 40 frames an iteration.
static void BM_SimulationSpeed50HeroesCoarse(benchmark::State& state) { SimulateStreet(state, qv::kMaxFrameStep); }
BENCHMARK(BM_SimulationSpeed50HeroesCoarse)->Unit(benchmark::kMillisecond);
