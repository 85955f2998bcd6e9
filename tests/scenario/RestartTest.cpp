// Progress survives a restart of the game: the market after the tutorial, some play, a new process.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "market/StorageYardMng.h"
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

// A restart through the title (land move, resignation, cloud restore, language change) switches the old
// market's controller off; what it saves on a timer (the trophies every 30 s, the yard every 31st box)
// is saved before the next market reads it back. Records replaced from outside are not overwritten.
TEST_F(RestartTest, ARestartThroughTheTitleKeepsWhatIsSavedOnATimer) {
    for (bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "records replaced from outside" : "a restart");
        Restart();
        UserInfo* user = UserInfo::Instance();
        game->CStorageYardMng->nStorageCnt(0);
        Step(5.0f);  // five market seconds and the yard's first boxes, none of them stored yet
        user->UpdateTrophy(TrophyType::Merge, 3);
        const auto market = static_cast<std::size_t>(TrophyType::Market);
        const auto merge = static_cast<std::size_t>(TrophyType::Merge);
        std::string marketSeconds = bigint::ToDecimal(user->CMyTrophy()[market].ulValue);
        std::string merges = bigint::ToDecimal(user->CMyTrophy()[merge].ulValue);
        int boxes = game->CStorageYardMng->nStorageCnt();
        ASSERT_GT(boxes, 0);
        if (reload) {
            // A cloud restore writes the new records straight into the store and restarts.
            Json trophies = Json::parse(*store.GetString(GVar::TrophySaveFile));
            trophies["CMyTrophy"][market]["saveValue"] = marketSeconds = "7777";
            trophies["CMyTrophy"][merge]["saveValue"] = merges = "77";
            store.SetString(GVar::TrophySaveFile, trophies.dump());
            store.SetString(GVar::StorageSaveFile, R"({"lStorageTime":0,"nStorageLv":1,"nStorageCnt":7})");
            boxes = 7;
            user->isLoading = true;
        }
        GameMain* before = game;
        ASSERT_NE(Title::RestartMain(), nullptr);
        // Up to the frame the next market starts in: from then on it counts for itself.
        for (int frame = 0; frame < 600 && GameMain::Current() == before; ++frame) Frame();
        game = GameMain::Current();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game, before);
        EXPECT_EQ(bigint::ToDecimal(user->CMyTrophy()[market].ulValue), marketSeconds);
        EXPECT_EQ(bigint::ToDecimal(user->CMyTrophy()[merge].ulValue), merges);
        EXPECT_EQ(game->CStorageYardMng->nStorageCnt(), boxes);
    }
}
