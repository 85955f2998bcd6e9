// Expedition cards in the running market: gathering, formation, event rolls, gold and its exit
// multipliers, the cards' slots, feeding by drag, the feed question and the gem store's offers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/Economy.h"
#include "heroes/DungeonMng.h"
#include "host/Host.h"
#include "host/ScriptRunner.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/ListItemDungeon.h"
#include "heroes/UIIconFeed.h"
#include "market/MapScroll.h"
#include "platform/Random.h"
#include "platform/scene/Describe.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "platform/tween/Tween.h"
#include "popups/PopupManager.h"
#include "popups/PopupStore.h"
#include "support/SceneFixture.h"

namespace qv::test {
namespace {

using State = ListItemDungeon::State;

class DungeonScene : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ASSERT_NE(game->CDungeonMng, nullptr);
        ASSERT_NE(game->CHeroMng, nullptr);
        dungeon = game->CDungeonMng;
        // Open popups of the start (daily reward) would hold the page's touches.
        while (game->CPopupMng->ActiveSelf()) {
            game->CPopupMng->ClosePopup();
            Step(0.5f);
        }
        HoldArrivals();
    }
    /// No hero arrives on its own: the test decides who enters.
    void HoldArrivals() {
        game->CHeroMng->fSpawnTime = 1e9f;
        game->CHeroMng->isImprecation = {false, false};
        game->CHeroMng->fImprecationTime = 1e9f;
    }
    Hero* Admit(int lv, AttackType type = AttackType::Melee) {
        Hero* hero = game->CHeroMng->SpawnHero();
        HoldArrivals();  // a spawn rolls the next arrival
        EXPECT_NE(hero, nullptr);
        hero->nLv = lv;
        hero->eAtkType = type;
        if (type == AttackType::Melee) hero->nWeaponID[0] = 1;
        hero->DungeonAdmission();
        return hero;
    }
    ListItemDungeon* Card(std::size_t i) { return i < dungeon->aListItemDungeons.size() ? dungeon->aListItemDungeons[i] : nullptr; }
    /// Steps until `card` is in `state` (at most `seconds`).
    bool StepUntil(ListItemDungeon* card, State state, float seconds = 120) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            if (card->eState == state) return true;
            Frame();
        }
        return card->eState == state;
    }
    std::string FrontPopup() const {
        const auto& stack = game->CPopupMng->CStoragePopup;
        return stack.empty() ? "" : stack.back()->node()->name;
    }
    DungeonMng* dungeon = nullptr;
};

TEST_F(DungeonScene, CardsFillFourAtATimeAndTakeTheirSlotsTwoToARow) {
    for (int i = 0; i < 9; ++i) Admit(1);
    ASSERT_EQ(dungeon->aListItemDungeons.size(), 3u);
    const Vec2 slots[3] = {{-170, -85}, {170, -85}, {-170, -245}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Card(i)->node()->anchoredPosition.x, slots[i].x) << i;
        EXPECT_FLOAT_EQ(Card(i)->node()->anchoredPosition.y, slots[i].y) << i;
    }
    EXPECT_EQ(Card(0)->nMemberCnt, 4);
    EXPECT_EQ(Card(2)->nMemberCnt, 1);
    EXPECT_EQ(dungeon->listItemDungeon, Card(2));
    // Two rows of 160 are still shorter than the list's viewport.
    EXPECT_FLOAT_EQ(dungeon->rtfList->size().y, 450);
    for (int i = 0; i < 8; ++i) Admit(1);
    EXPECT_FLOAT_EQ(dungeon->rtfList->size().y, 160 * 3);
}

