// A running market scene for scenario tests: the real engine headless, the shipped resources,
// an in-memory save store; helpers to step frames, tap nodes, press back and take screenshots.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "game/GameMain.h"
#include "game/StartUp.h"
#include "market/StorageYardMng.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "support/GameFixture.h"

namespace qv::test {

class SceneFixture : public GameFixture {
protected:
    /// Offscreen rendering when a test takes screenshots; otherwise no renderer at all.
    virtual RenderBackend Backend() const { return RenderBackend::None; }

    /// The fixed local clock the market starts at: on 1 January a new save's daily reward (last
    /// claimed on tick 0, also a 1 January) is not due, so no popup covers the market.
    virtual std::int64_t StartTicks() const { return *Clock::ParseIso("2024-01-01T09:00:00"); }
    /// Runs before the start-up steps load the tables and the language (a device language, a seeded store).
    virtual void BeforeStartUp() {}

    /// The window (or offscreen surface) in pixels: a height under 1.7 widths is a tablet's.
    virtual Vec2 WindowPixels() const { return {720, 1280}; }

    /// A new save plays the tutorial first. The scenes of the market start after it, as it stands
    /// when the tutorial has just ended: a player record whose tutorial is done, and a storage yard
    /// that has not been away (nothing to settle). A test of the tutorial itself starts from an empty store.
    virtual bool NewPlayer() const { return false; }

    void SetUp() override {
        GameFixture::SetUp();
        clock = std::make_shared<FakeClock>(StartTicks());
        Clock::Set(clock);
        Resources::SetRoot(QV_DEFAULT_RESOURCES);
        EngineConfig config;
        config.backend = Backend();
        config.resources = QV_DEFAULT_RESOURCES;
        const Vec2 window = WindowPixels();
        config.width = static_cast<int>(window.x);
        config.height = static_cast<int>(window.y);
        GVar::Instance()->isTablet = window.y / window.x < 1.7f;
        ASSERT_TRUE(Engine::Get().Init(config));
        BeforeStartUp();
        RunStartUpSteps();
        BuildScene();
    }
    /// The scene under test: the market.
    virtual void BuildScene() {
        if (!NewPlayer()) {
            store.SetString(GVar::UserSaveFile, PlayerRecordAfterTutorial());
            StorageYardMng::SaveData yard;
            yard.lStorageTime = StartTicks();
            store.SetString(GVar::StorageSaveFile, ToJsonText(yard, false));
        }
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        Engine::Get().scene().ClearNow();
        Engine::Get().Shutdown();
        Clock::Set(nullptr);
        GameFixture::TearDown();
    }

    /// Runs the game for `seconds` of game time in frames of `step` seconds (60 a second unless set).
    void Step(float seconds) {
        int frames = static_cast<int>(seconds / step + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }
    void Frame() {
        Engine::Get().Frame(step);
        store.EndFrame();
    }
    Node* Find(const std::string& path) { return Engine::Get().scene().Find(path); }
    /// Presses and releases on the centre of the node at `path` (fails the test if it is missing).
    void Tap(const std::string& path) {
        Node* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        Rect r = n->WorldRect();
        Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
        Engine::Get().input().InjectPointer(Input::Phase::Began, c);
        Frame();
        Engine::Get().input().InjectPointer(Input::Phase::Ended, c);
        Frame();
    }
    /// A finger from the centre of one node to the centre of another, moving over six frames.
    void Drag(Node* from, Node* to) {
        Rect ra = from->WorldRect(), rb = to->WorldRect();
        Vec2 p{ra.x + ra.w / 2, ra.y + ra.h / 2}, q{rb.x + rb.w / 2, rb.y + rb.h / 2};
        Input& in = Engine::Get().input();
        in.InjectPointer(Input::Phase::Began, p);
        Frame();
        for (int i = 1; i <= 6; ++i) {
            in.InjectPointer(Input::Phase::Moved, p + (q - p) * (static_cast<float>(i) / 6));
            Frame();
        }
        in.InjectPointer(Input::Phase::Ended, q);
        Frame();
    }
    /// The same drag between the nodes at two paths (fails the test if one is missing).
    void Drag(const std::string& from, const std::string& to) {
        Node* a = Find(from);
        Node* b = Find(to);
        ASSERT_NE(a, nullptr) << from;
        ASSERT_NE(b, nullptr) << to;
        Drag(a, b);
    }
    void Back() {
        Engine::Get().input().InjectBack();
        Frame();
    }
    bool Shot(const std::string& png) {
        Engine::Get().Render();
        return Engine::Get().SaveScreenshot(png);
    }

    GameMain* game = nullptr;
    std::shared_ptr<FakeClock> clock;
    /// Seconds of one frame.
    float step = 1.0f / 60.0f;
};

}  // namespace qv::test
