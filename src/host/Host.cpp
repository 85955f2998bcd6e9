// The host: start-up of the services and the market scene, the frame loop, scripts, screenshots, exit.
#include "host/Host.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/GameTypes.h"
#include "game/Logo.h"
#include "game/SceneLoader.h"
#include "game/StartUp.h"
#include "game/Title.h"
#include "host/CommandPipe.h"
#include "host/ScriptRunner.h"
#include "popups/intro/IntroMain.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/FrameLoop.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PageBridge.h"
#include "platform/Random.h"
#include "platform/SaveStore.h"
#include "platform/Singleton.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "presentation/AudioManager.h"
#include "presentation/TextLocalization.h"
#include "platform/MainThread.h"
#include "platform/net/HttpClient.h"
#include "services/DeploymentSettings.h"
#include "services/FacebookManager.h"
#include "services/SaveFileTransfer.h"

namespace qv {

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }
}  // namespace

Host::Host(HostOptions options) : options_(std::move(options)) {}
Host::~Host() { Shutdown(); }

Input& Host::input() { return Engine::Get().input(); }

Node* Host::FindNode(const std::string& path) { return Engine::Get().scene().Find(path); }

bool Host::TouchPoint(const Node* node, Vec2& at) {
    Rect r;
    if (!ReachableRect(node, r)) return false;
    at = {r.x + r.w / 2, r.y + r.h / 2};
    return true;
}

void Host::SetFocus(bool focused) {
    // The window reports focus when it first opens; only a return after a loss is a regain.
    if (focused == focused_) return;
    focused_ = focused;
    if (GameMain* game = GameMain::Current()) game->OnFocus(focused);
    if (!focused) SaveStore::Main().Flush();
}

bool Host::AdvanceClock(double seconds, std::string& error) {
    if (!fakeClock_) {
        error = "clock needs the fake clock of a headless run or --clock";
        return false;
    }
    if (!fakeClock_->Advance(seconds)) {
        error = "the clock cannot move that far from " + Clock::Format(fakeClock_->NowTicks()) +
                ": it keeps to the years 1 to 9999";
        return false;
    }
    return true;
}

bool Host::Shot(const std::string& path) {
    Engine& engine = Engine::Get();
    engine.Render();
    return engine.SaveScreenshot(path);
}

Json Host::Describe() const {
    // Each subsystem describes itself; the host only gathers through the scene's controller.
    Json out = Json::object();
    if (GameMain* game = GameMain::Current()) {
        game->Describe(out);
    } else if (IntroMain* intro = IntroMain::Current()) {
        intro->Describe(out);
    } else {
        out["scene"] = SceneLoader::ActiveScene();
        if (const Title* title = Title::Current()) title->Describe(out);
    }
    return out;
}

bool Host::Dump(const std::string& path) {
    std::ofstream f(path);
    if (!f) return false;
    f << Describe().dump(2) << "\n";
    // The last buffered bytes reach the disk only on close: a full disk shows there.
    f.close();
    return !f.fail();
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
    if (!options_.deployment.empty()) DeploymentSettings::SetFile(options_.deployment);
    FacebookManager::SetHeadlessLoginUser(options_.loginAs);
    if (options_.language == "ko") TextLocalization::SetDeviceLanguageOverride(1);
    if (options_.language == "en") TextLocalization::SetDeviceLanguageOverride(0);

    std::filesystem::path resources = options_.resources.empty() ? std::filesystem::path(QV_DEFAULT_RESOURCES)
                                                                 : std::filesystem::path(options_.resources);
    std::filesystem::path dataDir = options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);
    // A game that cannot save (in use elsewhere, read-only, no folder) refuses to start rather than
    // let the player play for nothing.
    if (auto opened = SaveStore::Main().Open(dataDir); !opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return false;
    }
    SaveStore::Main().BackUpIfDue(Clock::Get().NowTicks());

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
    // A page around the game reads the same dump a script writes, and finds nodes to touch by path.
    PageBridge::dump = [this] { return Describe().dump(2); };
    PageBridge::locate = [this](const std::string& path) -> std::optional<Vec2> {
        Node* node = FindNode(path);
        Vec2 at;
        // Where a finger would touch it: the part of it in sight, as a script's tap aims.
        if (!node || !node->activeInHierarchy() || !TouchPoint(node, at)) return std::nullopt;
        return at;
    };
    AudioDevice::Instance().Open(options_.headless);

    GVar::Instance()->isTablet = static_cast<float>(config.height) / static_cast<float>(config.width) < 1.7f;
    // The logo plays the intro on a first start; a start that skips it marks it seen as the logo would.
    if (options_.skipIntro && !SaveStore::Main().HasKey(GVar::IntroSaveFile)) {
        SaveStore::Main().SetString(GVar::IntroSaveFile, "1");
        SaveStore::Main().Flush();
    }
    // A player sees the logo and the title; a headless run opens the market at once unless asked.
    if (options_.logo || !options_.headless) {
        Logo::CreateScene();
    } else {
        RunStartUpSteps();
        GameMain::CreateScene();
    }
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
}