TEST_F(DungeonScene, ARemovedCardLetsTheLaterCardsSlideUp) {
    for (int i = 0; i < 9; ++i) Admit(1);
    ListItemDungeon* second = Card(1);
    ListItemDungeon* third = Card(2);
    dungeon->DestroyDungeon(Card(0));
    Step(0.3f);
    ASSERT_EQ(dungeon->aListItemDungeons.size(), 2u);
    EXPECT_EQ(Card(0), second);
    EXPECT_FLOAT_EQ(second->node()->anchoredPosition.x, -170);
    EXPECT_FLOAT_EQ(third->node()->anchoredPosition.x, 170);
    EXPECT_FLOAT_EQ(third->node()->anchoredPosition.y, -85);
    // The gathering card is still the one that takes the next hero.
    Admit(1);
    EXPECT_EQ(third->nMemberCnt, 2);
}

// Two cards leaving close together: the one ahead is removed while the one behind is still shrinking, and
// a card starts shrinking while it slides up. Each must finish, let its heroes out with its gold and end
// in its slot, at a 60 fps frame and at the longest frame a run takes.
struct CloseExitCase {
    const char* name;
    float step;
    float behindLater;  // seconds the card behind starts shrinking after the one ahead
    bool slidesFirst;   // the card behind starts shrinking only once it slides up
};

