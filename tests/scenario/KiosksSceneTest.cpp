// Kiosks, the info center and the map played by finger: opening a kiosk, swiping and arrows, records, restarts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/NPC.h"
#include "market/EventMng.h"
#include "market/InfoCenter.h"
#include "market/KioskView.h"
#include "market/Kiosks.h"
#include "market/MapScroll.h"
#include "platform/Json.h"
#include "platform/scene/Button.h"
#include "platform/scene/Image.h"
#include "platform/scene/ScrollView.h"
#include "popups/Cloud.h"
#include "popups/CloudMng.h"
#include "popups/PopupBase.h"
#include "popups/PopupManager.h"
#include "presentation/TextLocalization.h"
#include "platform/scene/Text.h"
#include "support/SceneFixture.h"

using namespace qv;

// Plays the street through injected pointer events and stepped frames, then checks both the live
// objects and the records they leave in the store. The helpers build on one another: a swipe is a
// series of pointer moves with a frame after each, and settling steps time until the map rests on
// a page. A restart rebuilds the scene over the same store, so what survives it must have come
// from the records. Opening the first kiosk is the common starting point of many tests and needs
// the gold to be set beforehand.
class KiosksSceneTest : public test::SceneFixture {
protected:
    MapScroll* map() { return game->CMapScroll; }
    // Kiosk ids start at 1 while the list starts at 0, so kiosk(1) is aCKiosks[0].
    Kiosks* kiosk(int id) { return game->aCKiosks[static_cast<std::size_t>(id - 1)]; }
    /// A finger from `fromX` to `toX` across the street, released without stopping.
    void Swipe(float fromX, float toX, int frames = 8) {
        Input& in = Engine::Get().input();
        in.InjectPointer(Input::Phase::Began, {fromX, 900});
        Frame();
        // The frame count sets the speed at release: 600 to 200 in 60 frames is under 7 units a
        // frame, while 650 to 50 in 3 frames is 200. The last move already reaches toX, so the
        // release adds no jump.
        for (int i = 1; i <= frames; ++i) {
            in.InjectPointer(Input::Phase::Moved, {fromX + (toX - fromX) * static_cast<float>(i) / frames, 900});
            Frame();
        }
        in.InjectPointer(Input::Phase::Ended, {toX, 900});
        Frame();
    }
    float ContentX() { return map()->rtfContent->anchoredPosition.x; }
    /// The page the map rests on, after letting it coast and glide.
    int Settle() {
        Step(2.0f);
        return map()->nCurrPage;
    }
    // An absent key gives a default Json, which equals none of the expected records, so a missing
    // record shows up as a failed comparison.
    Json Record(const std::string& key) {
        auto text = store.GetString(key);
        return text ? Json::parse(*text) : Json();
    }
    // Keeps the order in which the Json yields its keys, so comparing the result with a list
    // checks the field order as well as the names.
    std::vector<std::string> Keys(const Json& j) {
        std::vector<std::string> out;
        for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
        return out;
    }
    // Expects the map to rest on the info center, since a single press of Next has to bring up
    // kiosk 1. The second of waiting lets the map arrive before the button is tapped. The helper
    // does not check that the kiosk opened; with less than 5000 gold it stays closed.
    void OpenFirstKiosk() {
        Tap("Main/Canvas/Map/Arrows/Next");
        Step(1.0f);
        Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
    }
    // The order counts: the old scene goes first, then the player data is reset, and the store is
    // attached before the new scene is created from it. Pointers taken from the old scene must be
    // fetched again afterwards. The ASSERT leaves just this helper, not the test that called it.
    void Restart() {
        Engine::Get().scene().ClearNow();
        UserInfo::ResetInstance();
        UserInfo::Instance()->SetStore(&store);
        game = GameMain::CreateScene();
        ASSERT_NE(game, nullptr);
    }
};

