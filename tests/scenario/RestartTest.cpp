// Progress survives a restart of the game: the market after the tutorial, some play, a new process.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Json.h"
#include "support/SceneFixture.h"

using namespace qv;

class RestartTest : public test::SceneFixture {
protected:
    /// Ends the market scene and starts it again as a new process would: fresh player state, same store.
    void Restart() {
        game->OnFocus(false);
        store.EndFrame();
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
};

TEST_F(RestartTest, GoldTrophiesAndStatisticsComeBackAsStored) {
    UserInfo& before = *UserInfo::Instance();
    ASSERT_FALSE(before.isTuto());

    Step(40.0f);
    before.UpdateTrophy(TrophyType::Gold, 1234);
    before.UpdateTrophy(TrophyType::Merge, 3);
    before.ulGold(bigint::ParseOrZero("98765432109876543210"));
    ASSERT_GE(before.CMyTrophy()[static_cast<std::size_t>(TrophyType::Market)].ulValue, 39);
    const std::string gold = bigint::ToDecimal(before.ulGold());
    const std::string gross = bigint::ToDecimal(before.ulGrossProfit());
    std::vector<std::string> trophies, statistics;
    for (const auto& t : before.CMyTrophy()) trophies.push_back(bigint::ToDecimal(t.ulValue));
    for (const auto& s : before.aMyStatistics()) statistics.push_back(bigint::ToDecimal(s.ulValue));
    Restart();

    UserInfo& after = *UserInfo::Instance();
    EXPECT_FALSE(after.isTuto());
    EXPECT_EQ(bigint::ToDecimal(after.ulGold()), gold);
    EXPECT_EQ(bigint::ToDecimal(after.ulGrossProfit()), gross);
    std::vector<std::string> trophiesAfter, statisticsAfter;
    for (const auto& t : after.CMyTrophy()) trophiesAfter.push_back(bigint::ToDecimal(t.ulValue));
    for (const auto& s : after.aMyStatistics()) statisticsAfter.push_back(bigint::ToDecimal(s.ulValue));
    EXPECT_EQ(trophiesAfter, trophies);
    EXPECT_EQ(statisticsAfter, statistics);
    for (const auto& line : logLines) EXPECT_EQ(line.find("could not be read"), std::string::npos) << line;
}