int Host::TransferSave() {
    Log::SetVerbose(!options_.quiet);
    const std::int64_t now = options_.clock.empty() ? SystemClock().NowTicks() : *Clock::ParseIso(options_.clock);
    Resources::SetRoot(options_.resources.empty() ? std::filesystem::path(QV_DEFAULT_RESOURCES)
                                                  : std::filesystem::path(options_.resources));
    const std::filesystem::path dataDir =
        options_.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options_.dataDir);
    SaveStore& store = SaveStore::Main();
    std::string error;
    if (!options_.exportFile.empty()) {
        std::error_code ec;
        // A mistyped folder would otherwise export an empty save and leave a new store behind.
        if (!std::filesystem::exists(dataDir / "save.db", ec)) {
            std::fprintf(stderr, "--export: there is no save in %s\n", ScriptRunner::Printable(dataDir.string()).c_str());
            return 2;
        }
        if (auto opened = store.Open(dataDir); !opened) {
            std::fprintf(stderr, "%s\n", opened.message.c_str());
            return 1;
        }
        bool written = SaveFileTransfer::Export(store, options_.exportFile, now, error);
        store.Close();
        if (!written) {
            std::fprintf(stderr, "--export: %s\n", ScriptRunner::Printable(error).c_str());
            return 2;
        }
        std::printf("exported the save of %s to %s\n", dataDir.c_str(), options_.exportFile.c_str());
        return 0;
    }
    // Every record is read by its owner's reader, whose limits come from the tables.
    GVar::Instance()->LoadProductData();
    GVar::Instance()->LoadUpgradeData();
    auto bundle = SaveFileTransfer::Read(options_.importFile, error);
    if (!bundle) {
        std::fprintf(stderr, "--import: %s; the save is unchanged\n", ScriptRunner::Printable(error).c_str());
        return 2;
    }
    if (auto opened = store.Open(dataDir); !opened) {
        std::fprintf(stderr, "%s\n", opened.message.c_str());
        return 1;
    }
    std::filesystem::path backup;
    bool imported = SaveFileTransfer::Import(store, *bundle, now, backup, error);
    store.Close();
    if (!imported) {
        std::fprintf(stderr, "--import: %s\n", ScriptRunner::Printable(error).c_str());
        return 1;
    }
    std::printf("imported the save of %s from %s into %s; the save it replaced is kept as %s\n", bundle->strDate.c_str(),
                options_.importFile.c_str(), dataDir.c_str(), backup.c_str());
    return 0;
}

int Host::Run() {
    if (!options_.exportFile.empty() || !options_.importFile.empty()) return TransferSave();
    // A broken script fails before anything starts.
    if (!options_.script.empty()) {
        std::string error;
        // "-": commands come one at a time from standard input, and standard output carries only the answers.
        if (options_.script == "-" ? !(pipe_ = CommandPipe::OpenStdio(error)) : !script_.Load(options_.script, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        if (pipe_) script_.Attach(*pipe_);
    }
    if (!StartUp()) return 1;
    Engine::Get().onNodeFreed = [this](Node* freed) { script_.ForgetNode(freed); };
    frameLimit_ = options_.frames ? *options_.frames : -1;
    if (options_.seconds) frameLimit_ = static_cast<long>(std::llround(*options_.seconds * framesPerSecond()));
    last_ = std::chrono::steady_clock::now();
    if (options_.headless) {
        while (Step()) {
        }
        return Finish();
    }
    // Paced to the display; in a browser the page's animation frames drive it and this call does not return.
    int exitCode = 0;
    RunFrameLoop([this] { return Step(); }, kFramesPerSecond, [this, &exitCode] { exitCode = Finish(); });
    return exitCode;
}

bool Host::Step() {
    if (g_stop) return false;
    Engine& engine = Engine::Get();
    if (frameLimit_ >= 0 && frame_ >= frameLimit_) return false;
    if (!options_.headless && !engine.PollEvents()) return false;
    if (!options_.script.empty()) {
        auto result = script_.BeforeFrame(*this);
        if (result == ScriptRunner::Result::Failed) {
            std::fprintf(stderr, "%s\n", script_.error().c_str());
            exitCode_ = 2;
            return false;
        }
        if (result == ScriptRunner::Result::Quit) return false;
        if (result == ScriptRunner::Result::Done && frameLimit_ < 0) return false;
        if (result == ScriptRunner::Result::Waiting) {
            // No frame runs until the next command arrives: the game stands still for its driver.
            last_ = std::chrono::steady_clock::now();
            return true;
        }
    }
    if (options_.headless) {
        Frame(options_.step);
        return true;
    }
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    Frame(dt > kMaxFrameStep ? kMaxFrameStep : dt);
    engine.Render();
    return true;
}

int Host::Finish() {
    if (!options_.screenshot.empty() && !Shot(options_.screenshot)) {
        std::fprintf(stderr, "could not write %s\n", ScriptRunner::Printable(options_.screenshot).c_str());
        exitCode_ = 2;
    }
    Shutdown();
    Engine::Get().onNodeFreed = nullptr;
    return exitCode_;
}

void Host::Shutdown() {
    if (!started_) return;
    started_ = false;
    PageBridge::dump = nullptr;
    PageBridge::locate = nullptr;
    if (GameMain* game = GameMain::Current()) game->OnFocus(false);
    // No answer of the network may arrive into a game that is closing.
    HttpClient::Shutdown();
    MainThread::DropPending();
    SaveStore::Main().Close();
    AudioDevice::Instance().Close();
    Engine::Get().Shutdown();
    // From here on the managers are gone for anything that still asks.
    SingletonState::quitting() = true;
}

}  // namespace qv
