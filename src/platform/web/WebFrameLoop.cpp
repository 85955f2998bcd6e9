// The browser's frame loop: the page's animation frames run the game, at most 60 a second.
#include <emscripten.h>

#include <utility>

#include "platform/Engine.h"
#include "platform/FrameLoop.h"

extern "C" void qv_page_start();

namespace qv {

namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<void()> onEnd;
    double minGapMs = 0;
    double last = 0;
    bool drawn = false;
};
Loop g_loop;

void Tick(void*) {
    // A 120 Hz screen asks twice as often as the game's 60 frames: every other call is let go.
    const double now = emscripten_get_now();
    if (g_loop.last > 0 && now - g_loop.last < g_loop.minGapMs) return;
    g_loop.last = now;
    const bool more = g_loop.frame();
    if (!g_loop.drawn && Engine::Get().framesDrawn() > 0) {
        g_loop.drawn = true;
        // The page measures the time from navigation to the first picture.
        EM_ASM(if (Module['qvOnFirstFrame']) Module['qvOnFirstFrame']());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    if (auto end = std::move(g_loop.onEnd)) end();
}

}  // namespace

void RunFrameLoop(const std::function<bool()>& frame, int framesPerSecond, const std::function<void()>& onEnd) {
    g_loop.frame = frame;
    g_loop.onEnd = onEnd;
    // A little under the period, so a 60 Hz screen whose frames come a hair early still gets every one.
    g_loop.minGapMs = 1000.0 / (framesPerSecond > 0 ? framesPerSecond : 60) - 4.0;
    qv_page_start();
    emscripten_set_main_loop_arg(Tick, nullptr, 0, 1);
}

}  // namespace qv
