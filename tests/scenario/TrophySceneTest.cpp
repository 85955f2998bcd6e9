// The trophy popup in the running market: the claimable rows first, the claim buttons, the paid steps.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "market/InfoCenterView.h"
#include "platform/Json.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "popups/ListItemTrophy.h"
#include "popups/PopupTestSupport.h"
#include "popups/PopupTrophy.h"

using namespace qv;

// Seeds trophy counts straight into the user's record, opens the popup through the popup manager
// and checks rows, buttons, gems and the saved record. The count has to be in place before the
// popup opens, so a test that changes it again closes and reopens the popup. Trophies are
// addressed by their zero-based position in the record, while nID is that position plus one.
class TrophySceneTest : public test::PopupScene {
protected:
    UserInfo& user() { return *UserInfo::Instance(); }
    MyTrophy& Mine(int k) { return user().CMyTrophy()[static_cast<std::size_t>(k)]; }
    const TrophyData& Row(int k) { return GVar::Instance()->trophyDatas[static_cast<std::size_t>(k)]; }
    PopupTrophy* Open() {
        mng()->OpenTrophoy();
        // Half a second of frames passes so that the popup is up before a test reads its rows or
        // taps a button.
        Step(0.5f);
        return mng()->popupTrophy;
    }
    // Describes the top popup, the last in the list, and returns its buttons as a snapshot. A
    // claim changes what is offered, so tests call this again after each tap instead of keeping
    // the result.
    Json Buttons() {
        Json out = Json::object();
        mng()->Describe(out);
        return out["popups"].back()["buttons"];
    }
};

TEST_F(TrophySceneTest, ClaimableRowsComeFirstAndTheListFitsEveryRow) {
    // A count equal to the goal already makes the step claimable; it need not go past it.
    for (int k : {2, 7, 12}) Mine(k).ulValue = BigInt(Row(k).GOAL_1);
    PopupTrophy* popup = Open();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->aCListItem.size(), 14u);
    std::vector<std::int32_t> order;
    for (ListItemTrophy* item : popup->aCListItem) order.push_back(item->CMyTrophy->nID);
    // Positions 2, 7 and 12 have the IDs 3, 8 and 13. They keep their record order among
    // themselves, and the rows with nothing to claim follow from ID 1.
    EXPECT_EQ(std::vector<std::int32_t>(order.begin(), order.begin() + 4), (std::vector<std::int32_t>{3, 8, 13, 1}));
    EXPECT_FLOAT_EQ(popup->rtfList->height(), 2105.0f);
    EXPECT_FLOAT_EQ(popup->aCListItem[1]->node()->anchoredPosition.y, -230.0f);
    const Json buttons = Buttons();
    // A claim button is named after the position in the record, not after nID or the place on
    // screen: the row with ID 3 owns Claim2.
    for (const char* claim : {"Claim2", "Claim7", "Claim12"}) EXPECT_TRUE(buttons.contains(claim)) << claim;
    EXPECT_FALSE(buttons.contains("Claim0")) << "a step not reached has no claim button";
}