TEST_F(KiosksSceneTest, AFreshMarketStartsOnTheInfoCenterWithClosedKiosks) {
    EXPECT_EQ(map()->nCurrPage, 0);
    // Info center, the first kiosk's empty lot, the storage yard and the dungeon.
    EXPECT_EQ(map()->nMaxPage, 4);
    EXPECT_TRUE(game->CInfoCenter->node()->activeSelf());
    EXPECT_FALSE(Find("Main/Canvas/Map/Arrows/Prev")->activeSelf());
    EXPECT_TRUE(Find("Main/Canvas/Map/Arrows/Next")->activeSelf());
    // All six kiosks have a record from the first start, including those whose lots are not on the
    // map yet.
    for (int id = 1; id <= 6; ++id) {
        EXPECT_EQ(Record(GVar::KioskKey(id)), Json::parse(R"({"bOpen":false,"nCurrTier":0})")) << id;
        Json npcs = Record(GVar::KioskNpcKey(id));
        // Each kiosk's second record holds nothing but the looks of three employees, and the field
        // names and their order are part of the saved format.
        ASSERT_EQ(Keys(npcs), std::vector<std::string>{"costumeDatas"});
        ASSERT_EQ(npcs["costumeDatas"].size(), 3u);
        EXPECT_EQ(Keys(npcs["costumeDatas"][0]), (std::vector<std::string>{"isHero", "hairFront", "hairBack", "hairTail", "skin",
                                                                          "colorHair", "colorSkin", "body", "name"}));
        EXPECT_EQ(Keys(npcs["costumeDatas"][0]["colorHair"]), (std::vector<std::string>{"r", "g", "b", "a"}));
    }
    EXPECT_TRUE(store.HasKey("Quorvandell_NPCs_0_NPCs"));
}

TEST_F(KiosksSceneTest, OpeningTheFirstKioskTakesExactlyFiveThousand) {
    // One gold short of the price, to pin the limit exactly.
    UserInfo::Instance()->ulGold(BigInt(4999));
    Tap("Main/Canvas/Map/Arrows/Next");
    Step(1.0f);
    Kiosks* first = kiosk(1);
    ASSERT_TRUE(first->node()->activeSelf());
    EXPECT_TRUE(first->objNotYet->activeSelf());
    EXPECT_FALSE(first->btnOpenKiosk->interactable) << "4999 gold does not open it";
    EXPECT_EQ(first->btnOpenKiosk->node()->image()->spritePath(), "Images/UI/btn_buy_off");
    // Tapping the greyed button must have no effect, which is checked apart from its look.
    Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
    EXPECT_FALSE(first->bOpen());

    UserInfo::Instance()->ulGold(BigInt(7000));
    Frame();
    EXPECT_TRUE(first->btnOpenKiosk->interactable) << "the button turns the frame the gold is there";
    EXPECT_EQ(first->btnOpenKiosk->node()->image()->spritePath(), "Images/UI/btn_buy");
    Tap("Main/Canvas/MenuArea/Kiosk1/NotYet/BtnOpen");
    // 7000 - 5000 = 2000, so the price is taken once and in full.
    EXPECT_EQ(UserInfo::Instance()->ulGold(), 2000);
    EXPECT_TRUE(first->bOpen());
    EXPECT_EQ(game->nKioskCnt, 1);
    EXPECT_TRUE(game->CKioskView[0]->activeSelf());
    EXPECT_FALSE(first->objNotYet->activeSelf());
    EXPECT_EQ(first->CurrentPage(), 0) << "an opened kiosk shows its products";
    EXPECT_EQ(map()->nMaxPage, 5) << "the second kiosk's lot is a page now";
    // Ends the store's frame before the saved texts are read. They are compared as raw strings, so
    // spacing and field order count too.
    store.EndFrame();
    EXPECT_EQ(*store.GetString("Quorvandell_Kiosk_1"), R"({"bOpen":true,"nCurrTier":0})");
    EXPECT_EQ(*store.GetString("Quorvandell_Kiosk_2"), R"({"bOpen":false,"nCurrTier":0})");
    Json player = Record("Quorvandell_UserData");
    // Gold is saved as a string rather than a number, so the comparison is with "2000".
    EXPECT_EQ(player["saveGold"], "2000");
}

