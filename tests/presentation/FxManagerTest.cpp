// Effects: created from their templates under a parent, removed once their particles are gone.
#include <gtest/gtest.h>

#include "platform/Singleton.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "../platform/EngineTestSupport.h"
#include "presentation/FxManager.h"

using namespace qv;
using FX = FxManager::FX;

// Runs effects in a bare scene and checks when their nodes appear under a parent and when they go.
// ShowFx builds a node from a loaded template, or returns null when the parent is hidden or there
// is no template. Removal happens while frames run, so each test advances the engine with Run and
// then counts the parent's children.
class FxManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The flag is static and outlives a test; while it is set, Init would keep the templates
        // loaded earlier instead of loading them for this one.
        FxManager::isLoad = false;
        FxManager::instance()->Init();
        parent = scene().AddRoot("Main");
    }
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to whole frames, so a product just under an integer
        // loses none: 2.9 seconds is 174 frames, 0.2 is 12.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) engine().Frame(1.0f / 60);
    }
    Node* parent = nullptr;
};

TEST_F(FxManagerTest, AnEffectWhoseParticlesLiveTwoAndAHalfSecondsGoesAtTheThirdCheck) {
    Node* fx = FxManager::instance()->ShowFx(FX::Fx_Cool, parent);
    ASSERT_NE(fx, nullptr);
    ASSERT_NE(fx->GetChild(0)->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(fx->GetChild(0)->childCount(), 6);
    // The two runs stop at 2.9 and 3.1 seconds, either side of the third check. Particles that
    // live 2.5 seconds are still there at the second one.
    Run(2.9f);
    EXPECT_EQ(parent->childCount(), 1) << "still there before the third check";
    Run(0.2f);
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(FxManagerTest, TemplatesWithoutParticlesStayUntilDisabled) {
    Node* bare = FxManager::instance()->ShowFx(FX::Fx_Crash, parent);
    Node* wrong = FxManager::instance()->ShowFx(FX::Fx_MergeProduct, parent);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(wrong, nullptr);
    auto count = [&](const char* msg) {
        int n = 0;
        for (const auto& l : logs) n += l == msg;
        return n;
    };
    EXPECT_EQ(count("ParticleSystemAutoDestroy : No Exist Fx!"), 1);
    EXPECT_EQ(count("ParticleSystemAutoDestroy : First Child is not Fx!"), 1);
    // Well past the third check that removes a normal effect, so both nodes are staying, not just
    // late.
    Run(5.0f);
    EXPECT_EQ(parent->childCount(), 2);
    bare->SetActive(false);
    Run(0.1f);
    EXPECT_EQ(parent->childCount(), 1) << "a hidden effect is deleted at once";
}

TEST_F(FxManagerTest, NoEffectIsMadeUnderAHiddenNode) {
    // A shelf on a kiosk page not shown ends a cooldown every few seconds: its sparkles must not pile up.
    Node* page = parent->AddChild("Page");
    page->SetActive(false);
    // The null result shows that nothing was made, rather than made and hidden; the child count
    // after five seconds confirms it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FxManager::instance()->ShowFx(FX::Fx_Cool, page), nullptr);
    Run(5.0f);
    EXPECT_EQ(page->childCount(), 0);
    page->SetActive(true);
    EXPECT_NE(FxManager::instance()->ShowFx(FX::Fx_Cool, page), nullptr);
}

TEST_F(FxManagerTest, InitLoadsOnceAndMissingTemplatesGiveNothing) {
    const Json* before = FxManager::instance()->prefFx[static_cast<int>(FX::Fx_Cool)];
    FxManager::instance()->Init();
    // The same address means the second Init did not replace the template.
    EXPECT_EQ(FxManager::instance()->prefFx[static_cast<int>(FX::Fx_Cool)], before);
    EXPECT_EQ(FxManager::instance()->ShowFx(FX::Fx_Upgrade_Storage, parent), nullptr);
    EXPECT_EQ(parent->childCount(), 0);
}

struct QuittingProbe : Singleton<QuittingProbe> {
    static constexpr const char* kTypeName = "QuittingProbe";
};

TEST_F(FxManagerTest, SingletonsAreNullOnceTheGameQuits) {
    EXPECT_NE(QuittingProbe::Instance(), nullptr);
    // The flag is shared by all singletons. It is cleared before the ASSERT below, which leaves
    // the test on failure and would otherwise let later tests run with every Instance null.
    SingletonState::quitting() = true;
    EXPECT_EQ(QuittingProbe::Instance(), nullptr);
    SingletonState::quitting() = false;
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "[Singleton] Instance 'QuittingProbe' already destroyed. Returning null.");
}
