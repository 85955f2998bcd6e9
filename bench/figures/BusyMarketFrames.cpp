// Frame figures of the busy market (six kiosks, 30 expedition cards, 200 heroes outside): one frame's
// update and its render at 720 x 1280 by our rasteriser, as medians over a few hundred frames. The same
// program runs natively and in the browser's benchmark page, so the two builds are compared on one scene.
// Prints one JSON line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "BenchMarket.h"

namespace {

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;
    qvbench::BusyMarket market(qv::RenderBackend::Offscreen, "figures", true);
    market.Fill(30, 200);
    qv::Engine& engine = qv::Engine::Get();
    // Past the setting-off cheer, with every picture decoded and every text built once.
    for (int i = 0; i < 180; ++i) market.Frame();
    engine.Render();
    std::vector<double> update, render;
    for (int i = 0; i < frames; ++i) {
        if (i % 120 == 119) market.Fill(30, 200);
        auto t0 = std::chrono::steady_clock::now();
        market.Frame();
        auto t1 = std::chrono::steady_clock::now();
        engine.Render();
        auto t2 = std::chrono::steady_clock::now();
        update.push_back(Ms(t1 - t0));
        render.push_back(Ms(t2 - t1));
    }
    std::printf("{\"frames\": %d, \"heroes\": %zu, \"cards\": %zu, \"updateMs\": %.4f, \"renderMs\": %.4f}\n", frames,
                market.mng ? market.mng->heroes().size() : 0,
                market.dungeon ? market.dungeon->aListItemDungeons.size() : 0, Median(update), Median(render));
    return 0;
}
