// The lands popup in the running market: which land it shows and how, and a confirmed move or
// resignation carried through the title into a rebuilt market.
#include <gtest/gtest.h>

#include "game/PendingLandChange.h"
#include "game/Title.h"
#include "game/UserInfo.h"
#include "platform/Json.h"
#include "platform/scene/Text.h"
#include "popups/PopupLands.h"
#include "popups/PopupTestSupport.h"
#include "presentation/TextLocalization.h"

using namespace qv;

// Opens the lands popup in a running market and presses its buttons by the paths listed in the
// popup manager's dump. The display tests set the player's land indices and profit directly, then
// compare what the popup shows. The move and resignation tests follow a confirmed choice through
// the title screen until a new market stands. After that rebuild the old market is no longer the
// current one, so the game pointer is fetched again.
class LandsSceneTest : public test::PopupScene {
protected:
    UserInfo& user() { return *UserInfo::Instance(); }
    PopupLands* Open() {
        mng()->OpenLands();
        Step(0.5f);
        return mng()->popupLands;
    }
    std::string PathOf(PopupBase* popup, const std::string& child) { return popup->node()->Path() + "/" + child; }
    // Looks at the whole chain of parents, so a node that is active inside a hidden parent counts
    // as not shown.
    static bool Shown(Node* n) { return n && n->activeInHierarchy(); }
    /// The top popup's button by its dump name.
    std::string Button(const std::string& name) {
        // Needs an open popup, since it reads the last entry of the list. A button that is not
        // listed gives an empty string, which the tests take to mean that it is not on offer.
        Json popups = Json::object();
        mng()->Describe(popups);
        const Json& top = popups["popups"].back();
        return top["buttons"].contains(name) ? top["buttons"][name].get<std::string>() : "";
    }
};