TEST_F(KiosksSceneTest, SwipesAndArrowsReachEveryPageAndShowItsMenu) {
    UserInfo::Instance()->ulGold(BigInt(10'000'000));
    OpenFirstKiosk();
    Step(0.5f);
    ASSERT_EQ(map()->nMaxPage, 5);
    // Opening the kiosk left the map on page 1; going back to 0 lets the loop below visit the
    // pages in order.
    Tap("Main/Canvas/Map/Arrows/Prev");
    ASSERT_EQ(Settle(), 0);
    // One page per slow swipe to the right end (a fling coasts on over several pages), then a
    // fling past the last page comes back to it.
    for (int page = 1; page < map()->nMaxPage; ++page) {
        // A finger moving left brings the next page. 400 units over 60 frames is slow enough that
        // the map settles one page on and does not skip any.
        Swipe(600, 200, 60);
        EXPECT_EQ(Settle(), page);
        // The map has to come to rest exactly on the page's stored position, not just nearer to it
        // than to the others.
        EXPECT_FLOAT_EQ(ContentX(), map()->v2PagePos[static_cast<std::size_t>(page)].x) << page;
        // The menu block must be lifted again once the map is at rest, or the page's menu would
        // stay out of reach.
        EXPECT_FALSE(game->objKioskMenuBlock->activeSelf());
    }
    EXPECT_FALSE(Find("Main/Canvas/Map/Arrows/Next")->activeSelf());
    Swipe(650, 50, 3);
    EXPECT_EQ(Settle(), map()->nMaxPage - 1);
    // Page 1 is kiosk 1, page 2 the lot of kiosk 2 with its closed panel.
    Tap("Main/Canvas/Map/Arrows/Prev");
    // Two presses with no settling between them must add up: from page 4 to page 2.
    Tap("Main/Canvas/Map/Arrows/Prev");
    EXPECT_EQ(Settle(), 2);
    EXPECT_TRUE(kiosk(2)->node()->activeSelf());
    EXPECT_TRUE(kiosk(2)->objNotYet->activeSelf());
    // Only the menu of the page in view is active, so kiosk 1 has to give way to kiosk 2.
    EXPECT_FALSE(kiosk(1)->node()->activeSelf());
    Tap("Main/Canvas/Map/Arrows/Prev");
    EXPECT_EQ(Settle(), 1);
    EXPECT_EQ(kiosk(1)->CurrentPage(), 0);
    // Choosing another tab shows that the tabs respond after the map has been moved about; page 0
    // is the products, page 2 the upgrades.
    Tap("Main/Canvas/MenuArea/Kiosk1/Tabs/Upgrade");
    EXPECT_EQ(kiosk(1)->CurrentPage(), 2);
    // A short drag that stays nearer its page glides back to it.
    Swipe(400, 300, 30);
    EXPECT_EQ(Settle(), 1);
    // The finger now moves right, which brings back the previous page.
    Swipe(200, 600, 60);
    EXPECT_EQ(Settle(), 0);
    EXPECT_TRUE(game->CInfoCenter->node()->activeSelf());
    // The records the map walk saw are the ones it left: nothing but the kiosk opened.
    EXPECT_EQ(Record("Quorvandell_Kiosk_1"), Json::parse(R"({"bOpen":true,"nCurrTier":0})"));
    for (int id = 2; id <= 6; ++id) EXPECT_EQ(Record(GVar::KioskKey(id)), Json::parse(R"({"bOpen":false,"nCurrTier":0})"));
}

TEST_F(KiosksSceneTest, TheLayersFollowTheMapAtTheirOwnRates) {
    Swipe(600, 300, 6);
    float x = ContentX();
    // Guards the ratios below: with the map still near 0, every layer would be near 0 as well and
    // the rates would prove nothing.
    ASSERT_LT(x, -100.0f);
    // The map is still coasting, so one more frame is run and the position read again, to compare
    // layers and content from the same frame. At x = -200 the layers would stand at -160, -100 and
    // -60.
    Frame();
    x = ContentX();
    EXPECT_FLOAT_EQ(map()->tfForest->anchoredPosition.x, x * 0.8f);
    EXPECT_FLOAT_EQ(map()->tfCloud->anchoredPosition.x, x * 0.5f);
    EXPECT_FLOAT_EQ(map()->tfMountine->anchoredPosition.x, x * 0.3f);
}

TEST_F(KiosksSceneTest, TierDisplayClampsAndShowsEmployeesByTier) {
    KioskView* view = game->kioskViews[0];
    // The tier passed in, the add-on that should be visible and the number of active employees.
    // Tiers are held to 0..3, so 7 shows 3 and -1 shows 0; employees are the shown tier plus one,
    // but at most 3.
    struct Case {
        int tier, shown, employees;
    } cases[] = {{7, 3, 3}, {-1, 0, 1}, {0, 0, 1}, {1, 1, 2}, {2, 2, 3}, {3, 3, 3}};
    // All cases run on the same view, going from the highest tier to the lowest and up again, so
    // things must be switched off as well as on.
    for (const auto& c : cases) {
        view->SetTier(c.tier);
        Node* addOns = view->node()->Find("AddOns");
        // Exactly one of the four add-ons may be active, the one of the shown tier.
        for (int t = 0; t < 4; ++t) EXPECT_EQ(addOns->GetChild(t)->activeSelf(), t == c.shown) << "SetTier(" << c.tier << ")";
        int employees = 0;
        for (NPC* npc : view->NPCs) employees += npc->node()->activeSelf() ? 1 : 0;
        EXPECT_EQ(employees, c.employees) << "SetTier(" << c.tier << ")";
    }
}

