// The tutorial of a new save, played through the real input path: its steps, masks and hand against the
// market they point at, the time it speeds up and stops, taps that must not count, the skip button at
// any step, and a game left mid-tutorial starting over.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/Feeding.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/ListItemDungeon.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "platform/Json.h"
#include "platform/anim/Animator.h"
#include "platform/scene/Node.h"
#include "popups/PopupManager.h"
#include "popups/PopupTestSupport.h"
#include "popups/Tutorial.h"

using namespace qv;

namespace {

class TutorialTest : public test::PopupScene {
protected:
    bool NewPlayer() const override { return true; }

    Tutorial* tuto() const { return Tutorial::Current(); }
    Json Dump() {
        Json d;
        game->Describe(d);
        return d;
    }
    std::string Path(const Json& v) {
        EXPECT_TRUE(v.is_string()) << "no path in the dump: " << v.dump();
        return v.is_string() ? v.get<std::string>() : std::string();
    }
    Rect ScreenRect(const std::string& path) {
        Node* n = Find(path);
        EXPECT_NE(n, nullptr) << path;
        return n ? n->WorldRect() : Rect{};
    }
    /// A press at one point and a release at another, a frame apart.
    void PressRelease(Vec2 down, Vec2 up) {
        Engine::Get().input().InjectPointer(Input::Phase::Began, down);
        Frame();
        Engine::Get().input().InjectPointer(Input::Phase::Ended, up);
        Frame();
    }
    Vec2 Centre(const std::string& path) {
        Rect r = ScreenRect(path);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }

    /// What a new player does at the current step: a tap where it waits for one, the action it asks
    /// for once the market offers it, else a quarter second of play.
    void Move() {
        Json d = Dump();
        const Json& t = d["tutorial"];
        if (t["waitsFor"] == "tap") return Tap(Path(t["controls"]["layer"]));
        const Json& kiosk = d["kiosks"][0];
        const int step = t["step"];
        if (step == 1 && kiosk["controls"].contains("open")) return Tap(Path(kiosk["controls"]["open"]));
        if (step == 6 && !kiosk["inven"][0]["product"].is_null() && kiosk["sale"][0]["product"].is_null())
            return Drag(Path(kiosk["inven"][0]["product"]["path"]), Path(kiosk["sale"][0]["path"]));
        if (step == 11 && !kiosk["sale"][0]["product"].is_null()) return Tap(Path(kiosk["sale"][0]["product"]["path"]));
        if (step == 12 && kiosk["controls"].contains("quick")) return Tap(Path(kiosk["controls"]["quick"]));
        if (step == 13 && !kiosk["inven"][0]["product"].is_null() && !kiosk["inven"][1]["product"].is_null())
            return Drag(Path(kiosk["inven"][0]["product"]["path"]), Path(kiosk["inven"][1]["path"]));
        if (step == 14 && !d["popups"].empty() && d["popups"].back()["buttons"].contains("BtnOk"))
            return Tap(Path(d["popups"].back()["buttons"]["BtnOk"]));
        if (step == 22 && !d["cards"].empty() && !d["cards"][0]["feed"].is_null()) {
            for (const Json& f : d["feeds"])
                if (f["type"] == d["cards"][0]["feed"]) return Drag(Path(f["path"]), Path(d["cards"][0]["path"]));
        }
        Step(0.25f);
    }
    /// Plays on until the tutorial stands at `step` with its message up (or the game waits at a step
    /// that closed it), calling `each` once at every step it arrives at.
    void GoTo(int step, const std::function<void(int)>& each = {}) {
        int last = -1;
        for (int i = 0; i < 4000 && tuto(); ++i) {
            const int now = tuto()->step;
            if (now != last && each) each(now);
            last = now;
            if (now == step && (tuto()->MsgOpen() || Tutorial::IsActionStep(step)) &&
                (Tutorial::IsActionStep(step) || tuto()->WaitsForTap()))
                return;
            ASSERT_LE(now, step) << "went past step " << step;
            Move();
        }
        FAIL() << "step " << step << " never came; the tutorial stands at " << (tuto() ? tuto()->step : -1);
    }
    void Skip() {
        const Vec2 skip = Centre(Path(Dump()["tutorial"]["controls"]["skip"]));
        PressRelease(skip, skip);
    }
    /// The market as the tutorial leaves it: normal time, touches, the top bar and the daily reward.
    void ExpectHandedBack(const std::string& when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(tuto(), nullptr);
        EXPECT_FALSE(GVar::Instance()->isTuto);
        EXPECT_FLOAT_EQ(Engine::Get().timeScale, 1);
        EXPECT_TRUE(Engine::Get().input().uiEnabled());
        EXPECT_TRUE(Find("UI/Canvas/Panel/TopUI")->activeSelf());
        EXPECT_FALSE(UserInfo::Instance()->isTuto());
        EXPECT_EQ(Json::parse(*store.GetString(GVar::UserSaveFile))["isTuto"], false);
        Step(0.5f);
        Json d = Dump();
        EXPECT_EQ(d["tutorial"], false);
        ASSERT_FALSE(d["popups"].empty());
        EXPECT_EQ(d["popups"].back()["name"], "PopupDailyReward");
        EXPECT_EQ(d["popups"].back()["getReward"], true);
        for (const Hero* h : game->CHeroMng->heroes())
            if (h->aniHero) {
                EXPECT_FLOAT_EQ(h->aniHero->speed, 1) << "every hero moves again";
            }
    }
};

TEST_F(TutorialTest, ANewSaveOpensOnTheTutorialAndTheDumpTellsWhatItWaitsFor) {
    ASSERT_NE(tuto(), nullptr);
    EXPECT_TRUE(GVar::Instance()->isTuto);
    EXPECT_FALSE(Find("UI/Canvas/Panel/TopUI")->activeSelf());
    EXPECT_EQ(tuto()->node()->parent(), Find("UI/Canvas/Panel"));
    ASSERT_EQ(tuto()->goMask.size(), 31u);
    for (Node* mask : tuto()->goMask) EXPECT_NE(mask, nullptr);
    // The first message comes after half a second; until then nothing on the screen takes a touch.
    Json d = Dump();
    EXPECT_EQ(d["tutorial"]["step"], 0);
    EXPECT_EQ(d["tutorial"]["waitsFor"], "action");
    EXPECT_FALSE(Engine::Get().input().uiEnabled());
    EXPECT_EQ(d["tutorial"]["controls"], (Json{{"skip", "UI/Canvas/Panel/Tutorial/Skip"}}));
    Step(0.6f);
    d = Dump()["tutorial"];
    EXPECT_EQ(d["waitsFor"], "tap");
    EXPECT_EQ(d["text"], TextLocalization::GetLocalText("Tuto_0"));
    EXPECT_EQ(d["controls"]["layer"], "UI/Canvas/Panel/Tutorial/MsgArea/Msg");
    EXPECT_TRUE(d["mark"].is_null());
    EXPECT_TRUE(tuto()->goMask[0]->activeSelf());
    EXPECT_EQ(Find("UI/Canvas/Panel/Tutorial/Skip")->tag, Tutorial::kSkipTag) << "the skip button carries its tag";
}

TEST_F(TutorialTest, EveryStepInOrderWithItsTimeTheLowMessageAndNoTapCountingWhereAnActionIsDue) {
    // Game time by step, as first seen: three times as fast while the first customer comes, five
    // times while the party gathers and explores, and back to normal for everything else.
    const std::map<int, float> scaleAt{{7, 3}, {8, 1}, {18, 5}, {19, 1}, {25, 5}, {26, 1}, {29, 1}};
    std::vector<int> seen;
    GoTo(30, [&](int step) {
        seen.push_back(step);
        if (auto it = scaleAt.find(step); it != scaleAt.end()) {
            EXPECT_FLOAT_EQ(Engine::Get().timeScale, it->second) << "time at step " << step;
        }
        // Once the heroes come home the message sits low, off the street, to the end.
        Node* msg = tuto()->rtfMsg;
        if (step >= 27) EXPECT_FLOAT_EQ(msg->anchoredPosition.y, -120) << "message at step " << step;
        else EXPECT_NE(msg->anchoredPosition.y, -120) << "message at step " << step;
        // One mask at a time: the step's own, or none while its message is closed.
        Step(0.5f);
        if (tuto()->step == step) {
            int shown = 0;
            for (const Node* mask : tuto()->goMask) shown += mask->activeSelf();
            EXPECT_EQ(shown, tuto()->MsgOpen() ? 1 : 0) << "masks shown at step " << step;
            if (tuto()->MsgOpen()) {
                EXPECT_TRUE(tuto()->goMask[static_cast<std::size_t>(step)]->activeSelf());
            }
        }
        // Where the tutorial waits for an action, a tap on its message changes nothing.
        if (Tutorial::IsActionStep(step) && tuto()->MsgOpen() && tuto()->step == step) {
            Tap(Path(Dump()["tutorial"]["controls"]["layer"]));
            EXPECT_EQ(tuto()->step, step) << "a tap moved action step " << step << " on";
        }
    });
    std::vector<int> all;
    for (int i = 0; i <= 30; ++i) all.push_back(i);
    EXPECT_EQ(seen, all);

    // The farewell stops game time and every hero until the last tap.
    Step(0.5f);
    EXPECT_FLOAT_EQ(Engine::Get().timeScale, 0);
    for (const Hero* h : game->CHeroMng->heroes())
        if (h->aniHero && h->node()->activeSelf()) {
            EXPECT_FLOAT_EQ(h->aniHero->speed, 0);
        }
    Tap(Path(Dump()["tutorial"]["controls"]["layer"]));
    ExpectHandedBack("the last tap");
    EXPECT_GT(UserInfo::Instance()->ulGold(), 0);
    EXPECT_EQ(UserInfo::Instance()->CMyTrophy()[static_cast<std::size_t>(TrophyType::Merge)].ulValue, 1);
}

class TutorialScreenTest : public TutorialTest, public ::testing::WithParamInterface<Vec2> {
protected:
    Vec2 WindowPixels() const override { return GetParam(); }
};

TEST_P(TutorialScreenTest, MasksLeaveTheStepsTargetUncoveredAndTheHandPointsAtIt) {
    // What each step is about, by the dump's paths; the hole of its mask (less the frame's dark ring)
    // must hold it without leaving much more uncovered, and the hand's way must start and end on it.
    auto kiosk = [this](const char* member, int i) { return Path(Dump()["kiosks"][0][member][i]["path"]); };
    // The whole grid or row a slot belongs to, locked slots included.
    auto shelf = [&](const char* member) {
        const std::string slot = kiosk(member, 0);
        return slot.substr(0, slot.rfind('/'));
    };
    auto card = [this] { return Path(Dump()["cards"][0]["path"]); };
    const float ring = 24;
    auto checkHole = [&](int step, std::vector<std::string> targets, float slack = 40) {
        Rect hole = tuto()->goMask[static_cast<std::size_t>(step)]->Find("Hole")->WorldRect();
        hole = {hole.x + ring, hole.y + ring, hole.w - 2 * ring, hole.h - 2 * ring};
        Rect all = ScreenRect(targets[0]);
        for (const std::string& t : targets) {
            Rect r = ScreenRect(t);
            float x0 = std::min(all.x, r.x), y0 = std::min(all.y, r.y);
            all = {x0, y0, std::max(all.x + all.w, r.x + r.w) - x0, std::max(all.y + all.h, r.y + r.h) - y0};
        }
        EXPECT_TRUE(hole.x <= all.x && hole.y <= all.y && hole.x + hole.w >= all.x + all.w && hole.y + hole.h >= all.y + all.h)
            << "step " << step << ": hole " << hole.x << "," << hole.y << " " << hole.w << "x" << hole.h << " target " << all.x
            << "," << all.y << " " << all.w << "x" << all.h;
        EXPECT_TRUE(all.x - hole.x < slack && all.y - hole.y < slack && hole.x + hole.w - all.x - all.w < slack &&
                    hole.y + hole.h - all.y - all.h < slack)
            << "step " << step << ": the hole uncovers much more than its target";
    };
    // A drag's hand starts on what is dragged; a tap's comes up from just below and ends on the button.
    auto checkHand = [&](int step, const std::string& from, const std::string& to) {
        Json mark = Dump()["tutorial"]["mark"];
        ASSERT_FALSE(mark.is_null()) << "step " << step << " shows the hand";
        const Vec2 a{mark["from"]["x"], mark["from"]["y"]}, b{mark["to"]["x"], mark["to"]["y"]};
        Rect start = ScreenRect(from);
        if (from == to) start = {start.x, start.y - 60, start.w, start.h + 60};
        EXPECT_TRUE(start.Contains(a)) << "step " << step << ": the hand starts at " << a.x << "," << a.y;
        EXPECT_TRUE(ScreenRect(to).Contains(b)) << "step " << step << ": the hand ends at " << b.x << "," << b.y;
    };
    // Over the street a hole is centred on what the step shows there, and the held hero of the
    // steal-gold scene swings inside the hole of its steps.
    auto checkCentred = [&](int step, const std::string& target) {
        Rect hole = tuto()->goMask[static_cast<std::size_t>(step)]->Find("Hole")->WorldRect(), r = ScreenRect(target);
        EXPECT_NEAR(hole.x + hole.w / 2, r.x + r.w / 2, 2) << "step " << step << ": the hole over " << target;
    };
    auto checkStreetPoints = [&](int step) {
        Rect hole = tuto()->goMask[static_cast<std::size_t>(step)]->Find("Hole")->WorldRect();
        for (const char* point : {"Street/Hold", "Street/Swing"}) {
            const Vec2 p = game->CHeroMng->LayoutToScreen(tuto()->node()->Find(point)->anchoredPosition);
            EXPECT_TRUE(hole.Contains(p)) << "step " << step << ": " << point << " at " << p.x << "," << p.y;
        }
    };
    GoTo(30, [&](int step) {
        // Let the message come up and the hand start.
        for (int i = 0; i < 40 && tuto()->step == step && !tuto()->MsgOpen(); ++i) Step(0.25f);
        if (tuto()->step != step || !tuto()->MsgOpen()) return;
        Step(0.5f);
        if (tuto()->step != step) return;
        Json d = Dump();
        SCOPED_TRACE("step " + std::to_string(step));
        switch (step) {
            case 0: checkCentred(step, "Main/Canvas/Map/Content/Entrance/InfoCenter"); break;
            case 16: checkCentred(step, "Main/Canvas/Map/Content/Kiosks/Kiosk1"); break;
            case 27: case 28: checkStreetPoints(step); break;
            case 1: {
                const std::string open = Path(d["kiosks"][0]["controls"]["open"]);
                checkHole(step, {open});
                checkHand(step, open, open);
                break;
            }
            case 2: checkHole(step, {kiosk("inven", 0)}); break;
            case 3: case 10: checkHole(step, {shelf("inven")}); break;
            case 4: checkHole(step, {shelf("sale")}); break;
            case 5: checkHole(step, {kiosk("sale", 0), kiosk("sale", 1)}); break;
            case 6:
                checkHole(step, {kiosk("inven", 0), kiosk("sale", 0)});
                checkHand(step, kiosk("inven", 0), kiosk("sale", 0));
                break;
            case 9: checkHole(step, {kiosk("sale", 0)}); break;
            case 11:
                checkHole(step, {kiosk("sale", 0)});
                checkHand(step, kiosk("sale", 0), kiosk("sale", 0));
                break;
            case 12: {
                const std::string quick = Path(d["kiosks"][0]["controls"]["quick"]);
                checkHole(step, {quick});
                checkHand(step, quick, quick);
                break;
            }
            case 13:
                checkHole(step, {kiosk("inven", 0), kiosk("inven", 1)});
                checkHand(step, kiosk("inven", 0), kiosk("inven", 1));
                break;
            case 15: checkHole(step, {kiosk("inven", 1)}); break;
            case 17:
                // However quick the player, the party the first customer starts is in the hole.
                ASSERT_EQ(d["cards"].size(), 1u);
                checkHole(step, {card()});
                break;
            case 19: case 20: case 23: case 24: checkHole(step, {card()}); break;
            case 21: {
                // The party and the bubble of its request over the first hero.
                Node* bubble = game->CDungeonMng->listItemDungeon->CFeeding->node();
                ASSERT_TRUE(bubble->activeInHierarchy());
                checkHole(step, {card(), bubble->Path()});
                break;
            }
            case 22: {
                std::string feed;
                for (const Json& f : d["feeds"])
                    if (f["type"] == d["cards"][0]["feed"]) feed = Path(f["path"]);
                // One hole over the feed buttons (kept to the left) and the card (kept to the centre):
                // tight on a phone, it leaves half the extra width of a wider screen uncovered.
                checkHole(step, {card(), Path(d["feeds"][0]["path"]), Path(d["feeds"][3]["path"])},
                          40 + (Engine::Get().screenSize().x - 720) / 2);
                checkHand(step, feed, card());
                break;
            }
            default: break;
        }
    });
}

// A phone, a tall phone, and tablets (their canvas matched to the height, wider than the layout).
INSTANTIATE_TEST_SUITE_P(Screens, TutorialScreenTest,
                         ::testing::Values(Vec2{720, 1280}, Vec2{720, 1560}, Vec2{960, 1280}, Vec2{768, 1024}));

TEST_F(TutorialTest, TheHandOfTheFeedStepStartsAtTheRequestedFeed) {
    GoTo(21);
    const Json feeds = Dump()["feeds"];
    for (FeedType type : {FeedType::Meat, FeedType::Coffee, FeedType::Conch, FeedType::Book, FeedType::None}) {
        SCOPED_TRACE(FeedName(type));
        tuto()->step = 21;
        tuto()->feedType = type;
        Tap(Path(Dump()["tutorial"]["controls"]["layer"]));
        ASSERT_EQ(tuto()->step, 22);
        const Json from = Dump()["tutorial"]["mark"]["from"];
        const Vec2 p{from["x"], from["y"]};
        if (type == FeedType::None) {
            // No request to point at: the hand starts where the table's zero lies, the bottom centre.
            EXPECT_FLOAT_EQ(p.x, Engine::Get().screenSize().x / 2);
            EXPECT_FLOAT_EQ(p.y, 0);
            continue;
        }
        for (const Json& f : feeds)
            if (f["type"] == FeedName(type)) {
                EXPECT_TRUE(ScreenRect(Path(f["path"])).Contains(p)) << p.x << "," << p.y;
            }
    }
}

TEST_F(TutorialTest, ThePressAndTheReleaseMustBothBeOnTheSkipButton) {
    Step(0.1f);  // presenting step 0: the UI takes no touches, the skip button does
    const Vec2 skip = Centre("UI/Canvas/Panel/Tutorial/Skip");
    const Vec2 elsewhere{skip.x - 300, skip.y - 400};
    PressRelease(skip, elsewhere);
    ASSERT_NE(tuto(), nullptr) << "a press that ends elsewhere";
    PressRelease(elsewhere, skip);
    ASSERT_NE(tuto(), nullptr) << "a release that began elsewhere";
    EXPECT_EQ(tuto()->step, 0);
    PressRelease(skip, skip);
    ExpectHandedBack("skipped while step 0 was presented");
}

TEST_F(TutorialTest, TheBackKeyOpensNoOptionsOverTheTutorialButClosesItsPopup) {
    PopupManager* popups = game->CPopupMng;
    Step(0.6f);
    ASSERT_TRUE(tuto()->WaitsForTap());
    Back();
    Step(0.5f);
    EXPECT_FALSE(popups->ActiveSelf()) << "no options over the tutorial";
    EXPECT_EQ(tuto()->step, 0);
    EXPECT_TRUE(tuto()->WaitsForTap()) << "the message still takes its tap";
    // The new product's window is a popup like any other: the back key closes it, and the step
    // that waits for it to go moves on.
    GoTo(14);
    for (int i = 0; i < 20 && !popups->ActiveSelf(); ++i) Step(0.1f);
    ASSERT_TRUE(popups->ActiveSelf());
    Back();
    Step(0.6f);
    EXPECT_FALSE(popups->ActiveSelf());
    EXPECT_EQ(tuto()->step, 15);
    Back();
    Step(0.5f);
    EXPECT_FALSE(popups->ActiveSelf()) << "nor between two steps";
    // Once the tutorial is over the back key opens the options again, when nothing else is open.
    Skip();
    for (int i = 0; i < 4 && popups->ActiveSelf(); ++i) {
        Back();
        Step(0.6f);
    }
    ASSERT_FALSE(popups->ActiveSelf());
    Back();
    Step(0.5f);
    EXPECT_NE(popups->popupOption, nullptr);
}

class TutorialSkipTest : public TutorialTest, public ::testing::WithParamInterface<int> {};

TEST_P(TutorialSkipTest, SkippingHandsTheMarketBack) {
    const int step = GetParam();
    GoTo(step);
    if (step == 20 || step == 27 || step == 30) Step(0.5f);  // the party paused, time stopped
    if (step == 27 || step == 30) {
        ASSERT_FLOAT_EQ(Engine::Get().timeScale, 0);
    }
    ListItemDungeon* card = game->CDungeonMng->listItemDungeon;
    if (step == 20) {
        ASSERT_TRUE(card && card->isWait) << "the party waits while its first message is read";
    }
    Hero* held = step == 29 ? tuto()->hero : nullptr;
    if (step == 29) {
        Step(0.2f);  // lifted and about to be shaken
        ASSERT_TRUE(held && held->eState == Hero::State::GRAB);
    }
    Skip();
    ExpectHandedBack("skipped at step " + std::to_string(step));
    if (step == 20) {
        // The party walks on and explores to the end.
        EXPECT_FALSE(card->isWait);
        const float stamina = card->fMortality;
        Step(20);
        EXPECT_LT(card->fMortality, stamina);
    }
    if (step == 29) {
        // The held hero is let go and walks home.
        Step(5);
        EXPECT_EQ(held->eState, Hero::State::WALK);
    }
}

// Step 14 is skipped under the new product's window, step 20 before the party has been fed, step 29 in the
// middle of the steal-gold scene.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialSkipTest, ::testing::Values(0, 6, 14, 20, 27, 29, 30));

TEST_F(TutorialTest, AGameLeftAtStep15StartsOverAtStep0WithANewRecord) {
    GoTo(15);
    ASSERT_TRUE(game->aCKiosks[0]->bOpen());
    Step(1);
    // The process dies: what the frames wrote is in the store, nothing else.
    store.EndFrame();
    Engine::Get().scene().ClearNow();
    EXPECT_FLOAT_EQ(Engine::Get().timeScale, 1);
    EXPECT_TRUE(Engine::Get().input().uiEnabled());
    UserInfo::ResetInstance();
    UserInfo::Instance()->SetStore(&store);
    game = GameMain::CreateScene();
    ASSERT_NE(tuto(), nullptr);
    EXPECT_EQ(tuto()->step, 0);
    UserInfo& user = *UserInfo::Instance();
    EXPECT_TRUE(user.isTuto());
    EXPECT_EQ(user.ulGold(), 10000) << "the gold spent and earned in the tutorial is gone";
    EXPECT_EQ(user.CMyTrophy()[static_cast<std::size_t>(TrophyType::Merge)].ulValue, 0) << "and its trophies";
    Json kiosk = Dump()["kiosks"][0];
    EXPECT_EQ(kiosk["open"], false) << "the kiosk is closed again";
}

}  // namespace
