// Test fixture for the engine layer: a fresh engine on the test resources, log lines captured.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/resources/Resources.h"

namespace qv::test {

// Brings up the one shared engine before each test and shuts it down afterwards, so every test
// starts with a fresh scene. A derived fixture changes backend, painter or size by overriding the
// virtual functions, which SetUp reads before Init. Log lines go through a sink into a vector,
// where Logged counts the lines that contain a given text.
class EngineTest : public ::testing::Test {
  protected:
    virtual RenderBackend Backend() const { return RenderBackend::None; }
    virtual WindowPainter Painter() const { return WindowPainter::Auto; }
    virtual int Width() const { return 720; }
    virtual int Height() const { return 1280; }

    void SetUp() override {
        Log::ResetOnce();
        // Set before Init, so start-up lines are caught too. The sink holds this fixture's
        // pointer, which is why TearDown must replace it before the fixture dies.
        Log::SetSink([this](Log::Level, std::string_view m) { logs.emplace_back(m); });
        Resources::SetRoot(QV_TEST_FIXTURES "/resources");
        EngineConfig c;
        c.backend = Backend();
        c.painter = Painter();
        c.width = Width();
        c.height = Height();
        ASSERT_TRUE(Engine::Get().Init(c));
    }
    void TearDown() override {
        Engine::Get().Shutdown();
        Log::SetSink({});
        Resources::ClearCache();
    }

    Engine& engine() { return Engine::Get(); }
    Scene& scene() { return Engine::Get().scene(); }
    /// A scene root with a width-matched canvas, like the game's "UI/Canvas".
    Node* MakeCanvas(std::string root = "UI") {
        Node* r = scene().AddRoot(std::move(root));
        Node* c = r->AddChild("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine().Frame(dt);
    }
    int Logged(std::string_view needle) const {
        int n = 0;
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::vector<std::string> logs;
};

}  // namespace qv::test
