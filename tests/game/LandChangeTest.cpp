// Land moves and resignations: what each changes in the player record, and the stored marker that
// makes a confirmed change survive a kill and apply exactly once.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/PendingLandChange.h"
#include "game/UserInfo.h"
#include "platform/Json.h"
#include "popups/PopupLands.h"
#include "support/GameFixture.h"

using namespace qv;

// Runs land changes in two ways: at once, through AreaMove and VoluntaryResignation, and through a
// marker that RequestLandChange leaves in the store for the next Init to apply. The direct tests
// compare the player record before and after a change. The marker tests also look at the market's
// keys, since an applied change clears part of them and a dropped marker clears none. Init's
// result tells the two apart: true when a change was applied, false otherwise.
class LandChangeTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        user().Init(nullptr, nullptr);
        user().CSaveData.isTuto = false;
        // Puts a player into the store, so that a later Init has a record to start from.
        user().Save();
    }
    // Fetched anew at each call, because the marker test resets the instance midway and a kept
    // reference would still mean the old player.
    UserInfo& user() { return *UserInfo::Instance(); }
    // The tests ask only whether these keys exist, so an empty object is enough. An applied change
    // removes the first five and keeps the product and NPC records.
    void PutMarket() {
        for (const char* key : {"Quorvandell_Storage", "Quorvandell_Review", "Quorvandell_Kiosk_1", "Quorvandell_Kiosk_1_Purchase",
                                "Quorvandell_Kiosk_6_Upgrade", "Quorvandell_Kiosk_1_Product", "Quorvandell_NPCs_1_NPCs"})
            store.SetString(key, "{}");
    }
};