TEST_F(TrophySceneTest, EachClaimPaysItsOwnStepUpToComplete) {
    // Starting from zero lets the running sum below be compared with the whole balance.
    user().ulGem(0);
    Mine(0).ulValue = BigInt(Row(0).GOAL_2);  // two goals passed at once
    Open();
    std::uint64_t gems = 0;
    // One tap claims one step, even with two goals passed: the first pays 2, the button stays for
    // the second, which pays 3, and the balance reads 2, then 5.
    for (std::uint64_t reward : {2u, 3u}) {
        ASSERT_TRUE(Buttons().contains("Claim0"));
        Tap(Buttons()["Claim0"].get<std::string>());
        gems += reward;
        EXPECT_EQ(user().ulGem(), gems);
    }
    EXPECT_EQ(Mine(0).nStep, 2);
    EXPECT_FALSE(Buttons().contains("Claim0")) << "the third goal is not reached";
    EXPECT_EQ(Json::parse(*store.GetString("Quorvandell_TrophyData"))["CMyTrophy"][0]["nStep"], 2) << "saved with the claim";
    Image* onBuilding = game->CInfoCenterView->imgTrophies[0];
    EXPECT_TRUE(onBuilding->node()->activeSelf()) << "the info center shows the trophy";

    Mine(0).ulValue = BigInt(Row(0).GOAL_5);
    mng()->ClosePopup();
    Step(0.5f);
    PopupTrophy* popup = Open();
    // The three steps left pay 4, 5 and 6, which is 15 on top of the 5 already claimed.
    for (std::uint64_t reward : {4u, 5u, 6u}) {
        Tap(Buttons()["Claim0"].get<std::string>());
        gems += reward;
    }
    EXPECT_EQ(user().ulGem(), gems) << "20 gems for all five steps";
    // Trophy 0 was the one with a step to claim when the popup opened, so its row is at the front.
    ListItemTrophy* row = popup->aCListItem.front();
    EXPECT_TRUE(row->objComplete->activeInHierarchy());
    EXPECT_FALSE(row->objAchieve->activeInHierarchy());
    // With no claim button left to tap, the handler is called directly, to show that it checks for
    // completion itself.
    row->RewardOnClick();
    EXPECT_EQ(user().ulGem(), gems) << "a complete trophy pays nothing more";
    EXPECT_EQ(Mine(0).nStep, 5);
}

TEST_F(TrophySceneTest, MarketTimeReadsInHoursAndGoldInItsUnits) {
    struct Case {
        int trophy;  ///< position in the trophy record
        std::uint64_t value;
        const char* progress;
    };
    // The market trophy counts seconds of play and says hours: 446 s of a first goal of one hour.
    const Case cases[] = {{11, 446, "(0.12/1)"}, {11, 3599, "(0.99/1)"}, {9, 12345, "(12.35K/100K)"}, {13, 3, "(3/10)"}};
    // 446 of 3600 seconds is 0.1238 hours, shown as 0.12. 3599 seconds is 0.9997 hours and must
    // read 0.99, since rounding up would show 1 for a goal not yet reached. Gold does round: 12345
    // is 12.345K, shown as 12.35K.
    for (const Case& c : cases) {
        Mine(c.trophy).ulValue = c.value;
        PopupTrophy* popup = Open();
        ListItemTrophy* row = nullptr;
        for (ListItemTrophy* item : popup->aCListItem)
            if (item->CMyTrophy->nID == c.trophy + 1) row = item;
        ASSERT_NE(row, nullptr);
        const std::string text = row->txtAchieve->text();
        // The progress stands after the first line break. Without a break, find gives npos, adding
        // one wraps to 0, and the whole text is compared.
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.progress) << text;
        mng()->ClosePopup();
        Step(0.5f);
    }
}

TEST_F(TrophySceneTest, RowInProgressShowsItsCounterAndGauge) {
    Mine(13).ulValue = 3;
    // Guards the premise of the test: with a goal of 3 or less the row would be claimable instead
    // of in progress.
    ASSERT_LT(3u, Row(13).GOAL_1);
    PopupTrophy* popup = Open();
    ListItemTrophy* merge = nullptr;
    // The row is looked up by ID because its place in the list depends on which trophies are
    // claimable.
    for (ListItemTrophy* item : popup->aCListItem)
        if (item->CMyTrophy->nID == 14) merge = item;
    ASSERT_NE(merge, nullptr);
    const std::string goal = std::to_string(Row(13).GOAL_1);
    EXPECT_NE(merge->txtAchieve->text().find("(3/" + goal + ")"), std::string::npos) << merge->txtAchieve->text();
    // The gauge is the plain fraction of the first goal: 3 of 10 fills 0.3.
    EXPECT_FLOAT_EQ(merge->imgGauge->fillAmount, 3.0f / static_cast<float>(Row(13).GOAL_1));
    EXPECT_EQ(merge->txtReward->text(), "2");
}