TEST_F(DungeonScene, CardsLeavingWithinHalfASecondOfEachOtherAllLetTheirHeroesOut) {
    const std::vector<CloseExitCase> cases = {
        {"60 fps, same frame", 1.0f / 60, 0.0f, false},
        {"60 fps, 0.2 s apart", 1.0f / 60, 0.2f, false},
        {"60 fps, shrinking while it slides", 1.0f / 60, 0.55f, true},
        {"quarter-second frames, 0.2 s apart", 0.25f, 0.2f, false},
        {"quarter-second frames, 0.45 s apart", 0.25f, 0.45f, false},
        {"quarter-second frames, shrinking while it slides", 0.25f, 0.55f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Hero*> heroes;
        for (int i = 0; i < 12; ++i) heroes.push_back(Admit(2));
        ASSERT_EQ(dungeon->aListItemDungeons.size(), 3u);
        ListItemDungeon* ahead = Card(0);
        ListItemDungeon* behind = Card(1);
        ListItemDungeon* last = Card(2);
        for (ListItemDungeon* card : {ahead, behind, last}) ASSERT_TRUE(StepUntil(card, State::Walk, 3));
        for (ListItemDungeon* card : {ahead, behind}) {
            card->ulGold = 100;
            card->SetExit();
        }
        ahead->fTime = 0;
        behind->fTime = c.behindLater;
        const BigInt gold = behind->ExitGold(game->nKioskCnt);
        bool slid = false;
        for (float t = 0; t < 2.0f && !dungeon->aListItemDungeons.empty() && dungeon->aListItemDungeons[0] != last;
             t += c.step) {
            Engine::Get().Frame(c.step);
            store.EndFrame();
            // The card behind reaches the first slot while it shrinks.
            if (Card(0) == behind && behind->node()->anchoredPosition == dungeon->GetDungeonPos(0)) slid = true;
        }
        ASSERT_EQ(dungeon->aListItemDungeons.size(), 1u) << "both finished cards are gone";
        EXPECT_EQ(Card(0), last);
        if (c.slidesFirst) {
            EXPECT_TRUE(slid) << "the shrinking card took its new slot";
        }
        for (std::size_t i = 0; i < 8; ++i) EXPECT_TRUE(heroes[i]->visitDungeon) << "out of the dungeon: " << i;
        for (std::size_t i = 4; i < 8; ++i)
            EXPECT_EQ(heroes[i]->lGold, heroes[i]->eType == Hero::Type::Big ? gold * 10 : gold) << i;
        // The last card slides up two slots and keeps its own walk.
        Step(0.3f);
        EXPECT_EQ(last->node()->anchoredPosition, dungeon->GetDungeonPos(0));
        EXPECT_EQ(last->node()->localScale, Vec2(1, 1));
        dungeon->DestroyDungeon(last);
        Step(0.3f);
    }
}

TEST_F(DungeonScene, TheDumpTellsWhichCardsAFingerCanReachAndHowLongEachHasBeenInItsState) {
    game->CMapScroll->MoveDungeon();
    Step(1.0f);
    for (int i = 0; i < 25; ++i) Admit(1);
    Frame();
    Json out = Json::object();
    game->Describe(out);
    const Json& cards = out["cards"];
    ASSERT_EQ(cards.size(), 7u);
    // The list shows two rows and the top of the third: a drop aims at what is in sight of a card.
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(cards[i]["visible"].get<bool>()) << i;
    EXPECT_FALSE(cards[6]["visible"].get<bool>());
    EXPECT_FLOAT_EQ(cards[1]["x"].get<float>(), Card(1)->node()->WorldPosition().x);
    EXPECT_FLOAT_EQ(cards[1]["y"].get<float>(), Card(1)->node()->WorldPosition().y);
    EXPECT_GT(cards[4]["y"].get<float>(), Card(4)->node()->WorldPosition().y) << "the top of the card is in sight";
    EXPECT_GT(cards[6]["stateTime"].get<float>(), 0.0f);
    for (const Json& feed : out["feeds"]) EXPECT_TRUE(feed.contains("x") && feed.contains("y"));
    ASSERT_TRUE(StepUntil(Card(0), State::Walk, 3));
    Step(1.0f);
    Json card = Json::object();
    Card(0)->Describe(card);
    EXPECT_NEAR(card["stateTime"].get<float>(), 1.0f, 1.5f / 60);
    // Once the page is away, nothing of it is in sight.
    game->CMapScroll->MovedKiosk(0);
    Step(1.0f);
    Rect r;
    EXPECT_FALSE(ReachableRect(dungeon->btnFeed[0], r));
    Card(0)->Describe(card);
    EXPECT_FALSE(card["visible"].get<bool>());
}

// A scripted drag plays as a finger: it drops the feed on the card where the card is when the pointer lets
// go, though the card slides up the list while the pointer moves, and it takes a finger's time at any step.
TEST_F(DungeonScene, AScriptedDragDropsOnTheCardWhereItIsWhenThePointerLetsGo) {
    game->CMapScroll->MoveDungeon();
    Step(1.0f);
    for (float step : {1.0f / 60, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        UserInfo::Instance()->nFeedCnt() = {1, 1, 1, 1};
        for (int i = 0; i < 8; ++i) Admit(1);
        ListItemDungeon* ahead = Card(dungeon->aListItemDungeons.size() - 2);
        ListItemDungeon* card = Card(dungeon->aListItemDungeons.size() - 1);
        ASSERT_TRUE(StepUntil(card, State::Walk, 3));
        ASSERT_NE(card->eFeedType, FeedType::None);
        Node* feed = dungeon->btnFeed[static_cast<std::size_t>(card->eFeedType) - 1];

        HostOptions options;
        options.headless = true;
        options.step = step;
        Host host(options);
        ScriptRunner script;
        std::string error;
        ASSERT_TRUE(script.LoadText("drag " + feed->Path() + " " + card->node()->Path(), "t", error)) << error;
        Engine::Get().onNodeFreed = [&script](Node* freed) { script.ForgetNode(freed); };
        int frames = 0;
        for (; script.BeforeFrame(host) == ScriptRunner::Result::Continue && frames < 20; ++frames) {
            // The card ahead leaves as the finger sets off: the card slides up a slot under it.
            if (frames == 1) dungeon->DestroyDungeon(ahead);
            Engine::Get().Frame(step);
            store.EndFrame();
        }
        Engine::Get().onNodeFreed = nullptr;
        EXPECT_EQ(card->eState, State::Feed) << "the feed landed on the card";
        // The press, the moves of 8/60 s (at least one) and the release, each in a frame of its own.
        EXPECT_EQ(frames, step < 0.1f ? 10 : 3);
        dungeon->DestroyDungeon(card);
        Step(0.3f);
    }
}

TEST_F(DungeonScene, AScriptedDragOntoACardOutOfTheListsSightIsRefused) {
    game->CMapScroll->MoveDungeon();
    Step(1.0f);
    for (int i = 0; i < 25; ++i) Admit(1);
    Frame();
    HostOptions options;
    options.headless = true;
    Host host(options);
    ScriptRunner script;
    std::string error;
    const std::string path = Card(6)->node()->Path();
    ASSERT_TRUE(script.LoadText("drag " + dungeon->btnFeed[0]->Path() + " " + path, "t", error)) << error;
    EXPECT_EQ(script.BeforeFrame(host), ScriptRunner::Result::Failed);
    EXPECT_EQ(script.error(), "t:1: no visible node at '" + path + "'");
}

struct FormationCase {
    const char* name;
    std::vector<AttackType> joined;
    std::vector<int> order;  // joining index of the hero in each slot after setting off
    std::vector<AttackType> types;
};

TEST_F(DungeonScene, FormationPutsFightersInFrontAndFillsAThinFrontWithAllRounders) {
    const std::vector<FormationCase> cases = {
        {"no weapons", {AttackType::None, AttackType::None, AttackType::None, AttackType::None}, {0, 1, 2, 3},
         {AttackType::None, AttackType::None, AttackType::None, AttackType::None}},
        {"four archers", {AttackType::Standoff, AttackType::Standoff, AttackType::Standoff, AttackType::Standoff}, {0, 1, 2, 3},
         {AttackType::Standoff, AttackType::Standoff, AttackType::Standoff, AttackType::Standoff}},
        {"one melee, two all-rounders", {AttackType::All, AttackType::Standoff, AttackType::Melee, AttackType::All}, {2, 0, 1, 3},
         {AttackType::Melee, AttackType::Melee, AttackType::Standoff, AttackType::Standoff}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Hero*> heroes;
        for (AttackType t : c.joined) {
            Hero* h = Admit(1, t);
            // All-rounders hold a sword, so a front place makes them melee fighters.
            if (t == AttackType::All) h->nWeaponID[0] = 1;
            heroes.push_back(h);
        }
        ListItemDungeon* card = dungeon->listItemDungeon;
        ASSERT_TRUE(StepUntil(card, State::Walk, 3));
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(card->aCHero[k], heroes[static_cast<std::size_t>(c.order[k])]) << "slot " << k;
            EXPECT_EQ(card->aCHero[k]->eAtkType, c.types[k]) << "slot " << k;
        }
    }
}

TEST_F(DungeonScene, WalkRollsFollowTheirTablesAndTheRestComesOnceBelowTwenty) {
    for (int i = 0; i < 4; ++i) Admit(1);
    ListItemDungeon* card = dungeon->listItemDungeon;
    ASSERT_TRUE(StepUntil(card, State::Walk, 3));
    card->isWait = false;
    auto roll = [&](float stamina, bool restRolled) {
        std::map<State, int> seen;
        for (int i = 0; i < 4000; ++i) {
            card->eState = State::Walk;
            card->fTime = 0;
            card->fMortality = stamina;
            card->bBreakTime = restRolled;
            card->Update(0.001f);
            // Each roll starts from the same stamina: the event's gauge change is dropped.
            KillTweens(card->imgGauge->node());
            ++seen[card->eState];
            EXPECT_EQ(card->bBreakTime, restRolled || stamina < 20);
        }
        return seen;
    };
    auto share = [](std::map<State, int>& seen, State s) { return seen[s] / 4000.0; };
    auto low = roll(15, false);
    EXPECT_NEAR(share(low, State::MeetMonster), 0.60, 0.03);
    EXPECT_NEAR(share(low, State::FindTreasure), 0.10, 0.02);
    EXPECT_NEAR(share(low, State::SetTrap), 0.10, 0.02);
    EXPECT_NEAR(share(low, State::BreakTime), 0.20, 0.02);
    for (auto seen : {roll(15, true), roll(25, false)}) {
        EXPECT_NEAR(share(seen, State::MeetMonster), 0.70, 0.03);
        EXPECT_NEAR(share(seen, State::FindTreasure), 0.15, 0.02);
        EXPECT_NEAR(share(seen, State::SetTrap), 0.15, 0.02);
        EXPECT_EQ(seen[State::BreakTime], 0);
    }
}

TEST_F(DungeonScene, AFightTurnsTheStaminaItUsesTimesTheLevelIntoGold) {
    for (int i = 0; i < 4; ++i) Admit(10);
    ListItemDungeon* card = dungeon->listItemDungeon;
    ASSERT_TRUE(StepUntil(card, State::Walk, 3));
    card->fMortality = 8;
    card->ulGold = 0;
    card->MeetMonster();
    card->Fight();
    // The fight lasts 5 to 10 s but can spend no more than the 8 stamina left.
    float used = std::min(8.0f, card->fTime);
    EXPECT_EQ(card->ulGold, BigInt(static_cast<std::int64_t>(used * 40)));
    for (int f = 0; f < 11 * 60 && card->eState == State::Fight; ++f) Frame();
    EXPECT_NE(card->eState, State::Fight);
    EXPECT_NEAR(card->fMortality, 8 - used, 1e-4);
    EXPECT_EQ(card->eState, used >= 8 ? State::Exit : State::Walk);
}

struct ExitCase {
    int kiosks;
    bool fed;
};

TEST_F(DungeonScene, EveryHeroLeavesWithTheWholeGoldTimesFourPerKioskAndTwiceIfFed) {
    for (ExitCase c : {ExitCase{1, false}, ExitCase{2, false}, ExitCase{3, false}, ExitCase{1, true}}) {
        SCOPED_TRACE(testing::Message() << c.kiosks << " kiosks, fed " << c.fed);
        game->nKioskCnt = c.kiosks;
        std::vector<Hero*> heroes;
        for (int i = 0; i < 4; ++i) heroes.push_back(Admit(3 + i));
        ListItemDungeon* card = dungeon->listItemDungeon;
        EXPECT_EQ(card->nTotalLv, 3 + 4 + 5 + 6);
        ASSERT_TRUE(StepUntil(card, State::Walk, 3));
        if (c.fed) { ASSERT_TRUE(card->Feed(card->eFeedType)); }
        BigInt before = card->ulGold;
        ASSERT_TRUE(StepUntil(card, State::Exit, 300));
        EXPECT_GT(card->ulGold, before) << "its events add gold";
        EXPECT_EQ(card->bFeed, c.fed);
        BigInt expected = card->ulGold * (c.fed ? 2 : 1);
        for (int k = 0; k < c.kiosks; ++k) expected *= 4;
        UserInfo* user = UserInfo::Instance();
        expected *= BigInt(user->GetProfitRateDueToLands());
        expected += user->GetProfitRateDueToFamePoint(expected);
        // 2 s of cheering, then the card shrinks for 0.5 s and lets its heroes out.
        Step(3.0f);
        ASSERT_TRUE(dungeon->aListItemDungeons.empty());
        for (Hero* h : heroes) {
            EXPECT_TRUE(h->visitDungeon);
            // One hero in a hundred comes out rich, carrying ten times as much.
            EXPECT_EQ(h->lGold, h->eType == Hero::Type::Big ? expected * 10 : expected) << h->nId;
        }
    }
}

TEST_F(DungeonScene, DraggingTheRequestedFeedOntoTheCardFeedsItAndAWrongOneSpendsNothing) {
    game->CMapScroll->MoveDungeon();
    Frame();
    ASSERT_TRUE(dungeon->isActive);
    UserInfo* user = UserInfo::Instance();
    user->nFeedCnt() = {1, 1, 1, 1};
    std::vector<Hero*> heroes;
    for (int i = 0; i < 4; ++i) heroes.push_back(Admit(9 + i));  // total level 42
    ListItemDungeon* card = dungeon->listItemDungeon;
    ASSERT_TRUE(StepUntil(card, State::Walk, 3));
    FeedType asked = card->eFeedType;
    ASSERT_NE(asked, FeedType::None);
    auto k = static_cast<std::size_t>(asked) - 1;
    FeedType wrong = static_cast<FeedType>(static_cast<int>(asked) % 4 + 1);

    Drag(dungeon->btnFeed[static_cast<std::size_t>(wrong) - 1], card->node());
    EXPECT_EQ(card->eState, State::Walk);
    EXPECT_EQ(user->nFeedCnt()[static_cast<std::size_t>(wrong) - 1], 1);
    EXPECT_FALSE(dungeon->CUIIconFeed->shown());

    std::uint64_t honor = user->ulHonorPoint();
    Drag(dungeon->btnFeed[k], card->node());
    EXPECT_EQ(card->eState, State::Feed);
    EXPECT_EQ(user->nFeedCnt()[k], 0);
    EXPECT_EQ(user->ulHonorPoint(), honor + economy::HonorGain(4 + 5, user->nCurrAreaIdx()));
    EXPECT_EQ(card->txtLv->text(), "84");
    EXPECT_EQ(card->nTotalLv, 42);
    Step(1.2f);
    EXPECT_TRUE(card->bFeed);
    EXPECT_EQ(card->eFeedType, FeedType::None);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(heroes[i]->nLv, 2 * (9 + static_cast<int>(i)));
        EXPECT_FLOAT_EQ(heroes[i]->reviewPoint, 5);
    }
    // Once fed, the card asks no more.
    ASSERT_TRUE(StepUntil(card, State::Walk, 12));
    EXPECT_EQ(card->eFeedType, FeedType::None);

    Json out, controls = Json::object();
    game->Describe(out);
    ASSERT_EQ(out["cards"].size(), 1u);
    EXPECT_EQ(out["cards"][0]["state"], "Walk");
    EXPECT_EQ(Find(out["cards"][0]["path"].get<std::string>()), card->node());
    EXPECT_EQ(out["feeds"][k]["count"], 0);
    EXPECT_EQ(out["controls"]["store"], dungeon->btnStore->Path());
}

TEST_F(DungeonScene, AFeedDragGoesOnWhileTheMapSettlesOnTheDungeonPageAgainAndEndsWhenThePageGoes) {
    game->CMapScroll->MoveDungeon();
    Step(1.0f);
    UserInfo* user = UserInfo::Instance();
    user->nFeedCnt() = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) Admit(1);
    ListItemDungeon* card = dungeon->listItemDungeon;
    ASSERT_TRUE(StepUntil(card, State::Walk, 3));
    auto k = static_cast<std::size_t>(card->eFeedType) - 1;
    Rect from = dungeon->btnFeed[k]->WorldRect(), to = card->node()->WorldRect();
    Vec2 p{from.x + from.w / 2, from.y + from.h / 2}, q{to.x + to.w / 2, to.y + to.h / 2};
    Input& in = Engine::Get().input();
    for (bool pageGoes : {false, true}) {
        SCOPED_TRACE(pageGoes ? "the page goes" : "the map settles on the dungeon page");
        in.InjectPointer(Input::Phase::Began, p);
        Frame();
        ASSERT_TRUE(dungeon->CUIIconFeed->shown());
        in.InjectPointer(Input::Phase::Moved, (p + q) * 0.5f);
        Frame();
        // A swipe of the street that ends where it began: every page is hidden and this one shown again.
        game->ChangeKiosksMenu(pageGoes ? 0 : game->CMapScroll->nMaxPage - 1);
        Frame();
        EXPECT_EQ(dungeon->CUIIconFeed->shown(), !pageGoes);
        in.InjectPointer(Input::Phase::Moved, q);
        Frame();
        in.InjectPointer(Input::Phase::Ended, q);
        Frame();
        EXPECT_EQ(card->eState, pageGoes ? State::Walk : State::Feed);
        EXPECT_FALSE(dungeon->CUIIconFeed->shown());
        if (!pageGoes) {
            // The next request: a new walk of a card not yet fed.
            ASSERT_TRUE(StepUntil(card, State::Walk, 12));
            card->bFeed = false;
            card->ActWalk(false);
            user->nFeedCnt() = {1, 1, 1, 1};
            k = static_cast<std::size_t>(card->eFeedType) - 1;
            from = dungeon->btnFeed[k]->WorldRect();
            p = {from.x + from.w / 2, from.y + from.h / 2};
            game->ChangeKiosksMenu(game->CMapScroll->nMaxPage - 1);
            Frame();
        }
    }
}

