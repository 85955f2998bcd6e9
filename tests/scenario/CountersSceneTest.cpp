// Every trophy counter and statistic moved by its own event in a played market, and nothing else moved with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/UserInfo.h"
#include "heroes/DungeonMng.h"
#include "heroes/Hero.h"
#include "heroes/HeroFixture.h"
#include "heroes/HeroMng.h"
#include "heroes/ListItemDungeon.h"
#include "heroes/NPC.h"
#include "market/InfoCenterView.h"
#include "market/Kiosks.h"
#include "market/MapScroll.h"
#include "platform/Json.h"
#include "popups/PopupManager.h"

using namespace qv;

namespace {

/// One of the fourteen trophy counters or nine statistics.
struct Counter {
    // Tells which enumeration idx belongs to; the same number names a different counter in the
    // other one.
    bool trophy;
    int idx;
};
Counter T(TrophyType t) { return {true, static_cast<int>(t)}; }
Counter S(Statistics s) { return {false, static_cast<int>(s)}; }
std::string Name(Counter c) { return (c.trophy ? "trophy " : "statistic ") + std::to_string(c.idx); }

// The expected change of a money counter is the gold the event paid or spent, reported by its drive.
const BigInt kPaid(-1);

// One expected movement: a fixed amount, or kPaid, which the check loop replaces with the gold the
// drive returned. A real change of -1 can therefore not be written here.
struct Change {
    Counter counter;
    BigInt by;
};

}  // namespace

// Plays the market through taps, drags and stepped time, and offers helpers that set up one event
// each. Several of them hand back the gold that moved, which the test compares with the counters
// read before and after the event.
class CountersSceneTest : public test::HeroFixture {
protected:
    // These two sizes fix the snapshot's length and where the statistics start in it. A counter
    // beyond them is neither read nor checked.
    static constexpr int kTrophies = 14;
    static constexpr int kStatistics = 9;

    BigInt Value(Counter c) {
        return c.trophy ? Trophy(static_cast<TrophyType>(c.idx)) : Stat(static_cast<Statistics>(c.idx));
    }
    // Trophies first, then statistics; Slot relies on this order.
    std::vector<BigInt> Snapshot() {
        std::vector<BigInt> out;
        for (int i = 0; i < kTrophies; ++i) out.push_back(Value({true, i}));
        for (int i = 0; i < kStatistics; ++i) out.push_back(Value({false, i}));
        return out;
    }
    // Position of a counter in a snapshot: trophies take 0 to 13 and statistics follow, so
    // statistic 2 is at 14 + 2 = 16.
    static std::size_t Slot(Counter c) { return static_cast<std::size_t>(c.trophy ? c.idx : kTrophies + c.idx); }

