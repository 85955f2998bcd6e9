// What the page's script calls in the game: the dump, where a node is, the page hidden or shown, back.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/Engine.h"
#include "platform/PageBridge.h"

namespace {
std::string g_text;   // the last answer handed to the page (valid until the next call)
float g_point[3];     // found, x, y
}  // namespace

extern "C" {

/// The dump as JSON text, or "{}" before the game runs.
EMSCRIPTEN_KEEPALIVE const char* qv_dump() {
    g_text = qv::PageBridge::dump ? qv::PageBridge::dump() : "{}";
    return g_text.c_str();
}

/// The centre of the shown node at `path` in the canvas's CSS pixels (y down): {1, x, y}, or {0, 0, 0}.
EMSCRIPTEN_KEEPALIVE const float* qv_locate(const char* path) {
    g_point[0] = g_point[1] = g_point[2] = 0;
    if (!qv::PageBridge::locate || !path) return g_point;
    auto at = qv::PageBridge::locate(path);
    if (!at) return g_point;
    qv::Engine& engine = qv::Engine::Get();
    const float s = engine.layoutScale();
    g_point[0] = 1;
    g_point[1] = at->x * s;
    g_point[2] = static_cast<float>(engine.windowHeight()) - at->y * s;
    return g_point;
}

/// Frames run and frames drawn since start, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* qv_frames() {
    qv::Engine& engine = qv::Engine::Get();
    char text[96];
    std::snprintf(text, sizeof text, "{\"frames\": %ld, \"drawn\": %ld}", engine.frameCount(), engine.framesDrawn());
    g_text = text;
    return g_text.c_str();
}

/// The page was hidden (0) or shown again (1). A hidden page gets no frames, so this is handled at once.
EMSCRIPTEN_KEEPALIVE void qv_page_focus(int visible) {
    qv::Engine& engine = qv::Engine::Get();
    if (engine.onFocusChanged) engine.onFocusChanged(visible != 0);
    if (visible) engine.RequestRedraw();
}

/// The browser's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void qv_page_back() { qv::Engine::Get().input().InjectBack(); }

}  // extern "C"
