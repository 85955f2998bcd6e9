// The host: start-up of the services and the market scene, the frame loop, scripts, screenshots, exit.
#include "host/Host.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/StartUp.h"
#include "game/UserInfo.h"
#include "host/ScriptRunner.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Singleton.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "popups/PopupBase.h"
#include "popups/PopupManager.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"

namespace qv {

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}
Host::~Host() { Shutdown(); }

Input& Host::input() { return Engine::Get().input(); }

Node* Host::FindNode(const std::string& path) { return Engine::Get().scene().Find(path); }

Vec2 Host::NodeCenter(Node* node) {
    Rect r = node->WorldRect();
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void Host::SetFocus(bool focused) {
    // The window reports focus when it first opens; only a return after a loss is a regain.
    if (focused == focused_) return;
    focused_ = focused;
    if (GameMain* game = GameMain::Current()) game->OnFocus(focused);
    if (!focused) SaveStore::Main().Flush();
}

bool Host::AdvanceClock(double seconds) {
    if (!fakeClock_) return false;
    fakeClock_->Advance(seconds);
    return true;
}

bool Host::Shot(const std::string& path) {
    Engine& engine = Engine::Get();
    engine.Render();
    return engine.SaveScreenshot(path);
}

bool Host::Dump(const std::string& path) {
    Json out;
    UserInfo* user = UserInfo::Instance();
    GameMain* game = GameMain::Current();
    out["scene"] = game ? "MainScene" : "";
    out["frame"] = frame_;
    out["time"] = gameTime_;
    out["clock"] = Clock::Format(Clock::Get().NowTicks());
    out["gold"] = bigint::ToDecimal(user->ulGold());
    out["goldLabel"] = game && game->txtGold ? game->txtGold->text() : "";
    out["gems"] = user->ulGem();
    out["gemLabel"] = game && game->txtGem ? game->txtGem->text() : "";
    out["tutorial"] = user->isTuto();
    out["land"] = user->nCurrAreaIdx();
    out["honor"] = user->ulHonorPoint();
    out["fame"] = user->ulFamePoint();
    // The open popups, front-most last: the popup manager's stack.
    Json popups = Json::array();
    if (PopupManager* mng = PopupManager::Instance)
        for (const PopupBase* popup : mng->CStoragePopup) popups.push_back(popup->node()->name);
    out["popups"] = popups;
    Json kiosks = Json::array();
    if (game)
        for (int i = 0; i < 6; ++i) {
            Node* b = game->CKioskView[static_cast<std::size_t>(i)];
            kiosks.push_back({{"id", i + 1}, {"open", i < game->nKioskCnt}, {"shown", b && b->activeSelf()}});
        }
    out["kiosks"] = kiosks;
    out["heroes"] = Json::array();
    out["cards"] = Json::array();
    std::ofstream f(path);
    if (!f) return false;
    f << out.dump(2) << "\n";
    return static_cast<bool>(f);
}

bool Host::StartUp() {
    Log::SetVerbose(!options_.quiet && !options_.headless);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    if (options_.seed) Random::Seed(*options_.seed);
    if (!options_.clock.empty()) {
        fakeClock_ = std::make_shared<FakeClock>(*Clock::ParseIso(options_.clock));
    } else if (options_.headless) {
        fakeClock_ = std::make_shared<FakeClock>(SystemClock().NowTicks());
    }
    if (fakeClock_) Clock::Set(fakeClock_);
    if (options_.language == "ko") TextLocalization::SetDeviceLanguageOverride(1);
    if (options_.language == "en") TextLocalization::SetDeviceLanguageOverride(0);

    std::filesystem::path resources = options_.resources.empty() ? std::filesystem::path(QV_DEFAULT_RESOURCES)
                                                                 : std::filesystem::path(options_.resources);
    std::filesystem::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);
    if (!SaveStore::Main().Open(dataDir)) {
        std::fprintf(stderr, "cannot open the save store in %s\n", dataDir.c_str());
        return false;
    }

    bool needPixels = !options_.screenshot.empty() || !options_.script.empty();
    EngineConfig config;
    config.resources = resources;
    if (options_.headless) {
        config.backend = needPixels ? RenderBackend::Offscreen : RenderBackend::None;
        config.width = options_.windowW ? options_.windowW : 720;
        config.height = options_.windowH ? options_.windowH : 1280;
    } else {
        config.backend = RenderBackend::Window;
        config.width = options_.windowW ? options_.windowW : 450;
        config.height = options_.windowH ? options_.windowH : 800;
    }
    Engine& engine = Engine::Get();
    if (!engine.Init(config)) {
        std::fprintf(stderr, "cannot start the engine\n");
        return false;
    }
    engine.onFocusChanged = [this](bool focused) { SetFocus(focused); };
    AudioDevice::Instance().Open(options_.headless);

    GVar::Instance()->isTablet = static_cast<float>(config.height) / static_cast<float>(config.width) < 1.7f;
    RunStartUpSteps();
    GameMain::CreateScene();
    SaveStore::Main().EndFrame();
    started_ = true;
    return true;
}

void Host::Frame(float dt) {
    Engine& engine = Engine::Get();
    engine.Frame(dt);
    AudioManager::Instance()->Update(dt * engine.timeScale);
    AudioDevice::Instance().Update(dt);
    SaveStore::Main().EndFrame();
    if (fakeClock_) fakeClock_->Advance(dt);
    ++frame_;
    gameTime_ += dt;
}

int Host::Run() {
    // A broken script fails before anything starts.
    ScriptRunner script;
    bool scripted = !options_.script.empty();
    if (scripted) {
        std::string error;
        if (!script.Load(options_.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    if (!StartUp()) return 1;
    Engine& engine = Engine::Get();
    const float step = 1.0f / kFramesPerSecond;
    long frameLimit = options_.frames ? *options_.frames : -1;
    if (options_.seconds) frameLimit = static_cast<long>(std::llround(*options_.seconds * kFramesPerSecond));
    int exitCode = 0;
    auto last = std::chrono::steady_clock::now();
    while (!g_stop) {
        if (frameLimit >= 0 && frame_ >= frameLimit) break;
        if (!options_.headless && !engine.PollEvents()) break;
        if (scripted) {
            auto result = script.BeforeFrame(*this);
            if (result == ScriptRunner::Result::Failed) {
                std::fprintf(stderr, "%s\n", script.error().c_str());
                exitCode = 2;
                break;
            }
            if (result == ScriptRunner::Result::Done && frameLimit < 0) break;
        }
        if (options_.headless) {
            Frame(step);
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        Frame(dt > 0.25f ? 0.25f : dt);
        engine.Render();
        // Pace to 60 frames per second without spinning.
        auto next = now + std::chrono::microseconds(1'000'000 / kFramesPerSecond);
        std::this_thread::sleep_until(next);
    }
    if (!options_.screenshot.empty() && !Shot(options_.screenshot)) {
        std::fprintf(stderr, "could not write %s\n", options_.screenshot.c_str());
        exitCode = exitCode ? exitCode : 1;
    }
    Shutdown();
    return exitCode;
}

void Host::Shutdown() {
    if (!started_) return;
    started_ = false;
    if (GameMain* game = GameMain::Current()) game->OnFocus(false);
    SaveStore::Main().Close();
    AudioDevice::Instance().Close();
    Engine::Get().Shutdown();
    // From here on the managers are gone for anything that still asks.
    SingletonState::quitting() = true;
}

}  // namespace qv
