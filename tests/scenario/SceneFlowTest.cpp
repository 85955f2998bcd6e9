// The scene flow: the logo's start-up into the first scene, the title's least time and loading bar, and
// a restart of the market through the title.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/Logo.h"
#include "game/SceneLoader.h"
#include "game/Title.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "popups/intro/IntroMain.h"
#include "support/SceneFixture.h"

using namespace qv;

class SceneFlowTest : public test::SceneFixture {
protected:
    /// Seconds until the scene named `scene` is up, at most `limit`.
    float Until(const std::string& scene, float limit) {
        float t = 0;
        while (SceneLoader::ActiveScene() != scene && t < limit) {
            Frame();
            t += 1.0f / 60.0f;
        }
        return t;
    }
    /// Seconds until a title is up.
    float UntilTitle(float limit) {
        float t = 0;
        while (!Title::Current() && t < limit) {
            Frame();
            t += 1.0f / 60.0f;
        }
        return t;
    }
};

TEST_F(SceneFlowTest, FirstLaunchMarksTheIntroAndLaterLaunchesGoStraightToTheMarket) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "first launch" : "later launch");
        if (first) store.DeleteKey(GVar::IntroSaveFile);
        SceneLoader::Switch(SceneLoader::kLogoScene);
        Frame();
        ASSERT_EQ(SceneLoader::ActiveScene(), SceneLoader::kLogoScene);
        // 1.5 s of logo, then eight steps 0.05 s apart and the choice of the next scene.
        float shown = UntilTitle(5.0f);
        EXPECT_NEAR(shown, 1.5f + 8 * 0.05f, 0.1f);
        ASSERT_NE(Title::Current(), nullptr);
        EXPECT_EQ(Title::Current()->sceneTime, Title::kLaunchTime);
        EXPECT_TRUE(Title::Current()->goTitle->activeSelf()) << "the artwork shows at launch";
        EXPECT_EQ(store.GetString(GVar::IntroSaveFile).value_or(""), "1") << "written before the intro would start";
        // Two half-second fades, at least 3 s from the start of the load, and the last fade.
        const char* next = first ? SceneLoader::kIntroScene : SceneLoader::kMainScene;
        float loading = Until(next, 8.0f);
        EXPECT_GE(loading, 0.5f + 0.5f + Title::kLaunchTime + 0.5f - 0.05f);
        EXPECT_LT(loading, 5.0f);
        EXPECT_EQ(SceneLoader::ActiveScene(), next);
        EXPECT_EQ(IntroMain::Current() != nullptr, first) << "only a first launch plays the intro";
        EXPECT_EQ(GameMain::Current() != nullptr, !first);
        EXPECT_EQ(Title::Current(), nullptr) << "the title goes with the scene it covered";
    }
}

TEST_F(SceneFlowTest, RestartTitleStaysItsLeastTimeAndDrawsItsBar) {
    GameMain* before = game;
    Title* title = Title::RestartMain();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->sceneTime, Title::kRestartTime);
    EXPECT_FALSE(title->goTitle->activeSelf()) << "a restart shows the bar without the artwork";
    EXPECT_EQ(Title::RestartMain(), nullptr) << "one title at a time";
    title->DrawLoading(0.456f);
    EXPECT_EQ(title->txtLoading->text(), "45%");
    EXPECT_FLOAT_EQ(title->imgLoading->fillAmount, 0.456f);
    title->DrawLoading(0);
    EXPECT_EQ(title->txtLoading->text(), "0%");
    EXPECT_FALSE(Engine::Get().input().enabled()) << "the closing market takes no touches";

    float switched = 0;
    float barAtEnd = 0;
    while (GameMain::Current() == before && switched < 6.0f) {
        barAtEnd = title->imgLoading->fillAmount;
        Frame();
        switched += 1.0f / 60.0f;
    }
    EXPECT_GE(switched, 0.5f + 0.5f + Title::kRestartTime + 0.5f - 0.05f);
    EXPECT_LT(switched, 3.5f);
    EXPECT_GE(barAtEnd, 0.91f);
    EXPECT_LE(barAtEnd, 0.99f);
    EXPECT_NE(GameMain::Current(), nullptr);
    EXPECT_TRUE(Engine::Get().input().enabled());
}