TEST_F(LandChangeTest, MoveStartsTheNextLandWithItsFund) {
    // The fund is 10,000 times the new land's PRICE_RATE, here 100,000. It replaces the 77 gold
    // left over instead of adding to it.
    user().aCAreaDatas[1].PRICE_RATE = 10;
    user().CSaveData.ulGrossProfit = 5'000'000;
    user().CSaveData.ulGold = 77;
    user().CSaveData.ulHonorPoint = 9;
    user().CSaveData.ulGem = 3;
    user().isMoveArea = true;
    user().AreaMove();
    EXPECT_FALSE(user().isMoveArea);
    EXPECT_EQ(user().nCurrAreaIdx(), 1);
    EXPECT_EQ(user().nReachAreaIdx(), 1);
    EXPECT_EQ(user().ulGold(), 100'000);
    EXPECT_EQ(user().ulGrossProfit(), 0);
    EXPECT_EQ(user().ulHonorPoint(), 9u);
    EXPECT_EQ(user().ulGem(), 3u);
    const Json saved = Json::parse(*store.GetString("Quorvandell_UserData"));
    EXPECT_EQ(saved["nCurrAreaIdx"], 1);
    // Gold is stored as decimal text under a name of its own, while the land index is a plain
    // number.
    EXPECT_EQ(saved["saveGold"], "100000");

    // Set ahead of the current land 1, so the next move goes to land 2 without raising the
    // highest. The move after that finds no further land and changes nothing here.
    user().CSaveData.nReachAreaIdx = 2;
    user().AreaMove();
    EXPECT_EQ(user().nReachAreaIdx(), 2) << "a land reached before stays the highest";
    user().AreaMove();
    EXPECT_EQ(user().nCurrAreaIdx(), 2) << "there is no land after the last one";
}

TEST_F(LandChangeTest, ResignationBanksHonorAsFame) {
    user().CSaveData.ulHonorPoint = 120;
    user().CSaveData.ulFamePoint = 30;
    user().CSaveData.nCurrAreaIdx = 2;
    user().CSaveData.nReachAreaIdx = 2;
    user().CSaveData.ulGrossProfit = 12345;
    user().CSaveData.ulGold = 999'999;
    EXPECT_EQ(PopupLands::BonusText(user().ulFamePoint() + user().ulHonorPoint()), "7.5") << "the confirmation's figure";
    user().VoluntaryResignation();
    // Honor is added to the old fame, 30 + 120 = 150, and starts again at 0. The highest land
    // reached stays at 2, although the player is back on land 0.
    EXPECT_EQ(user().ulFamePoint(), 150u);
    EXPECT_EQ(user().ulHonorPoint(), 0u);
    EXPECT_EQ(user().nCurrAreaIdx(), 0);
    EXPECT_EQ(user().nReachAreaIdx(), 2);
    EXPECT_EQ(user().ulGold(), 10'000);
    EXPECT_EQ(user().ulGrossProfit(), 0);
}

TEST_F(LandChangeTest, BonusTextIsTheSinglePrecisionPercentage) {
    const std::pair<std::uint64_t, const char*> cases[] = {{0, "0"},          {1, "0.05"},          {30, "1.5"},  {2000, "100"},
                                                           {3, "0.15"},       {7, "0.35"},          {13, "0.65"}, {2000000, "100000"},
                                                           {20000001, "1000000"}};
    // Twenty points make one percent, so 7 gives 0.35. The last case would be 1000000.05, but
    // single precision cannot hold that fraction.
    for (const auto& [points, text] : cases) EXPECT_EQ(PopupLands::BonusText(points), text) << points;
}

TEST_F(LandChangeTest, StoredMarkerIsAppliedOnceAtTheNextStart) {
    struct Case {
        bool move;
        std::int32_t land, fame;
    };
    // Both cases start on land 0 with 40 honor: the move must leave fame at 0, and the resignation
    // must turn the 40 into fame.
    for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 40}}) {
        SCOPED_TRACE(c.move ? "move" : "resign");
        user().CSaveData.nCurrAreaIdx = 0;
        user().CSaveData.ulFamePoint = 0;
        user().CSaveData.ulHonorPoint = 40;
        user().Save();
        PutMarket();
        // The request and the end of the frame have to come before the reset, since only what is
        // in the store outlives the instance.
        user().RequestLandChange(c.move);
        store.EndFrame();
        // A process killed right after the confirmation: its memory is gone, the store is what is left.
        UserInfo::ResetInstance();
        // The new instance has to be given the store before Init, which reads the player and the
        // marker from it.
        UserInfo::Instance()->SetStore(&store);
        EXPECT_TRUE(user().Init(nullptr, nullptr)) << "a start that applies a change is a restart";
        EXPECT_EQ(user().nCurrAreaIdx(), c.land);
        EXPECT_EQ(user().ulFamePoint(), static_cast<std::uint64_t>(c.fame));
        EXPECT_EQ(user().ulGold(), c.move ? 20'000 : 10'000) << "land 1 of the fixture table has PRICE_RATE 2";
        // The marker has to be gone after it is applied; otherwise the second Init below would
        // move the player once more.
        EXPECT_FALSE(store.HasKey(PendingLandChange::kSaveKey));
        for (const char* gone : {"Quorvandell_Storage", "Quorvandell_Review", "Quorvandell_Kiosk_1", "Quorvandell_Kiosk_1_Purchase",
                                 "Quorvandell_Kiosk_6_Upgrade"})
            EXPECT_FALSE(store.HasKey(gone)) << gone << ": what the closing market wrote again goes too";
        for (const char* kept : {"Quorvandell_Kiosk_1_Product", "Quorvandell_NPCs_1_NPCs"}) EXPECT_TRUE(store.HasKey(kept)) << kept;
        EXPECT_FALSE(user().Init(nullptr, nullptr)) << "the next start applies nothing again";
        EXPECT_EQ(user().nCurrAreaIdx(), c.land);
    }
}

TEST_F(LandChangeTest, MarkerOfAnotherLandOrUnreadableIsDropped) {
    PutMarket();
    // The player stands on land 0, so a move can only lead to land 1, and a marker for land 2 does
    // not fit.
    PendingLandChange::Write(store, PendingLandChange::Action::AreaMove, 2);
    EXPECT_FALSE(user().Init(nullptr, nullptr));
    EXPECT_EQ(user().nCurrAreaIdx(), 0);
    EXPECT_TRUE(store.HasKey("Quorvandell_Kiosk_1")) << "a marker that does not fit keeps the market";
    EXPECT_FALSE(store.HasKey(PendingLandChange::kSaveKey));

    store.SetString(PendingLandChange::kSaveKey, "{not json");
    // Text that does not parse counts as no change: the start goes on, and land and market stay as
    // they were.
    EXPECT_FALSE(user().Init(nullptr, nullptr));
    EXPECT_EQ(user().nCurrAreaIdx(), 0);
    EXPECT_TRUE(store.HasKey("Quorvandell_Kiosk_1"));
    EXPECT_FALSE(store.HasKey(PendingLandChange::kSaveKey));
    EXPECT_TRUE(store.HasKey(std::string(PendingLandChange::kSaveKey) + ".unreadable-1")) << "its text is kept aside";
}
