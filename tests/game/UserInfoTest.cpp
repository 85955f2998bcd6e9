// The player and trophy records: new records, persisted form, round trips, reload rules and unreadable records.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/Json.h"
#include "support/GameFixture.h"

using namespace qv;

// Follows the player and trophy records from memory to the store and back. Tests change the public
// data directly, write it with Save and TrophyDataSave, and call Init to read it again. Init
// replaces a record still marked as tutorial, so tests that need saved values to survive clear
// isTuto first. The isLoading flag changes what the setters do and what Init returns.
class UserInfoTest : public test::GameFixture {
protected:
    UserInfo& user() { return *UserInfo::Instance(); }
    // A missing key is reported as a failure but the test goes on with a null value, because the
    // stopping assertions of GoogleTest cannot be used in a function that returns something.
    Json Stored(const char* key) {
        auto text = store.GetString(key);
        EXPECT_TRUE(text) << key;
        return text ? Json::parse(*text) : Json();
    }
};

TEST_F(UserInfoTest, FirstRunStoresBothNewRecords) {
    // False tells an ordinary start from a reload, for which Init returns true.
    EXPECT_FALSE(user().Init(nullptr, nullptr));
    std::string text = *store.GetString("Quorvandell_UserData");
    EXPECT_NE(text.find("\n"), std::string::npos) << "the player record is indented";
    Json player = Json::parse(text);
    std::vector<std::string> members;
    for (auto& [k, v] : player.items()) members.push_back(k);
    // Compared as a sequence, so the order of the members is part of the stored form, not just
    // their names.
    EXPECT_EQ(members, (std::vector<std::string>{"nVer", "isTuto", "isReview", "saveGold", "ulGem", "nCostumeTicket",
                                                 "nFeedCnt", "ulHonorPoint", "ulFamePoint", "nCurrAreaIdx",
                                                 "nReachAreaIdx", "saveGrossProfit", "aCMyUpgrade", "myDailyReward"}));
    // Amounts are stored as decimal text, which keeps values too large for a JSON reader's number
    // types.
    EXPECT_EQ(player["saveGold"], "10000");
    EXPECT_EQ(player["saveGrossProfit"], "0");
    EXPECT_EQ(player["isTuto"], true);
    EXPECT_EQ(player["nFeedCnt"], Json::parse("[0,0,0,0]"));
    ASSERT_EQ(player["aCMyUpgrade"].size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(player["aCMyUpgrade"][i]["nID"], 8 + i);
        EXPECT_EQ(player["aCMyUpgrade"][i]["nLv"], 0);
    }
    EXPECT_EQ(player["myDailyReward"], Json::parse(R"({"nDay":0,"getRewardTime":0})"));

    std::string trophyText = *store.GetString("Quorvandell_TrophyData");
    EXPECT_EQ(trophyText.find('\n'), std::string::npos) << "the trophy record is compact";
    Json trophy = Json::parse(trophyText);
    ASSERT_EQ(trophy["CMyTrophy"].size(), GVar::Instance()->trophyDatas.size());
    EXPECT_EQ(trophy["CMyTrophy"][0].dump(), R"({"nID":1,"nStep":0,"saveValue":"0","nAchieveIdx":0})");
    ASSERT_EQ(trophy["aMyStatistics"].size(), 9u);
    EXPECT_EQ(trophy["aMyStatistics"][8].dump(), R"({"eType":8,"saveValue":"0"})");
}

TEST_F(UserInfoTest, RoundTripKeepsBigValuesOfAnyLength) {
    const std::string hundred(100, '7');
    // Exactly the longest amount accepted; one more digit is refused when the record is read.
    const std::string longest(bigint::kMaxDigits, '9');
    struct Case {
        // The cases include 18446744073709551616, which is 2 to the power 64 and so one more than
        // an unsigned 64-bit integer can hold.
        std::string gold, gross, trophy, statistic;
    } cases[] = {{"1234567", "0", "5", "42"}, {hundred, hundred, hundred, "1"}, {"0", "18446744073709551616", "0", "0"},
                 {longest, "1", longest, longest}};
    for (const auto& c : cases) {
        // Without both keys Init creates new records, so nothing carries over from the previous
        // case.
        store.DeleteKey("Quorvandell_UserData");
        store.DeleteKey("Quorvandell_TrophyData");
        user().Init(nullptr, nullptr);
        // Left true, the second Init below would discard the saved amounts and start over.
        user().CSaveData.isTuto = false;
        user().CSaveData.ulGold = bigint::ParseOrZero(c.gold);
        user().CSaveData.ulGrossProfit = bigint::ParseOrZero(c.gross);
        user().CMyTrophy()[3].ulValue = bigint::ParseOrZero(c.trophy);
        user().aMyStatistics()[5].ulValue = bigint::ParseOrZero(c.statistic);
        user().Save();
        user().TrophyDataSave();
        // Looking at the text itself catches an error that writing and reading would both make and
        // so cancel out.
        EXPECT_EQ(Stored("Quorvandell_UserData")["saveGold"], c.gold);

        // The new object holds no amounts, so those checked below must come from the store. It has
        // to be given the store again before Init.
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        user().Init(nullptr, nullptr);
        EXPECT_EQ(bigint::ToDecimal(user().ulGold()), c.gold);
        EXPECT_EQ(bigint::ToDecimal(user().ulGrossProfit()), c.gross);
        EXPECT_EQ(bigint::ToDecimal(user().CMyTrophy()[3].ulValue), c.trophy);
        EXPECT_EQ(bigint::ToDecimal(user().aMyStatistics()[5].ulValue), c.statistic);
    }
}