    std::string Menu(int kiosk) { return "Main/Canvas/MenuArea/Kiosk" + std::to_string(kiosk) + "/"; }
    // Kiosks are numbered from 1 here and in the node paths, but the array starts at 0, hence the
    // minus one.
    Json KioskDump(int kiosk) {
        Json j = Json::object();
        game->aCKiosks[static_cast<std::size_t>(kiosk - 1)]->Describe(j);
        return j;
    }
    /// Scrolls the street with the arrows until page `page` is shown (0 the info center, k kiosk k).
    void GoTo(int page) {
        // The page is read again after each tap and a second of scrolling. The limit of 12 keeps a
        // stuck street from looping forever; the check below then reports it.
        for (int i = 0; i < 12 && game->CMapScroll->nCurrPage != page; ++i) {
            Tap(game->CMapScroll->nCurrPage < page ? "Main/Canvas/Map/Arrows/Next" : "Main/Canvas/Map/Arrows/Prev");
            Step(1.0f);
        }
        ASSERT_EQ(game->CMapScroll->nCurrPage, page);
    }
    void ClosePopups() {
        // Closing one popup may leave another beneath it, so this goes on until the manager is
        // inactive, at most eight times.
        for (int i = 0; i < 8 && game->CPopupMng->ActiveSelf(); ++i) {
            game->CPopupMng->ClosePopup();
            Step(0.6f);
        }
    }
    /// Paths of the inventory products of a kiosk that are not on sale.
    std::vector<std::string> SpareProducts(int kiosk) {
        // Slots without a product object are skipped. The paths describe the inventory at the time
        // of the call, so ask again after a purchase, a drag or a merge.
        std::vector<std::string> out;
        const Json dump = KioskDump(kiosk);
        for (const Json& slot : dump["inven"])
            if (slot["product"].is_object() && !slot["product"]["onSale"].get<bool>())
                out.push_back(slot["product"]["path"].get<std::string>());
        return out;
    }
    /// Opens kiosk `kiosk` by its button and puts one quick-slot product on sale, ready to sell.
    void OpenWithGoods(int kiosk) {
        GoTo(kiosk);
        Tap(Menu(kiosk) + "NotYet/BtnOpen");
        Step(0.2f);
        ClosePopups();
        Tap(Menu(kiosk) + "Pages/PageProduct/Quick");
        // Read after the quick-slot tap, which is what puts a product into the inventory.
        const auto spare = SpareProducts(kiosk);
        ASSERT_FALSE(spare.empty()) << kiosk;
        Drag(spare.front(), Menu(kiosk) + "Pages/PageProduct/Sale/0");
        // The product has to become ready first; until then the kiosk need not count as open for
        // sale.
        Step(ReadyAfter(kiosk));
        ASSERT_TRUE(game->aCKiosks[static_cast<std::size_t>(kiosk - 1)]->OpenKiosks()) << kiosk;
    }
    /// Takes the hero off the street so that it pays nothing more in later cases. By id: a hero
    /// that has run off the street in the meantime is gone, its object with it.
    void Remove(int id) {
        for (Hero* h : mng->heroes()) {
            if (h->nId != id) continue;
            // Forget comes before Destroy, so the manager lets go of the hero while its object
            // still exists. The loop is left right afterwards because the list it walks may have
            // changed. An unknown id does nothing.
            mng->Forget(h);
            h->node()->Destroy();
            Frame();
            return;
        }
    }
    /// A hero that has paid its ticket and buys at kiosk `kiosk` only; returns what it paid.
    BigInt LevelUpAt(int kiosk) {
        Hero* h = Spawn();
        // Marked as already ticketed, so the ticket price does not mix with the price of the
        // goods.
        h->bTicketing = true;
        // Every kiosk but the wanted one is marked as visited: for kiosk 3, index 2 alone stays
        // false.
        for (std::size_t k = 0; k < h->abVisitKiosk.size(); ++k) h->abVisitKiosk[k] = static_cast<int>(k) != kiosk - 1;
        EXPECT_TRUE(StepUntil([&] { return h->eState == Hero::State::LVUP; }, 90)) << kiosk;
        EXPECT_TRUE(StepUntil([&] { return h->eState == Hero::State::WALK; }, 5)) << kiosk;
        EXPECT_EQ(h->nKioskIdx, kiosk - 1);
        // Copied before Remove, because the hero is destroyed there.
        BigInt paid = h->CResultLvUp.ulSellingPrice;
        Remove(h->nId);
        return paid;
    }
    /// Brings a hero home with `gold` and grabs it in mid-street, clear of the exit fee.
    Hero* HomeWith(std::int64_t gold) {
        Hero* h = Spawn();
        h->v3AnchoredPos({300, 0});
        ComeHome(h, BigInt(gold));
        h->v3AnchoredPos({330, h->v3AnchoredPos().y});
        h->isTip = true;
        Press(h);
        EXPECT_EQ(h->eState, Hero::State::GRAB);
        return h;
    }
    // Before minus after, so spending gives a positive amount: from 1000 down to 700 is 300.
    BigInt GoldSpentBy(const std::function<void()>& act) {
        BigInt before = Gold();
        act();
        return before - Gold();
    }
    NPC* Owner() { return game->CInfoCenterView->NPCs[0]; }
    Json Dump() {
        Json out = Json::object();
        game->Describe(out);
        return out;
    }
};

