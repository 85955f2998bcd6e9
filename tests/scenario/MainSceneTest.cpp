// The market scene starts in its order: the top bar shows the player's gold and gems, the tutorial hides it.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/scene/Text.h"
#include "support/SceneFixture.h"

using namespace qv;

// Runs against the market scene the fixture has already started, reached through the shared `game`
// and `store`. A test changes state through the singletons or the game's own methods, passes time
// with Step where a timer or animation matters, then reads texts, node positions or stored keys.
// Expected positions are mostly summed from other nodes' widths and offsets.
class MainSceneTest : public test::SceneFixture {};

TEST_F(MainSceneTest, TopBarShowsGoldAndGems) {
    ASSERT_NE(game->txtGold, nullptr);
    ASSERT_NE(game->txtGem, nullptr);
    EXPECT_EQ(game->txtGold->text(), "10K");
    EXPECT_EQ(game->txtGem->text(), "0");
    // No frame runs between the setters and the checks, so the setters themselves must refresh the
    // texts. 1234567 is shown in millions with two decimals, 1.23M; 42 is too small to be
    // shortened.
    UserInfo::Instance()->ulGold(bigint::ParseOrZero("1234567"));
    UserInfo::Instance()->ulGem(42);
    EXPECT_EQ(game->txtGold->text(), "1.23M");
    EXPECT_EQ(game->txtGem->text(), "42");
}

TEST_F(MainSceneTest, AfterTheTutorialTheTopBarShowsAndTheMarketTimersRun) {
    EXPECT_FALSE(GVar::Instance()->isTuto);
    Node* top = Find("UI/Canvas/Panel/TopUI");
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->activeSelf());
    Step(2.0f);
    EXPECT_EQ(UserInfo::Instance()->CMyTrophy()[11].ulValue, 1);
    EXPECT_NEAR(game->freeGiftTime[0], 58.0f, 0.05f);
}

TEST_F(MainSceneTest, StreetLayoutPlacesTheGroupAfterTheEmptyLot) {
    EXPECT_EQ(game->nKioskCnt, 0);
    ASSERT_NE(game->rtfETC, nullptr);
    // With no kiosk open, the group stands one lot gap past the first kiosk's place, counted from
    // the entrance's right edge.
    float expected = game->rtfEntrance->width() + game->CKioskView[0]->anchoredPosition.x + game->fEmptyLotGap;
    EXPECT_FLOAT_EQ(game->rtfETC->anchoredPosition.x, expected);
    EXPECT_FLOAT_EQ(game->rtfWall->width(), expected + 300);
    // The list holds the pages' start offsets and, last, the content width, which is the last
    // start plus the 720 passed in.
    auto pages = game->GetComponentPostion(720);
    ASSERT_GE(pages.size(), 3u);
    EXPECT_EQ(pages[0], 0);
    EXPECT_FLOAT_EQ(pages[1], game->rtfEntrance->width()) << "the empty lot of the first kiosk";
    EXPECT_FLOAT_EQ(pages.back(), pages[pages.size() - 2] + 720);
}

TEST_F(MainSceneTest, OpeningAKioskBouncesItInAndMovesTheGroupOn) {
    float before = game->rtfETC->anchoredPosition.x;
    game->OpenKiosk();
    EXPECT_EQ(game->nKioskCnt, 1);
    Node* first = game->CKioskView[0];
    EXPECT_TRUE(first->activeSelf());
    // Checked before any Step, while the bounce has barely begun.
    EXPECT_LT(first->localScale.x, 0.1f);
    Step(0.6f);
    EXPECT_NEAR(first->localScale.x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(game->rtfETC->anchoredPosition.x - before,
                    game->CKioskView[1]->anchoredPosition.x - game->CKioskView[0]->anchoredPosition.x);
    EXPECT_FLOAT_EQ(game->objEmptyLot->anchoredPosition.x, game->CKioskView[1]->anchoredPosition.x);
    // One kiosk is already open, so five more calls make six.
    for (int i = 1; i < 6; ++i) game->OpenKiosk();
    EXPECT_FALSE(game->objEmptyLot->activeSelf()) << "no lot once every kiosk stands";
    auto pages = game->GetComponentPostion(720);
    // Info center, six kiosks, the storage yard and the dungeon: no empty-lot page.
    EXPECT_EQ(pages.size(), 10u) << "nine pages and the content width";
    // Starts at 5 so that the 0 checked below can only come from the call.
    ResultHeroLvUp result;
    result.nLvUp = 5;
    game->HeroBuyProduct(6, result);
    EXPECT_EQ(result.nLvUp, 0);
}

TEST_F(MainSceneTest, ResignationDeletesTheMarketRecordsOnly) {
    // Each key is written first; otherwise the absence checks below would pass on records that
    // never existed.
    for (const char* key : {"Quorvandell_Storage", "Quorvandell_Review", "Quorvandell_Kiosk_2", "Quorvandell_Kiosk_2_Purchase",
                            "Quorvandell_Kiosk_2_Upgrade", "Quorvandell_Kiosk_2_Product", "Quorvandell_NPCs_2_NPCs",
                            "Quorvandell_Event", "Quorvandell_Intro"})
        store.SetString(key, "{}");
    game->VoluntaryResignation();
    for (const char* gone : {"Quorvandell_Storage", "Quorvandell_Review", "Quorvandell_Kiosk_2", "Quorvandell_Kiosk_2_Purchase",
                             "Quorvandell_Kiosk_2_Upgrade"})
        EXPECT_FALSE(store.HasKey(gone)) << gone;
    for (const char* kept : {"Quorvandell_NPCs_2_NPCs", "Quorvandell_Event", "Quorvandell_Intro", "Quorvandell_UserData",
                             "Quorvandell_TrophyData", "Quorvandell_Audio"})
        EXPECT_TRUE(store.HasKey(kept)) << kept;
}