TEST_F(KiosksSceneTest, TheBaseLevelRaisesTheTierWhichTheBuildingShowsASecondLater) {
    UserInfo::Instance()->ulGold(BigInt(10'000'000));
    OpenFirstKiosk();
    Step(1.5f);
    Kiosks* first = kiosk(1);
    // SetBaseLevel reports whether the level raised the tier: level 4 is still tier 0, level 5 is
    // the first of tier 1.
    EXPECT_FALSE(first->SetBaseLevel(4));
    EXPECT_TRUE(first->SetBaseLevel(5));
    EXPECT_EQ(first->nCurrTier(), 1);
    EXPECT_TRUE(first->IsKioskUpgrade);
    store.EndFrame();
    // The new tier is saved straight away, before the building shows it, so leaving during the
    // show does not lose it.
    EXPECT_EQ(*store.GetString("Quorvandell_Kiosk_1"), R"({"bOpen":true,"nCurrTier":1})");
    // Starts the show and clears the flag that SetBaseLevel set; the add-ons change only after a
    // delay.
    first->KioskViewUpgrade();
    EXPECT_FALSE(first->IsKioskUpgrade);
    Node* addOns = game->CKioskView[0]->Find("AddOns");
    EXPECT_TRUE(addOns->GetChild(0)->activeSelf()) << "the new tier waits for the show";
    Step(1.2f);
    EXPECT_TRUE(addOns->GetChild(1)->activeSelf());
    EXPECT_FALSE(addOns->GetChild(0)->activeSelf());
}

TEST_F(KiosksSceneTest, ARestartBringsBackOpenKiosksAndTheirTiers) {
    UserInfo::Instance()->ulGold(BigInt(10'000'000));
    OpenFirstKiosk();
    Step(0.6f);
    ASSERT_TRUE(kiosk(1)->SetBaseLevel(5));
    // The restart reads from the store, so the frame that holds the tier change is ended first.
    store.EndFrame();
    Restart();
    EXPECT_EQ(game->nKioskCnt, 1);
    EXPECT_TRUE(kiosk(1)->bOpen());
    EXPECT_EQ(kiosk(1)->nCurrTier(), 1);
    EXPECT_TRUE(game->CKioskView[0]->activeSelf());
    EXPECT_TRUE(game->CKioskView[0]->Find("AddOns/Tier1")->activeSelf());
    EXPECT_FALSE(game->CKioskView[1]->activeSelf());
    // The page count is not among the kiosk record's fields; it follows from one kiosk being open,
    // which adds the lot of kiosk 2.
    EXPECT_EQ(map()->nMaxPage, 5);
    // Leaves 9,995,000: loading an open kiosk must not charge for it again.
    EXPECT_EQ(UserInfo::Instance()->ulGold(), 10'000'000 - 5000);
}

