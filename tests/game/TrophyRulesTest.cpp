// Trophy counters, their statistics, the step goals and rewards, and the paid claim.
#include <gtest/gtest.h>

#include <optional>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Json.h"
#include "support/GameFixture.h"

using namespace qv;

// Exercises the trophy rules of UserInfo on a player that SetUp has initialised, which also fills
// the trophy lists the tests index. Counting goes through UpdateTrophy, which raises a trophy and,
// for some types, a statistic and the gross profit. Goals and rewards are checked through static
// functions on a local trophy, while the claim is followed into the store.
class TrophyRulesTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        user().Init(nullptr, nullptr);
    }
    UserInfo& user() { return *UserInfo::Instance(); }
};

TEST_F(TrophyRulesTest, EveryTrophyFeedsItsOwnStatistic) {
    struct Case {
        TrophyType trophy;
        // Without a value, no statistic may move for this trophy.
        std::optional<Statistics> statistic;
    };
    const Case cases[] = {
        {TrophyType::Dungeon, Statistics::Visitor}, {TrophyType::FallDown, Statistics::FlyHigh},
        {TrophyType::Rob, Statistics::Rob},         {TrophyType::Potion, Statistics::LvUp},
        {TrophyType::Sword, Statistics::LvUp},      {TrophyType::Arrow, Statistics::LvUp},
        {TrophyType::Armor, Statistics::LvUp},      {TrophyType::Food, Statistics::LvUp},
        {TrophyType::Promotion, std::nullopt},      {TrophyType::Gold, Statistics::Sales},
        {TrophyType::Monster, Statistics::Monster}, {TrophyType::Market, std::nullopt},
        {TrophyType::Work, std::nullopt},           {TrophyType::Merge, Statistics::Merge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.trophy));
        // Potion, Sword, Arrow, Armor and Food all feed LvUp, which would reach 35 after the five
        // of them if the counters were not renewed. The gross profit lives in the player record
        // and needs its own reset.
        user().CTrophySaveData = UserInfo::NewTrophyData();
        user().CSaveData.ulGrossProfit = 0;
        user().UpdateTrophy(c.trophy, 7);
        EXPECT_EQ(user().CMyTrophy()[static_cast<std::size_t>(c.trophy)].ulValue, 7);
        for (const MyStatistics& s : user().aMyStatistics())
            EXPECT_EQ(s.ulValue, c.statistic && s.eType == *c.statistic ? 7 : 0) << "statistic " << static_cast<int>(s.eType);
        EXPECT_EQ(user().ulGrossProfit(), c.trophy == TrophyType::Gold ? 7 : 0) << "only earned gold is gross profit";
    }
}

TEST_F(TrophyRulesTest, StepsAreClaimableAtTheirGoalsForTwoToSixGems) {
    const TrophyData& row = GVar::Instance()->trophyDatas[0];
    MyTrophy mine;
    mine.nID = row.ID;
    for (int step = 0; step < kTrophySteps; ++step) {
        SCOPED_TRACE(step);
        mine.nStep = step;
        // One below the goal is the closest value that must still be refused.
        mine.ulValue = BigInt(row.Goal(step)) - 1;
        EXPECT_FALSE(UserInfo::TrophyClaimable(row, mine));
        mine.ulValue = BigInt(row.Goal(step));
        EXPECT_TRUE(UserInfo::TrophyClaimable(row, mine)) << "a counter equal to the goal is claimable";
        EXPECT_EQ(UserInfo::TrophyReward(step), static_cast<std::uint64_t>(step + 2));
    }
    mine.nStep = kTrophySteps;
    // The counter is far beyond the last goal, so the refusal can come only from the step.
    mine.ulValue = BigInt(row.GOAL_5) * 100;
    EXPECT_FALSE(UserInfo::TrophyClaimable(row, mine)) << "a complete trophy has nothing left to claim";
}

TEST_F(TrophyRulesTest, ClaimPaysGemsAndSavesBothRecords) {
    user().ulGem(4);
    // These direct changes reach no store by themselves; the claim has to save them. It pays 4 + 5
    // = 9 gems and leaves the step at 2.
    user().CMyTrophy()[3].nStep = 2;
    user().CMyTrophy()[3].ulValue = 123;
    user().GetRewardTrophy(4, 5);
    EXPECT_EQ(user().ulGem(), 9u);
    EXPECT_EQ(Json::parse(*store.GetString("Quorvandell_UserData"))["ulGem"], 9);
    const Json trophies = Json::parse(*store.GetString("Quorvandell_TrophyData"));
    EXPECT_EQ(trophies["CMyTrophy"][3]["nStep"], 2);
    EXPECT_EQ(trophies["CMyTrophy"][3]["saveValue"], "123") << "the counters are saved with the claim";
}