TEST_F(UserInfoTest, TutorialRecordIsReplacedWithTheTrophies) {
    user().Init(nullptr, nullptr);
    // Both amounts are saved with isTuto still true, so they do reach the store before Init throws
    // them away.
    user().CSaveData.ulGold = 777;
    user().CMyTrophy()[0].ulValue = 9;
    user().Save();
    user().TrophyDataSave();
    user().Init(nullptr, nullptr);  // still in the tutorial: both records start over
    EXPECT_EQ(user().ulGold(), 10000);
    EXPECT_EQ(user().CMyTrophy()[0].ulValue, 0);
    EXPECT_EQ(Stored("Quorvandell_TrophyData")["CMyTrophy"][0]["saveValue"], "0");
}

TEST_F(UserInfoTest, MissingTrophyKeyGetsANewTrophyRecord) {
    user().Init(nullptr, nullptr);
    // With the tutorial over, the new trophy record can only be due to its missing key.
    user().CSaveData.isTuto = false;
    user().Save();
    store.DeleteKey("Quorvandell_TrophyData");
    user().Init(nullptr, nullptr);
    Json trophy = Stored("Quorvandell_TrophyData");
    EXPECT_EQ(trophy["CMyTrophy"].size(), 14u);
    EXPECT_EQ(trophy["aMyStatistics"].size(), 9u);
}

TEST_F(UserInfoTest, StoredListsAreUsedAsTheyAre) {
    user().Init(nullptr, nullptr);
    user().CSaveData.isTuto = false;
    user().Save();
    // One trophy and no statistics, where a new record has 14 and 9: the lists must not be filled
    // up to those sizes.
    store.SetString("Quorvandell_TrophyData", R"({"CMyTrophy":[{"nID":1,"nStep":2,"saveValue":"12","nAchieveIdx":0}],"aMyStatistics":[]})");
    user().Init(nullptr, nullptr);
    ASSERT_EQ(user().CMyTrophy().size(), 1u);
    EXPECT_EQ(user().CMyTrophy()[0].ulValue, 12);
    EXPECT_TRUE(user().aMyStatistics().empty());
}

TEST_F(UserInfoTest, LoadingWritesNothingButUpdatesTheLabelValue) {
    user().Init(nullptr, nullptr);
    std::string before = *store.GetString("Quorvandell_UserData");
    // While this is set, the gold setter changes the value without saving it and UpdateTrophy does
    // nothing. UpdateMarketTrophy and SetStatistics still count, as the checks further down show.
    user().isLoading = true;
    user().ulGold(BigInt(5));
    user().TrophyDataSave();
    user().UpdateTrophy(TrophyType::Dungeon, 3);
    EXPECT_EQ(*store.GetString("Quorvandell_UserData"), before);
    EXPECT_EQ(user().ulGold(), 5);
    EXPECT_EQ(user().CMyTrophy()[0].ulValue, 0) << "trophy updates are ignored while reloading";
    user().UpdateMarketTrophy();
    user().SetStatistics(Statistics::Upgrade, 2);
    EXPECT_EQ(user().CMyTrophy()[11].ulValue, 1);
    EXPECT_EQ(user().GetStatistics(Statistics::Upgrade), 2);
    // Init reports the flag it found and clears it, so the next start is an ordinary one again.
    EXPECT_TRUE(user().Init(nullptr, nullptr)) << "a reload start reports itself";
    EXPECT_FALSE(user().isLoading);
}

TEST_F(UserInfoTest, TrophyCountersFeedTheirStatistics) {
    user().Init(nullptr, nullptr);
    user().UpdateTrophy(TrophyType::Gold, 500);
    user().UpdateTrophy(TrophyType::Promotion, 1);
    user().UpdateTrophy(TrophyType::Sword, 2);
    user().UpdateTrophy(TrophyType::Food, 3);
    EXPECT_EQ(user().GetStatistics(Statistics::Sales), 500);
    EXPECT_EQ(user().CMyTrophy()[9].ulValue, 500);
    EXPECT_EQ(user().ulGrossProfit(), 500);
    EXPECT_EQ(user().CMyTrophy()[8].ulValue, 1);
    // Sword and Food share this statistic: 2 + 3 = 5.
    EXPECT_EQ(user().GetStatistics(Statistics::LvUp), 5);
    BigInt total = 0;
    for (auto& s : user().aMyStatistics()) total += s.ulValue;
    // 500 from sales and 5 from level-ups; a counted promotion would make it 506.
    EXPECT_EQ(total, 505) << "promotions add to no statistic";
}

TEST_F(UserInfoTest, LandTableAndRatesApplyAtInit) {
    user().Init(nullptr, nullptr);
    ASSERT_EQ(user().aCAreaDatas.size(), 3u);
    // The needed gold is beyond the range of a 32-bit integer, so a narrower type on the way from
    // the table would show.
    EXPECT_EQ(user().aCAreaDatas[2].biNeedGold, BigInt(9000000000LL));
    user().CSaveData.isTuto = false;
    user().CSaveData.nCurrAreaIdx = 1;  // gold rate 3, price rate 2
    user().Save();
    // The second Init reads land 1 back from the store and sets the product prices by that land's
    // rates.
    user().Init(nullptr, nullptr);
    const auto& product = GVar::Instance()->productDatas[0];
    EXPECT_EQ(product.biBuyPrice, 300);
    EXPECT_EQ(product.biSellPrice, 120);
}