TEST_F(CountersSceneTest, EachEventMovesItsOwnCountersByItsAmount) {
    // Enough gold for the purchases below. Opening and stocking the six kiosks happens before the
    // first snapshot, so its costs reach no case.
    UserInfo::Instance()->ulGold(BigInt(1'000'000'000'000'000'000));
    for (int k = 1; k <= 6; ++k) OpenWithGoods(k);
    GoTo(0);
    ClosePopups();
    StopArrivals();

    // The loop runs prepare, takes a snapshot, runs drive and takes another. Whatever moves a
    // counter in prepare stays out of the comparison.
    struct Case {
        const char* event;
        std::function<void()> prepare;  // runs before the counters are read
        std::function<BigInt()> drive;  // the event itself; returns the gold it paid or spent
        std::vector<Change> expect;
    };
    // Zero, returned by events that move no gold; their expectations do not use kPaid.
    const BigInt none;
    auto noPrep = [] {};
    // Shared by the last two cases: the dungeon case stores the card and the monster case fights
    // with it, so their order matters.
    ListItemDungeon* card = nullptr;
    const std::vector<Case> cases = {
        {"a ticket paid", noPrep,
         [&] {
             Hero* h = Spawn();
             // With all kiosks marked as visited the hero has nothing to buy, so the ticket is its
             // one payment.
             std::fill(h->abVisitKiosk.begin(), h->abVisitKiosk.end(), true);
             EXPECT_TRUE(StepUntil([&] { return h->bTicketing; }, 8));
             Remove(h->nId);
             return BigInt(UserInfo::Instance()->GetTicketPrice());
         },
         {{T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a sword sold", noPrep, [&] { return LevelUpAt(1); },
         {{T(TrophyType::Sword), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"an armor sold", noPrep, [&] { return LevelUpAt(2); },
         {{T(TrophyType::Armor), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a bow sold", noPrep, [&] { return LevelUpAt(3); },
         {{T(TrophyType::Arrow), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a meal sold", noPrep, [&] { return LevelUpAt(4); },
         {{T(TrophyType::Food), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a potion sold", noPrep, [&] { return LevelUpAt(5); },
         {{T(TrophyType::Potion), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"an ice cream sold counts as a sword", noPrep, [&] { return LevelUpAt(6); },
         {{T(TrophyType::Sword), 1}, {S(Statistics::LvUp), 1}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a quick-slot purchase", [&] { GoTo(2); },
         [&] { return GoldSpentBy([&] { Tap(Menu(2) + "Pages/PageProduct/Quick"); }); },
         {{S(Statistics::SpendPrice), kPaid}}},
        {"a merge",
         [&] {
             // Two level-1 products side by side in the inventory.
             for (int i = 0; i < 3 && SpareProducts(2).size() < 2; ++i) Tap(Menu(2) + "Pages/PageProduct/Quick");
         },
         [&] {
             const auto spare = SpareProducts(2);
             EXPECT_GE(spare.size(), 2u);
             // EXPECT_GE does not stop the lambda, so the size is tested again before indexing.
             if (spare.size() >= 2) Drag(spare[0], spare[1]);
             Step(0.5f);
             ClosePopups();
             return none;
         },
         {{T(TrophyType::Merge), 1}, {S(Statistics::Merge), 1}}},
        {"a recipe bought", [&] { GoTo(3); Tap(Menu(3) + "Tabs/Purchase"); Step(0.5f); },
         [&] {
             const Json row = KioskDump(3)["recipes"][0];
             EXPECT_TRUE(row["buyPath"].is_string());
             BigInt spent = GoldSpentBy([&] { Tap(row["buyPath"].get<std::string>()); });
             // The gold that left the purse must match the price in the dump, which was read
             // before the tap.
             EXPECT_EQ(spent, BigInt(row["price"].get<std::string>()));
             return spent;
         },
         {{S(Statistics::SpendPrice), kPaid}}},
        {"an upgrade bought", [&] { Tap(Menu(3) + "Tabs/Upgrade"); Step(0.5f); },
         [&] {
             // The market is still at kiosk 3 from the recipe case; this case's prepare changes
             // the tab but not the page.
             const Json row = KioskDump(3)["upgrades"][0];
             EXPECT_TRUE(row["buyPath"].is_string());
             return GoldSpentBy([&] { Tap(row["buyPath"].get<std::string>()); });
         },
         {{S(Statistics::SpendPrice), kPaid}, {S(Statistics::Upgrade), 1}}},
        {"a promotion started",
         [&] {
             GoTo(0);
             Tap(Dump()["controls"]["promotionTab"].get<std::string>());
         },
         [&] {
             Tap(Dump()["controls"]["leaflet"].get<std::string>());
             return none;
         },
         {{T(TrophyType::Promotion), 1}}},
        {"a dozing employee woken", [&] { Owner()->ActDoze(); },
         [&] {
             Tap(Dump()["employees"][0]["path"].get<std::string>());
             return none;
         },
         {{T(TrophyType::Work), 1}}},
        {"market seconds",
         // From the tick of a market second, five and a half seconds of play hold five ticks.
         [&] {
             // Waits for the counter to move so that the measurement starts right on a tick.
             // Started 0.7 seconds after one, 5.5 seconds would hold six ticks, at 0.3, 1.3 and so
             // on up to 5.3.
             const BigInt now = Trophy(TrophyType::Market);
             StepUntil([&] { return Trophy(TrophyType::Market) != now; }, 2);
         },
         [&] {
             Step(5.5f);
             return none;
         },
         {{T(TrophyType::Market), 5}}},
        {"a hero shaken empty", noPrep,
         [&] {
             Hero* h = HomeWith(1000);
             // The id is kept because the hero may be gone, and its pointer with it, by the time
             // Remove is called.
             const int id = h->nId;
             const float mid = mng->ScreenWidth() / 2;
             const Rect r = h->rtfMy();
             // Alternates 60 to the right and 60 to the left of the middle of the screen, so each
             // move after the first covers 120.
             for (int swing = 0; swing < 6; ++swing) MoveTo({mid + (swing % 2 == 0 ? 60.0f : -60.0f), r.y + 40});
             Release({mid, r.y + 40});
             Step(2.5f);  // shaken empty, it runs off the street crying
             Remove(id);
             return BigInt(1000);
         },
         {{T(TrophyType::Rob), 1000}, {S(Statistics::Rob), 1000}, {T(TrophyType::Gold), kPaid}, {S(Statistics::Sales), kPaid}}},
        {"a hero thrown to the ground", noPrep,
         [&] {
             Hero* h = HomeWith(400);
             const int id = h->nId;
             const Rect r = h->rtfMy();
             const Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
             // Five moves of 40 end at 200 from the centre of the hero, the very point where it is
             // released.
             for (int i = 1; i <= 5; ++i) MoveTo(c + Vec2{0, 40.0f * static_cast<float>(i)});
             Release(c + Vec2{0, 200});
             EXPECT_TRUE(StepUntil([&] { return h->eState == Hero::State::CRASH; }, 3));
             Step(2.5f);
             Remove(id);
             return BigInt(400);
         },
         {{T(TrophyType::FallDown), 1},
          {S(Statistics::FlyHigh), 1},
          {T(TrophyType::Rob), 400},
          {S(Statistics::Rob), 400},
          {T(TrophyType::Gold), kPaid},
          {S(Statistics::Sales), kPaid}}},
        {"a hero walks into the dungeon", noPrep,
         [&] {
             Hero* h = Spawn();
             h->bTicketing = true;
             std::fill(h->abVisitKiosk.begin(), h->abVisitKiosk.end(), true);
             // One unit short of the dungeon, so a single frame takes it in. Ticket and kiosks are
             // marked as done beforehand, so it pays nothing on the way.
             h->v3AnchoredPos({h->v2DungeonPos.x - 1, h->v3AnchoredPos().y});
             Frame();
             EXPECT_EQ(h->eState, Hero::State::DUNGEON);
             card = game->CDungeonMng->listItemDungeon;
             return none;
         },
         {{T(TrophyType::Dungeon), 1}, {S(Statistics::Visitor), 1}}},
        // Last: the card's heroes come out afterwards and would pay their exit fees.
        {"a monster fought by a full card", noPrep,
         [&] {
             // Three admissions, so three visitors are expected: the hero of the previous case was
             // counted there.
             for (int i = 0; i < 3; ++i) {
                 Hero* h = Spawn();
                 h->nLv = 10;
                 h->eAtkType = AttackType::Melee;
                 h->nWeaponID[0] = 1;
                 h->DungeonAdmission();
             }
             StopArrivals();
             EXPECT_NE(card, nullptr);
             // ASSERT_NE cannot be used in a lambda that returns a value, so the null card is
             // reported above and left here.
             if (!card) return none;
             EXPECT_TRUE(StepUntil([&] { return card->eState == ListItemDungeon::State::Walk; }, 3));
             card->MeetMonster();
             card->Fight();
             EXPECT_TRUE(StepUntil([&] { return card->eState != ListItemDungeon::State::Fight; }, 11));
             return none;
         },
         {{T(TrophyType::Dungeon), 3}, {S(Statistics::Visitor), 3}, {T(TrophyType::Monster), 1}, {S(Statistics::Monster), 1}}},
    };

    // Remembers which counters some case expects to move; checked after the loop.
    std::vector<bool> moved(kTrophies + kStatistics, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        c.prepare();
        const std::vector<BigInt> before = Snapshot();
        const BigInt grossBefore = UserInfo::Instance()->ulGrossProfit();
        const BigInt paid = c.drive();
        const std::vector<BigInt> after = Snapshot();
        const std::size_t gold = Slot(T(TrophyType::Gold));
        // Compared as differences, since earlier cases have already raised both.
        EXPECT_EQ(UserInfo::Instance()->ulGrossProfit() - grossBefore, after[gold] - before[gold]) << "gross profit follows the gold trophy";
        // Starts from the old values, so a counter the case does not name must stay exactly as it
        // was.
        std::vector<BigInt> expected = before;
        for (const Change& ch : c.expect) {
            // For the hero shaken empty, paid is 1000, so Gold and Sales rise by 1000 next to the
            // fixed 1000 of the two Rob counters.
            expected[Slot(ch.counter)] += ch.by == kPaid ? paid : ch.by;
            moved[Slot(ch.counter)] = true;
        }
        // Play seconds tick in every case; only their own case checks them.
        const std::size_t market = Slot(T(TrophyType::Market));
        if (std::none_of(c.expect.begin(), c.expect.end(), [&](const Change& ch) { return Slot(ch.counter) == market; }))
            expected[market] = after[market];
        // The index is turned back into a counter for the message: 16 becomes statistic 16 - 14 =
        // 2.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], expected[i]) << Name({i < kTrophies, static_cast<int>(i < kTrophies ? i : i - kTrophies)});
    }
    // Fails for a counter that no case lists, so raising kTrophies or kStatistics calls for a case
    // as well.
    for (std::size_t i = 0; i < moved.size(); ++i)
        EXPECT_TRUE(moved[i]) << "no event moved " << Name({i < kTrophies, static_cast<int>(i < kTrophies ? i : i - kTrophies)});
}