TEST_F(KiosksSceneTest, UnreadableKioskRecordsFallBackAloneWithALogLine) {
    // One good record among three faulty ones: text that is not JSON, fields of the wrong type or
    // out of range, and an array where an object belongs. The good one has to load untouched.
    store.SetString("Quorvandell_Kiosk_1", R"({"bOpen":true,"nCurrTier":2})");
    store.SetString("Quorvandell_Kiosk_2", "{not json");
    store.SetString("Quorvandell_Kiosk_3", R"({"bOpen":"yes","nCurrTier":9})");
    store.SetString("Quorvandell_NPCs_1_NPCs", "[1,2]");
    // Kept to show that faulty kiosk records leave the player's own record as it was.
    std::string player = *store.GetString("Quorvandell_UserData");
    // Drops the lines of the first start, so that just those of the restart are counted.
    logLines.clear();
    Restart();
    EXPECT_TRUE(kiosk(1)->bOpen());
    EXPECT_EQ(kiosk(1)->nCurrTier(), 2);
    EXPECT_FALSE(kiosk(2)->bOpen());
    EXPECT_FALSE(kiosk(3)->bOpen());
    EXPECT_EQ(kiosk(3)->nCurrTier(), 0) << "a tier outside 0..3 takes its new-record value";
    EXPECT_EQ(game->nKioskCnt, 1);
    int lines = 0;
    for (const auto& line : logLines) {
        if (line.find("Quorvandell_Kiosk_2") != std::string::npos) ++lines;
        if (line.find("Quorvandell_Kiosk_3") != std::string::npos) ++lines;
        if (line.find("Quorvandell_NPCs_1_NPCs") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 3) << "one line per faulty record";
    EXPECT_EQ(*store.GetString("Quorvandell_Kiosk_1"), R"({"bOpen":true,"nCurrTier":2})");
    EXPECT_EQ(*store.GetString("Quorvandell_UserData"), player);
}

TEST_F(KiosksSceneTest, TheEntrancePageShowsTheTicketAndOpensTrophiesAndLands) {
    Node* page = Find("Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Find("Ticket/Price")->text()->text(), TextLocalization::GetFormatText(UserInfo::Instance()->GetTicketPrice(), 2));
    // A new save holds five passes; this one has spent them all.
    EventMng::Instance->CSaveData.nFreePass = 0;
    // The label is checked after a frame has run, since the count was changed directly in the save
    // data.
    Frame();
    EXPECT_EQ(page->Find("FreePass/Count")->text()->text(), "0 / 5");
    Tap("Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance/FreePass");
    EXPECT_EQ(page->Find("FreePass/Count")->text()->text(), "0 / 5") << "no pass, nothing happens";
    Tap("Main/Canvas/MenuArea/InfoCenter/Pages/PageEntrance/BtnTrophy");
    ASSERT_EQ(PopupManager::Instance->CStoragePopup.size(), 1u);
    EXPECT_EQ(PopupManager::Instance->CStoragePopup.back()->node()->name, "PopupTrophy");
    // While a popup is open the map does not move.
    float before = ContentX();
    // The trophy popup from above is still open, so this swipe, which would otherwise turn the
    // page, has to be ignored.
    Swipe(600, 200);
    Step(1.0f);
    EXPECT_FLOAT_EQ(ContentX(), before);
}

TEST_F(KiosksSceneTest, CloudsFillTheSkyAndAreReplacedWhenTheyLeave) {
    Node* sky = map()->tfCloud;
    ASSERT_NE(sky, nullptr);
    // The number to be kept: a cloud that leaves is replaced, so the count must be the same
    // afterwards.
    int count = sky->childCount();
    ASSERT_GT(count, 4);
    for (const auto& c : sky->children()) {
        EXPECT_LT(c->anchoredPosition.x, CloudMng::kSkyEnd);
        // A cloud is put together from child parts, and one with no active part would be
        // invisible.
        int parts = 0;
        for (const auto& p : c->children()) parts += p->activeSelf() ? 1 : 0;
        EXPECT_GE(parts, 1);
    }
    // Puts one cloud far out on the left, so that it leaves within the next half second.
    sky->GetChild(0)->anchoredPosition.x = -999.9f;
    Step(0.5f);
    int live = 0;
    float newest = 0;
    for (const auto& c : sky->children())
        if (!c->destroyed()) {
            // A destroyed cloud can still be among the children, so only the live ones are
            // counted. The newcomer is recognized by being the farthest to the right.
            ++live;
            newest = std::max(newest, c->anchoredPosition.x);
        }
    EXPECT_EQ(live, count);
    EXPECT_GE(newest, 7100.0f) << "the replacement comes in at the right end";
}

// The same street on screens of other shapes: a phone, a 3:4 tablet in two sizes and a 10:16 one.
class KiosksScreenTest : public KiosksSceneTest, public ::testing::WithParamInterface<Vec2> {
protected:
    Vec2 WindowPixels() const override { return GetParam(); }
    // The width in the engine's own screen units, which are also the units of the pointer
    // positions, and not the window's pixels.
    float ScreenW() const { return Engine::Get().screenSize().x; }
    // A missing node is reported and replaced by an empty rectangle, so the remaining pages are
    // still checked.
    float CentreX(const std::string& path) {
        Node* n = Find(path);
        EXPECT_NE(n, nullptr) << path;
        Rect r = n ? n->WorldRect() : Rect{};
        return r.x + r.w / 2;
    }
};

TEST_P(KiosksScreenTest, EveryPageStandsInTheMiddleOfTheScreenAndTheStreetEndsOffIt) {
    UserInfo::Instance()->ulGold(BigInt(10'000'000));
    OpenFirstKiosk();
    Step(0.5f);
    ASSERT_EQ(map()->nMaxPage, 5);
    // What stands in the middle of each page: the info center, the first kiosk, the next kiosk's lot,
    // the storage yard and the dungeon.
    const char* middles[] = {"Entrance/InfoCenter", "Kiosks/Kiosk1", "Kiosks/EmptyLot", "ETC/StorageYard", "ETC/Dungeon"};
    // The names are indexed by page, so the check for exactly five pages above also keeps this
    // loop inside the array.
    for (int page = 0; page < map()->nMaxPage; ++page) {
        map()->MovedKiosk(page);
        Step(1.5f);
        // The middle is taken from the actual width: on a screen 720 wide, each page's building
        // must be centred on 360, give or take 1.
        EXPECT_NEAR(CentreX(std::string("Main/Canvas/Map/Content/") + middles[page]), ScreenW() / 2, 1) << "page " << page;
    }
    // The arrows stand at the screen's edges, and a swipe anywhere across the street moves the map.
    EXPECT_LT(CentreX("Main/Canvas/Map/Arrows/Prev"), 100);
    map()->MovedKiosk(0);
    Step(1.5f);
    // Next is hidden on the last page, so it is measured from the first one; Prev was measured
    // while the map was at the far end.
    EXPECT_GT(CentreX("Main/Canvas/Map/Arrows/Next"), ScreenW() - 100);
    Swipe(ScreenW() - 10, ScreenW() - 460, 60);
    EXPECT_EQ(Settle(), 1) << "a swipe from the right edge";
    // A finger held past the last page pulls the map as far as that page and no farther.
    map()->MovedKiosk(map()->nMaxPage - 2);
    Step(1.5f);
    Input& in = Engine::Get().input();
    in.InjectPointer(Input::Phase::Began, {ScreenW() - 20, 900});
    Frame();
    // 60 moves of 15 units pull 900 units to the left from the page before the last, and the
    // finger may end beyond the screen's edge.
    for (int i = 1; i <= 60; ++i) {
        in.InjectPointer(Input::Phase::Moved, {ScreenW() - 20 - 15.0f * static_cast<float>(i), 900});
        Frame();
    }
    // Checked before the finger is lifted, so the limit has to hold during the drag and not only
    // after the map settles.
    EXPECT_NEAR(ContentX(), map()->v2PagePos.back().x, 1) << "held at the last page";
    in.InjectPointer(Input::Phase::Ended, {ScreenW() - 920, 900});
    Frame();
    EXPECT_EQ(Settle(), map()->nMaxPage - 1);

    // Heroes come onto the street and leave it at the screen's left edge, as on a phone.
    map()->MovedKiosk(0);
    Step(1.5f);
    HeroMng* heroes = game->CHeroMng;
    Hero* hero = heroes->SpawnHero();
    ASSERT_NE(hero, nullptr);
    // Heroes keep their position in layout units, so it is converted before being compared with
    // the screen's left edge.
    EXPECT_NEAR(heroes->LayoutToScreen(hero->v3AnchoredPos()).x, 0, 1) << "a new hero";
    hero->DungeonExit(BigInt(0));
    // Waits at most 240 frames for the hero to be out and walking; the bound turns a hero that
    // never comes out into a failed check instead of an endless loop.
    for (int i = 0; i < 240 && !(hero->visitDungeon && hero->eState == Hero::State::WALK && hero->node()->activeSelf()); ++i) Frame();
    ASSERT_TRUE(hero->visitDungeon && hero->eState == Hero::State::WALK) << "out of the dungeon and on the way home";
    // Moved to 60 units from the left edge to shorten the walk; the height is kept.
    hero->v3AnchoredPos({heroes->ScreenToLayout({60, 0}).x, hero->v3AnchoredPos().y});
    // Compares pointers without reading the hero, so it can be called after the hero has been
    // removed. The loop below relies on this and asks before each access.
    auto onStreet = [&] { return std::find(heroes->heroes().begin(), heroes->heroes().end(), hero) != heroes->heroes().end(); };
    float lastX = 60;
    for (int i = 0; i < 600 && onStreet(); ++i) {
        // Read before the frame runs, because the hero may be gone after it. The last value can
        // therefore be a step short of the exit at -100, which the tolerance of 5 allows for.
        lastX = heroes->LayoutToScreen(hero->v3AnchoredPos()).x;
        Frame();
    }
    EXPECT_FALSE(onStreet()) << "gone home";
    EXPECT_NEAR(lastX, -100, 5) << "a hero leaves the street a hundred units past the screen's left edge";
}

INSTANTIATE_TEST_SUITE_P(Screens, KiosksScreenTest,
                         ::testing::Values(Vec2{720, 1280}, Vec2{960, 1280}, Vec2{768, 1024}, Vec2{800, 1280}));
