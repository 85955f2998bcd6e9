// The market frame loop: one market second per frame at most, the 30-second trophy save, focus loss.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "platform/scene/Node.h"
#include "support/GameFixture.h"

using namespace qv;

class GameMainTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        UserInfo::Instance()->Init(nullptr, nullptr);
        game = root.AddComponent<GameMain>();
        game->CUserInfo = UserInfo::Instance();
    }
    BigInt MarketSeconds() { return UserInfo::Instance()->CMyTrophy()[11].ulValue; }
    Node root{"Main"};
    GameMain* game = nullptr;
};

TEST_F(GameMainTest, ALongFrameCountsOneSecondNowAndTheRestLater) {
    struct Step {
        float dt;
        int seconds;
    } steps[] = {{2.5f, 1}, {0.0f, 2}, {0.0f, 2}, {0.01f, 2}, {0.5f, 3}, {0.5f, 3}, {0.6f, 4}};
    // 2.5 s: one tick (1.5 left); a frame of 0 s still ticks while more than 1 s is owed.
    for (const auto& s : steps) {
        game->Update(s.dt);
        EXPECT_EQ(MarketSeconds(), s.seconds) << "after a frame of " << s.dt;
    }
}

TEST_F(GameMainTest, TrophyRecordIsSavedEveryThirtyMarketSeconds) {
    // At its first goal, not past it: the games service reports no step, so only the timer saves the record.
    UserInfo::Instance()->UpdateTrophy(TrophyType::Merge, 1);
    auto savedMerge = [&] {
        auto json = Json::parse(*store.GetString("Quorvandell_TrophyData"));
        return json["CMyTrophy"][13]["saveValue"].get<std::string>();
    };
    for (int i = 0; i < 29; ++i) game->Update(1.01f);
    EXPECT_EQ(savedMerge(), "0");
    game->Update(1.01f);
    EXPECT_EQ(savedMerge(), "1");
    EXPECT_EQ(game->saveTime, 0);
}

TEST_F(GameMainTest, TutorialStopsTheMarketTimersButNotTheClockOfPlay) {
    GVar::Instance()->isTuto = true;
    game->Update(1.5f);
    EXPECT_EQ(MarketSeconds(), 1);
    EXPECT_FLOAT_EQ(game->freeGiftTime[0], 60.0f);
    GVar::Instance()->isTuto = false;
    game->Update(0.5f);
    EXPECT_FLOAT_EQ(game->freeGiftTime[0], 59.5f);
    EXPECT_FLOAT_EQ(game->freeProductTime[0], 0.5f);
}

TEST_F(GameMainTest, FocusLossSavesTheTrophiesAndResumeSettlesOnce) {
    UserInfo::Instance()->UpdateTrophy(TrophyType::Merge, 2);
    game->OnFocus(false);
    EXPECT_FALSE(game->isOnResumeCalculate);
    EXPECT_EQ(Json::parse(*store.GetString("Quorvandell_TrophyData"))["CMyTrophy"][13]["saveValue"], "2");
    game->OnFocus(true);
    EXPECT_TRUE(game->isOnResumeCalculate);
}
