// The intro's actors move a fixed step per 1/60 s of game time: the same ground in the same steps, and
// the same end, whether the game runs at 60 frames a second or at the coarsest step of 0.25 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "popups/intro/Frog.h"
#include "popups/intro/Heroin.h"
#include "popups/intro/Rabbit.h"
#include "presentation/AudioManager.h"
#include "support/SceneFixture.h"

using namespace qv;

namespace {

class IntroActorTest : public test::SceneFixture, public ::testing::WithParamInterface<float> {
protected:
    /// A bare stage holding the intro's actors as the intro builds them.
    void BuildScene() override {
        stage = Engine::Get().scene().AddRoot("Stage");
        step = GetParam();
    }
    template <class T>
    T* Place(const char* templ) {
        Node* n = Template::Instantiate(templ, stage);
        EXPECT_NE(n, nullptr) << templ;
        if (!n) return nullptr;
        T* actor = n->AddComponent<T>();
        actor->Create();
        return actor;
    }
    /// Frames until `done` holds, at most `limit`.
    template <class F>
    int FramesUntil(F done, int limit) {
        int n = 0;
        while (!done() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }
    /// Whole frames of this step that `steps` frames of 1/60 s fill, the last one partly.
    int FramesFor(int steps) const { return static_cast<int>(std::ceil(steps / (step * 60.0f) - 1e-4f)); }

    Node* stage = nullptr;
};

TEST_P(IntroActorTest, WalksAndRunsCoverTheirDistanceInWholeSteps) {
    struct Case {
        const char* what;
        bool run;
        float distance, speed;
        bool withHandler;
        float moved;  ///< x at the end, from the start
        int steps;    ///< 1/60 s steps it takes
        const char* state;
    };
    const Case cases[] = {
        // Steps of 3 until the distance left reaches zero or below: the last step overshoots by one.
        {"a walk of 380 without a handler", false, 380, Actor::kWalkSpeed, false, 381, 127, "Walk"},
        {"a run of 400 to the left at 4", true, 400, -4, true, -400, 100, "Intro_Run"},
        {"the thief's run of 1000 at 8", true, 1000, -8, true, -1000, 125, "Intro_Run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* heroine = Place<Heroin>("Prefab/Intro/Heroin");
        ASSERT_NE(heroine, nullptr);
        const float x0 = heroine->myPanel->anchoredPosition.x;
        int handled = 0;
        if (c.run) heroine->ToMoveRun(c.distance, c.speed, c.withHandler ? [&] { ++handled; } : Actor::HandlerEndTake{});
        else heroine->ToMoveWalk(c.distance);
        EXPECT_EQ(heroine->myPanel->anchoredPosition.x, x0) << "a move starts in the next frame";
        const int frames = FramesUntil([&] { return !heroine->moving(); }, 2000);
        EXPECT_EQ(frames, FramesFor(c.steps));
        EXPECT_FLOAT_EQ(heroine->myPanel->anchoredPosition.x - x0, c.moved);
        EXPECT_EQ(handled, c.withHandler ? 1 : 0);
        EXPECT_EQ(heroine->ani->currentState(), c.state);
        Step(1);
        EXPECT_FLOAT_EQ(heroine->myPanel->anchoredPosition.x - x0, c.moved) << "and it stays there";
        EXPECT_EQ(handled, c.withHandler ? 1 : 0) << "the handler runs once";
        heroine->node()->Destroy();
        Frame();
    }
}

TEST_P(IntroActorTest, TheRabbitTurnsToFaceTheHeroineAndLosesItsHat) {
    auto* rabbit = Place<Rabbit>("Prefab/Intro/Rabbit");
    ASSERT_NE(rabbit, nullptr);
    const float size = rabbit->myPanel->localScale.x;
    rabbit->FaceToFaceTalk();
    EXPECT_EQ(rabbit->myPanel->localScale, (Vec2{-size, size})) << "facing the other way, as large as before";
    ASSERT_NE(rabbit->objHat, nullptr);
    rabbit->SetHatLost();
    Step(1);
    EXPECT_EQ(rabbit->ani->currentState(), "Intro_HatLost");
    rabbit->DisableHat();
    rabbit->SetIdle();
    Step(0.5f);
    EXPECT_FALSE(rabbit->objHat->activeInHierarchy()) << "the hat does not come back with the next pose";
}

TEST_P(IntroActorTest, TheFrogHopsInUntilX1100ThenBellowsAndReportsTwoSecondsLater) {
    auto* frog = Place<Frog>("Prefab/Intro/Frog");
    ASSERT_NE(frog, nullptr);
    frog->rtfMy->anchoredPosition.x = 1300;
    frog->Create();
    ASSERT_EQ(frog->v3Pos.x, 1300);
    const int grr = AudioManager::Instance()->sfxPlayCount(SFXState::Grrrr);
    float reportedAt = -1, bellowAt = -1, t = 0;
    frog->Action([&] { reportedAt = t; });
    float lastX = frog->v3Pos.x;
    while (reportedAt < 0 && t < 20) {
        Frame();
        t += step;
        EXPECT_LE(frog->v3Pos.x, lastX) << "the frog only hops left";
        lastX = frog->v3Pos.x;
        if (bellowAt < 0 && frog->ani->currentState() == "Intro_Bellow") bellowAt = t;
    }
    ASSERT_GE(reportedAt, 0) << "the frog reports the end of its turn";
    // Each hop is in the air from 0.12 s to 0.48 s of its clip: 21 whole steps of 2.5.
    EXPECT_FLOAT_EQ(frog->v3Pos.x, 1300 - 4 * 21 * Frog::kHopSpeed) << "four hops bring it to or below 1100";
    EXPECT_LE(frog->v3Pos.x, Frog::kStopX);
    EXPECT_EQ(AudioManager::Instance()->sfxPlayCount(SFXState::Grrrr), grr + 1) << "one bellow";
    EXPECT_EQ(frog->ani->currentState(), "Intro_Bellow");
    EXPECT_NEAR(reportedAt - bellowAt, Frog::kBellowTime, step + 1e-3f);
    Step(3);
    EXPECT_FLOAT_EQ(frog->v3Pos.x, 1300 - 4 * 21 * Frog::kHopSpeed) << "it stays where it bellowed";
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, IntroActorTest, ::testing::Values(1.0f / 60.0f, 0.25f),
                         [](const auto& info) { return info.param < 0.1f ? std::string("Step60") : std::string("Step4"); });

}  // namespace