TEST_F(LandsSceneTest, EachLandShowsItsOverlayGoalAndButtons) {
    // The first three numbers are the player's current land, the farthest land reached and the
    // land to display. A null gross profit stands for exactly the goal, and a null title means
    // that the title is not checked.
    struct Case {
        const char* what;
        std::int32_t cur, reach, shown;
        const char* gross;
        bool ahead, locked, moveOff, move, goal, prev, next;
        const char* title;
    };
    // A ready move button needs the land right after the current one and its goal met. Land 3 seen
    // from land 0 has neither form of the button, even when it was reached before; having been
    // reached just lifts the lock.
    const Case cases[] = {
        {"land ahead below its goal", 0, 0, 1, "1000", true, false, true, false, true, true, true, nullptr},
        {"land ahead at its goal", 0, 0, 1, nullptr, true, false, false, true, false, true, true, nullptr},
        {"never reached", 0, 0, 3, "0", false, true, false, false, true, true, true, "???????????"},
        {"reached before, beyond the current", 0, 4, 3, "0", true, false, false, false, true, true, true, nullptr},
        {"the current land", 2, 2, 2, "0", false, false, false, false, true, true, true, nullptr},
        {"the first land", 2, 2, 0, "0", false, false, false, false, true, false, true, nullptr},
        {"from land 5 the last land", 5, 5, 6, "0", true, false, true, false, true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user().CSaveData.nCurrAreaIdx = c.cur;
        user().CSaveData.nReachAreaIdx = c.reach;
        // No figure: exactly the goal of the land ahead, as the table sets it.
        user().CSaveData.ulGrossProfit = c.gross ? bigint::ParseOrZero(c.gross) : user().aCAreaDatas[1].biNeedGold;
        PopupLands* lands = Open();
        ASSERT_NE(lands, nullptr);
        if (lands->areaIdx != c.shown) {
            // The opening land follows from the current one; the others are reached with the arrows.
            ASSERT_EQ(lands->areaIdx, c.cur >= 5 ? 6 : c.cur + 1);
            // Sets the index and redraws directly. With current land 2, for example, the popup
            // opens on 3, and the case for the current land then switches it to 2.
            lands->areaIdx = c.shown;
            lands->SetArea();
        }
        EXPECT_EQ(Shown(lands->objAreaMask[0]), c.ahead);
        EXPECT_EQ(Shown(lands->objAreaMask[1]), c.locked);
        EXPECT_EQ(Shown(lands->objAreaMoveBtn[0]), c.moveOff);
        EXPECT_EQ(Shown(lands->objAreaMoveBtn[1]), c.move);
        EXPECT_EQ(Shown(lands->txtPrice->node()), c.goal);
        EXPECT_EQ(Shown(lands->objAreaArrowBtn[0]), c.prev);
        EXPECT_EQ(Shown(lands->objAreaArrowBtn[1]), c.next);
        EXPECT_EQ(Button("Move").empty(), !c.move) << "only the ready move button is listed";
        if (c.title) { EXPECT_EQ(lands->txtAreaTitle->text(), c.title); }
        // Stages are counted from 1, so index 3 of the seven lands reads (4/7), even while the
        // title is masked.
        if (c.locked) { EXPECT_EQ(lands->txtStage->text(), "(4/7)"); }
        // The next case changes the player's data, so the popup is closed and opened anew to pick
        // its land from that.
        mng()->ClosePopup();
        Step(0.5f);
    }
}

TEST_F(LandsSceneTest, ArrowsWalkTheLandsWithinTheTable) {
    PopupLands* lands = Open();
    ASSERT_NE(lands, nullptr);
    EXPECT_EQ(lands->areaIdx, 1);
    Tap(Button("Prev"));
    EXPECT_EQ(lands->areaIdx, 0);
    EXPECT_TRUE(Button("Prev").empty()) << "no arrow before the first land";
    // Going from 0 to 6 takes six presses. The limit of 8 ends the loop even if the arrow never
    // disappears, and the check after it then decides.
    for (int i = 0; i < 8 && !Button("Next").empty(); ++i) Tap(Button("Next"));
    EXPECT_EQ(lands->areaIdx, 6);
}

TEST_F(LandsSceneTest, ConfirmedMoveRebuildsTheMarketInTheNextLand) {
    // Exactly the goal, which is already enough for the move.
    user().CSaveData.ulGrossProfit = user().aCAreaDatas[1].biNeedGold;
    user().CSaveData.ulHonorPoint = 12;
    // Written by hand so that there is a storage record whose deletion can be observed.
    store.SetString("Quorvandell_Storage", "{}");
    GameMain* before = game;
    Open();
    Tap(Button("Move"));
    Step(0.5f);
    ASSERT_EQ(mng()->CStoragePopup.back()->node()->name, "PopupMsgBox");
    Tap(Button("Yes"));
    ASSERT_NE(Title::Current(), nullptr) << "the restart goes through the title";
    // Committed together: the marker and the deletions, while the player record is still the old land's.
    EXPECT_TRUE(store.HasKey(PendingLandChange::kSaveKey));
    // The old land's records are gone before the new market exists; the marker carries the pending
    // move until it has been completed.
    EXPECT_FALSE(store.HasKey("Quorvandell_Storage"));
    EXPECT_FALSE(store.HasKey("Quorvandell_Kiosk_1"));
    EXPECT_EQ(Json::parse(*store.GetString("Quorvandell_UserData"))["nCurrAreaIdx"], 0);
    EXPECT_EQ(GameMain::Current(), before) << "the old market stays under the title";

    Step(1.0f);
    EXPECT_EQ(GameMain::Current(), before) << "a restart's title stays up at least 1.5 s after the load starts";
    // The loading panel is up over the bare market: the lands popup went while the screen was black.
    ASSERT_TRUE(Title::Current()->objContent->activeInHierarchy());
    EXPECT_FALSE(mng()->ActiveSelf());
    for (const auto& child : Find("Popup/Canvas")->children())
        if (child->GetComponent<PopupBase>()) {
            EXPECT_FALSE(child->activeInHierarchy()) << child->Path() << " under the loading panel";
        }
    Step(3.0f);
    // The pointer from before the move belongs to the old market.
    game = GameMain::Current();
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game, before);
    EXPECT_EQ(Title::Current(), nullptr);
    EXPECT_TRUE(game->restarted()) << "no welcome and no offline earnings after a move";
    EXPECT_EQ(user().nCurrAreaIdx(), 1);
    EXPECT_EQ(user().nReachAreaIdx(), 1);
    // Twice the 10,000 that land 0 starts with, as seen after a resignation.
    EXPECT_EQ(user().ulGold(), 20'000) << "land 1 has PRICE_RATE 2";
    EXPECT_EQ(user().ulGrossProfit(), 0);
    // Honor is carried over by a move, while gold and profit start afresh.
    EXPECT_EQ(user().ulHonorPoint(), 12u);
    EXPECT_FALSE(store.HasKey(PendingLandChange::kSaveKey));
    // Input has to be back on once the title has gone, or the new market could not be played.
    EXPECT_TRUE(Engine::Get().input().enabled());
}

TEST_F(LandsSceneTest, ConfirmedResignationBanksHonorAndShowsTheBonusFirst) {
    user().CSaveData.ulHonorPoint = 120;
    user().CSaveData.ulFamePoint = 30;
    user().CSaveData.nCurrAreaIdx = 2;
    user().CSaveData.nReachAreaIdx = 2;
    // Brings the saved record in line with the values just set in memory.
    user().Save();
    Open();
    Tap(Button("Resign"));
    Step(0.5f);
    auto* box = static_cast<PopupMsgBox*>(mng()->CStoragePopup.back());
    ASSERT_EQ(box->node()->name, "PopupMsgBox");
    // The bonus has to be in the question itself, so the player sees it before agreeing.
    EXPECT_NE(box->txtMsg->text().find("+7.5%"), std::string::npos) << box->txtMsg->text();
    Tap(Button("Yes"));
    Step(4.5f);
    game = GameMain::Current();
    ASSERT_NE(game, nullptr);
    // The 120 honor points are added to the 30 fame points, and honor drops to 0.
    EXPECT_EQ(user().ulFamePoint(), 150u);
    EXPECT_EQ(user().ulHonorPoint(), 0u);
    EXPECT_EQ(user().nCurrAreaIdx(), 0);
    // Resigning resets the current land but not the farthest one reached.
    EXPECT_EQ(user().nReachAreaIdx(), 2);
    EXPECT_EQ(user().ulGold(), 10'000);
}

TEST_F(LandsSceneTest, NoPressesBackWithoutChangingAnything) {
    user().CSaveData.ulGrossProfit = user().aCAreaDatas[1].biNeedGold;
    Open();
    Tap(Button("Move"));
    Step(0.5f);
    Tap(Button("No"));
    // Leaves time for a restart to show itself, so that its absence means something.
    Step(2.0f);
    EXPECT_EQ(Title::Current(), nullptr);
    EXPECT_FALSE(store.HasKey(PendingLandChange::kSaveKey));
    // A confirmed move deletes this record, so its presence shows that nothing was carried out.
    EXPECT_TRUE(store.HasKey("Quorvandell_Kiosk_1"));
    EXPECT_FALSE(user().isMoveArea);
}