TEST_F(DungeonScene, TouchingAnEmptyFeedAsksToOpenTheStoreOnItsFeedPage) {
    game->CMapScroll->MoveDungeon();
    Frame();
    UserInfo::Instance()->nFeedCnt() = {0, 3, 0, 0};
    Tap(dungeon->btnFeed[1]->Path());
    EXPECT_TRUE(game->CPopupMng->CStoragePopup.empty()) << "a feed in stock starts a drag, not a question";
    Tap(dungeon->btnFeed[0]->Path());
    ASSERT_EQ(FrontPopup(), "PopupMsgBox");
    Step(0.5f);
    Tap("Popup/Canvas/PopupMsgBox/Window/YesNoBtn/Yes");
    Step(0.5f);
    ASSERT_NE(game->CPopupMng->popupStore, nullptr);
    EXPECT_EQ(game->CPopupMng->popupStore->nPageIdx, 1);
}

TEST_F(DungeonScene, FeedCountsShowTheStockAndCapAtNineHundredNinetyNinePlus) {
    UserInfo* user = UserInfo::Instance();
    user->SetFeedCnt(4, 999, 0);
    EXPECT_EQ(dungeon->txtFeedCnt[0]->text(), "999");
    user->SetFeedCnt(0, 1, 0);
    EXPECT_EQ(dungeon->txtFeedCnt[0]->text(), "999+");
    EXPECT_EQ(dungeon->txtFeedCnt[3]->text(), "999");
}

