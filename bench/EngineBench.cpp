// Benchmarks of the engine layer: a busy scene's frame update and its 720 x 1280 render, offscreen or
// in a window, changed or not, and the templates the game instantiates most often.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/anim/Animator.h"
#include "platform/render/SdlRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Image.h"
#include "platform/scene/Mask.h"
#include "platform/scene/Node.h"
#include "platform/scene/Template.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"

namespace {

using namespace qv;

/// A game object with a per-frame update and a routine that wakes twice a second.
struct Ticker : Behaviour {
    float acc = 0;
    int wakes = 0;
    void Update(float dt) override { acc += dt; }
    Routine Loop() {
        for (;;) {
            co_await Wait(0.5f);
            ++wakes;
        }
    }
};

/// A market-like scene: full-screen background, kiosk panels with labels, a masked product grid,
/// 200 walking hero rigs (about 3,400 part nodes) along a street of several pages of which 40 are on
/// screen, 300 looping tweens and 100 behaviours with routines.
void BuildBusyScene() {
    Scene& scene = Engine::Get().scene();
    Node* canvas = scene.AddRoot("UI")->AddChild("Canvas");
    canvas->AddComponent<Canvas>();
    Node* bg = canvas->AddChild("bg");
    bg->anchorMin = {0, 0};
    bg->anchorMax = {1, 1};
    bg->AddComponent<Image>()->SetSprite("Images/Title/title_bg");
    for (int k = 0; k < 6; ++k) {
        Node* panel = canvas->AddChild("kiosk" + std::to_string(k));
        panel->anchoredPosition = {static_cast<float>((k % 2) * 340 - 170),
                                   static_cast<float>((k / 2) * 220 - 220)};
        panel->sizeDelta = {320, 200};
        Image* img = panel->AddComponent<Image>();
        img->SetSprite("Images/UI/panel_menu");
        img->type = Image::Type::Sliced;
        img->slice = {24, 24, 24, 24};
        for (int t = 0; t < 6; ++t) {
            Node* label = panel->AddChild("label");
            label->anchoredPosition = {0, static_cast<float>(t * 30 - 75)};
            label->sizeDelta = {300, 30};
            Text* txt = label->AddComponent<Text>();
            txt->fontSize = 22;
            txt->SetText("Gold " + std::to_string(1000 + k * 37 + t) + "K");
        }
    }
    Node* grid = canvas->AddChild("grid");
    grid->anchoredPosition = {0, 480};
    grid->sizeDelta = {700, 300};
    grid->AddComponent<Mask>();
    grid->AddComponent<Image>()->color = Color::Hex("#00000060");
    for (int i = 0; i < 120; ++i) {
        Node* icon = grid->AddChild("icon");
        icon->anchoredPosition = {static_cast<float>((i % 15) * 48 - 336),
                                  static_cast<float>((i / 15) * 48 - 170)};
        icon->sizeDelta = {44, 44};
        icon->AddComponent<Image>()->SetSprite("Images/Product/product_1_0" + std::to_string(1 + i % 9));
        if (i < 100) DoScale(icon, 1.2f, 0.6f + 0.01f * static_cast<float>(i))->SetLoops(-1, LoopType::Yoyo);
    }
    Node* world = canvas->AddChild("street");
    world->anchorMin = {0, 0};
    world->anchorMax = {1, 1};
    for (int h = 0; h < 200; ++h) {
        Node* hero = world->AddChild("hero");
        hero->anchoredPosition = {static_cast<float>(h * 18 - 360), static_cast<float>((h * 53) % 500 - 600)};
        Animator* a = hero->AddComponent<Animator>();
        a->Load("Anim/Hero");
        a->Play("Walk", static_cast<float>(h % 10) / 10.0f);
        DoAnchorPosX(hero, hero->anchoredPosition.x + 40, 2.0f + 0.01f * static_cast<float>(h))
            ->SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    for (int b = 0; b < 100; ++b) {
        Ticker* t = canvas->AddChild("ticker")->AddComponent<Ticker>();
        t->StartRoutine(t->Loop());
    }
}

void Setup(RenderBackend backend, WindowPainter painter = WindowPainter::Auto) {
    Log::SetVerbose(false);
    EngineConfig c;
    c.backend = backend;
    c.painter = painter;
    c.resources = QV_DEFAULT_RESOURCES;
    Engine::Get().Init(c);
    BuildBusyScene();
    Engine::Get().Frame(1.0f / 60);
}

}  // namespace

// A headless frame of the busy scene: behaviours, routines, tweens and the rigs' clocks. Nothing draws,
// so no rig is posed; the render benchmarks below pay for the poses of what they draw.
static void BM_EngineFrameBusyScene(benchmark::State& state) {
    Setup(RenderBackend::None);
    for (auto _ : state) Engine::Get().Frame(1.0f / 60);
    state.counters["tweens"] = static_cast<double>(Engine::Get().tweens().count());
    state.counters["routines"] = static_cast<double>(Engine::Get().routines().count());
    Engine::Get().Shutdown();
}
BENCHMARK(BM_EngineFrameBusyScene)->Unit(benchmark::kMicrosecond);

void RenderCounters(benchmark::State& state) {
    if (auto* r = Engine::Get().renderer()) {
        state.counters["draws"] = r->stats().draws;
        state.counters["nodes"] = r->stats().nodes;
        state.counters["culled"] = r->stats().culled;
        state.counters["pixels"] = static_cast<double>(r->stats().pixels);
        state.counters["region"] = static_cast<double>(r->stats().regionPixels);
    }
}

// A frame of the busy scene drawn in full: every hero and icon moves. Argument: subtree culling off / on.
static void BM_RenderBusySceneOffscreen(benchmark::State& state) {
    Setup(RenderBackend::Offscreen);
    Engine::Get().renderer()->cullSubtrees = state.range(0) != 0;
    Engine::Get().Render();  // first draw decodes the pictures and rasterises the texts
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Get().Frame(1.0f / 60);
        state.ResumeTiming();
        Engine::Get().Render();
    }
    RenderCounters(state);
    Engine::Get().Shutdown();
}
BENCHMARK(BM_RenderBusySceneOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same scene when nothing moved since the last frame: laid out and compared, not painted.
static void BM_RenderUnchangedScene(benchmark::State& state) {
    Setup(RenderBackend::Offscreen);
    Engine::Get().Render();
    for (auto _ : state) Engine::Get().Render();
    RenderCounters(state);
    Engine::Get().Shutdown();
}
BENCHMARK(BM_RenderUnchangedScene)->Unit(benchmark::kMicrosecond);

// Renders once, then each iteration moves one product icon a unit back or forth and renders again.
static void RenderWithOneIconMoving(benchmark::State& state) {
    Engine::Get().Render();
    Node* icon = Engine::Get().scene().Find("UI/Canvas/grid/icon");
    float step = 1;
    for (auto _ : state) {
        icon->anchoredPosition.x += step;
        step = -step;
        Engine::Get().Render();
    }
    RenderCounters(state);
    Engine::Get().Shutdown();
}

// The same scene with one product icon moved: only the region it left and entered is painted.
static void BM_RenderOneNodeChanged(benchmark::State& state) {
    Setup(RenderBackend::Offscreen);
    RenderWithOneIconMoving(state);
}
BENCHMARK(BM_RenderOneNodeChanged)->Unit(benchmark::kMicrosecond);

// One product icon moved in a window, shown on it: SDL's renderer repaints its kept texture, copies
// it all to the window and presents it all; the rasteriser paints and shows only the changed pixels.
// Argument: 0 SDL's renderer, 1 the rasteriser. Runs on SDL's dummy video driver unless one is set.
static void BM_RenderOneNodeChangedWindow(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Setup(RenderBackend::Window, state.range(0) ? WindowPainter::Raster : WindowPainter::Sdl);
    if (!Engine::Get().renderer()) {
        state.SkipWithError("no window");
        return;
    }
    RenderWithOneIconMoving(state);
}
BENCHMARK(BM_RenderOneNodeChangedWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

namespace {
// Builds the template at `path` under a canvas, as the game does while it plays; the copies are freed
// in batches outside the timing. Counts the nodes one copy has.
void InstantiateRepeatedly(benchmark::State& state, const char* path) {
    Log::SetVerbose(false);
    EngineConfig c;
    c.backend = RenderBackend::None;
    c.resources = QV_DEFAULT_RESOURCES;
    Engine::Get().Init(c);
    Node* canvas = Engine::Get().scene().AddRoot("UI")->AddChild("Canvas");
    canvas->AddComponent<Canvas>();
    constexpr int kBatch = 64;
    int built = 0;
    Node* last = nullptr;
    for (auto _ : state) {
        last = Template::Instantiate(path, canvas);
        benchmark::DoNotOptimize(last);
        if (++built % kBatch == 0) {
            state.PauseTiming();
            for (const auto& ch : canvas->children()) ch->Destroy();
            Engine::Get().Frame(1.0f / 60);
            last = nullptr;
            state.ResumeTiming();
        }
    }
    if (!last) last = Template::Instantiate(path, canvas);
    auto count = [](auto&& self, const Node* n) -> int {
        int k = 1;
        for (const auto& ch : n->children()) k += self(self, ch.get());
        return k;
    };
    state.counters["nodes"] = last ? count(count, last) : 0;
    Engine::Get().Shutdown();
}
}  // namespace

// The card a hero gets in the dungeon list, the street hero with its rig, and the review card of a hero
// coming home: the templates the game builds most often while it runs.
static void BM_InstantiateDungeonCard(benchmark::State& state) {
    InstantiateRepeatedly(state, "Prefab/Dungeon/ListItemDungeon");
}
BENCHMARK(BM_InstantiateDungeonCard)->Unit(benchmark::kMicrosecond);

static void BM_InstantiateHero(benchmark::State& state) {
    InstantiateRepeatedly(state, "Prefab/Heroes/Hero");
}
BENCHMARK(BM_InstantiateHero)->Unit(benchmark::kMicrosecond);

static void BM_InstantiateReviewCard(benchmark::State& state) {
    InstantiateRepeatedly(state, "Prefab/StorageYard/ReplyNode");
}
BENCHMARK(BM_InstantiateReviewCard)->Unit(benchmark::kMicrosecond);