struct OfferCase {
    std::string button;
    std::uint64_t price;
    std::array<int, 4> feeds;
    int tickets;
};

TEST_F(DungeonScene, EachStoreOfferSellsForExactlyItsPriceAndNotOneGemLess) {
    const std::vector<OfferCase> offers = {
        {"1/Feed0", 10, {10, 0, 0, 0}, 0},  {"1/Feed1", 10, {0, 10, 0, 0}, 0},
        {"1/Feed2", 10, {0, 0, 10, 0}, 0},  {"1/Feed3", 10, {0, 0, 0, 10}, 0},
        {"1/Feed4", 40, {20, 20, 20, 20}, 0}, {"1/Feed5", 80, {100, 100, 100, 100}, 0},
        {"2/Costume", 50, {0, 0, 0, 0}, 10},
    };
    UserInfo* user = UserInfo::Instance();
    PopupManager* popups = game->CPopupMng;
    for (const auto& o : offers) {
        SCOPED_TRACE(o.button);
        int page = o.button[0] - '0';
        for (bool enough : {false, true}) {
            user->nFeedCnt() = {0, 0, 0, 0};
            user->nCostumeTicket(0);
            user->ulGem(enough ? o.price : o.price - 1);
            popups->OpenStore(page, {});
            Step(0.5f);
            Tap("Popup/Canvas/PopupStore/Window/Panels/" + o.button);
            Step(0.5f);
            ASSERT_EQ(FrontPopup(), "PopupMsgBox");
            EXPECT_EQ(popups->CStoragePopup.size(), 2u) << "the box opens over the store";
            EXPECT_EQ(popups->popupStore->nPageIdx, page);
            auto feeds = enough ? o.feeds : std::array<int, 4>{0, 0, 0, 0};
            EXPECT_EQ(user->nFeedCnt(), feeds);
            EXPECT_EQ(user->nCostumeTicket(), enough ? o.tickets : 0);
            EXPECT_EQ(user->ulGem(), enough ? 0u : o.price - 1);
            Tap("Popup/Canvas/PopupMsgBox/Window/OkBtn/Ok");
            Step(0.5f);
            EXPECT_EQ(FrontPopup(), "PopupStore");
            popups->ClosePopup();
            Step(0.6f);
            ASSERT_TRUE(popups->CStoragePopup.empty());
        }
    }
}

}  // namespace
}  // namespace qv::test
