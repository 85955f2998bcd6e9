// The street at any frame step: a hero is caught by every window it passes at 1/60 s, 0.1 s and 0.25 s
// frames alike, and a market stepped by 0.25 s plays the same economy as one stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "heroes/DungeonMng.h"
#include "heroes/HeroFixture.h"
#include "heroes/ListItemDungeon.h"
#include "platform/Random.h"

namespace qv::test {
namespace {

class FrameStepTest : public HeroFixture {
protected:
    /// What the market did in a run: counted by watching every hero each frame.
    struct Economy {
        int arrivals = 0;
        int tickets = 0;
        std::array<int, 6> sales{};
        int admitted = 0;
        int cameBack = 0;
        int feesPaid = 0;
        double gold = 0;
    };

    /// Plays a fresh market with six kiosks open for `seconds` of game time at frames of `step` seconds,
    /// its random draws seeded with `seed`.
    Economy Play(float step, float seconds, std::uint64_t seed) {
        TearDown();
        SetUp();
        Random::Seed(seed);
        Economy e;
        OpenAllKiosksWithGoods();
        mng->fSpawnTime = 0;  // heroes arrive as they normally do from here on
        const double goldAtStart = bigint::ToDouble(Gold());
        const BigInt admittedAtStart = Trophy(TrophyType::Dungeon);
        std::set<int> arrived, ticketed, home, paid;
        std::map<int, Hero::State> last;
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int f = 0; f < frames; ++f) {
            FrameAt(step);
            for (Hero* h : mng->heroes()) {
                arrived.insert(h->nId);
                if (h->bTicketing) ticketed.insert(h->nId);
                if (h->visitDungeon && h->node()->activeSelf()) home.insert(h->nId);
                if (h->isTip) paid.insert(h->nId);
                // A visit ends the frame the hero turns to leave; the leader of a party buys for all.
                auto before = last.find(h->nId);
                if (before != last.end() && before->second == Hero::State::VISIT && h->eState == Hero::State::LEAVE &&
                    h->CResultLvUp.nLvUp > 0)
                    ++e.sales[static_cast<std::size_t>(h->nKioskIdx)];
                last[h->nId] = h->eState;
            }
        }
        e.arrivals = static_cast<int>(arrived.size());
        e.tickets = static_cast<int>(ticketed.size());
        e.admitted = static_cast<int>(bigint::ToDouble(Trophy(TrophyType::Dungeon) - admittedAtStart));
        e.cameBack = static_cast<int>(home.size());
        e.feesPaid = static_cast<int>(paid.size());
        e.gold = bigint::ToDouble(Gold()) - goldAtStart;
        return e;
    }
};

// A hero walking (1 world unit a second, 100 layout units) or running past the ticket window, each of the
// six kiosks, the dungeon's door and on its way home the exit-fee window: a quarter-second frame jumps 25
// or 50 units, more than any window is wide.
TEST_F(FrameStepTest, EveryWindowCatchesAPassingHeroOnceAtAnyStep) {
    OpenAllKiosksWithGoods();
    struct Case {
        float step;
        bool run;
    } cases[] = {{1.0f / 60, false}, {1.0f / 60, true}, {0.1f, false}, {0.1f, true}, {0.25f, false}, {0.25f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << (c.run ? " running" : " walking"));
        Hero* h = Spawn();
        ASSERT_NE(h, nullptr);
        if (c.run) h->ActRun(0);
        int tickets = 0;
        std::vector<int> visits;
        bool ticketed = false;
        for (int f = 0; f < static_cast<int>(200 / c.step) && h->eState != Hero::State::DUNGEON; ++f) {
            const Hero::State before = h->eState;
            FrameAt(c.step);
            if (!ticketed && h->bTicketing) ++tickets;
            ticketed = h->bTicketing;
            if (before != Hero::State::VISIT && h->eState == Hero::State::VISIT) {
                visits.push_back(h->nKioskIdx);
                // It stands where the window would have caught it, not past the door.
                EXPECT_LE(std::fabs(h->v3AnchoredPos().x - h->v2KioskPos[static_cast<std::size_t>(h->nKioskIdx)].x), 5.0f);
            }
        }
        ASSERT_EQ(h->eState, Hero::State::DUNGEON) << "walked into the dungeon";
        EXPECT_EQ(tickets, 1);
        EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        // The expedition card is not the subject here: it goes with the hero in it.
        DungeonMng* dungeon = game->CDungeonMng;
        ASSERT_NE(dungeon, nullptr);
        while (!dungeon->aListItemDungeons.empty()) dungeon->DestroyDungeon(dungeon->aListItemDungeons.back());
        Frame();

        // Home from the dungeon's door with gold: the fee is paid once, then the hero leaves the street.
        Hero* back = Spawn();
        back->v3AnchoredPos({mng->v2DungeonPos.x, back->v3AnchoredPos().y});
        ComeHome(back, BigInt(1000));
        if (c.run) back->ActRun(0);
        const int id = back->nId;
        int fees = 0;
        for (int f = 0; f < static_cast<int>(200 / c.step) && Alive(id); ++f) {
            const bool paidBefore = back->isTip;
            FrameAt(c.step);
            if (!Alive(id)) break;
            if (!paidBefore && back->isTip) ++fees;
        }
        EXPECT_FALSE(Alive(id)) << "walked off the street";
        EXPECT_EQ(fees, 1);
    }
}

// A hero lifted gently to a height and let go lands softly below 5.5 world units a second and crashes
// above it. A quarter-second frame may carry it up to 0.25 s below the ground before the frame ends; the
// landing is judged in the physics sub-step it reaches the ground, so the outcome is the one of 60 frames a
// second. The heights sit round the limit: a fall of 1.54 units reaches 5.5 units a second.
TEST_F(FrameStepTest, AThrownHeroLandsAsAt60FramesASecondAtAnyStep) {
    struct Case {
        float height;  // layout units above the hero's place where the finger lets go
        bool crashes;
    } cases[] = {{90, false}, {130, false}, {200, true}, {300, true}};
    for (const Case& c : cases) {
        for (float step : {1.0f / 60, 0.1f, 0.25f}) {
            SCOPED_TRACE(testing::Message() << "let go " << c.height << " up, step " << step);
            Hero* h = Spawn();
            ASSERT_NE(h, nullptr);
            h->v3AnchoredPos({360, h->v3AnchoredPos().y});
            Frame();
            const BigInt falls = Trophy(TrophyType::FallDown);
            Press(h);
            Rect r = h->rtfMy();
            const Vec2 at{r.x + r.w / 2, r.y + r.h / 2};
            // Up in small moves, then held still a moment: it is let go with hardly any speed of its own.
            for (float y = 10; y <= c.height; y += 10) MoveTo(at + Vec2{0, y});
            for (int i = 0; i < 10; ++i) MoveTo(at + Vec2{0, c.height});
            Release(at + Vec2{0, c.height});
            ASSERT_TRUE(h->bOnThrow);
            for (int f = 0; f < static_cast<int>(3 / step) && h->bOnThrow; ++f) FrameAt(step);
            ASSERT_FALSE(h->bOnThrow) << "landed";
            EXPECT_FLOAT_EQ(h->WorldPos().y, h->fLimitPosY);
            EXPECT_EQ(h->eState == Hero::State::CRASH, c.crashes);
            EXPECT_EQ(Trophy(TrophyType::FallDown) - falls, BigInt(c.crashes ? 1 : 0));
            mng->Forget(h);
            h->node()->Destroy();
            Frame();
        }
    }
}

// The same seeded markets, twenty minutes each at 60 frames a second and at quarter-second frames. The
// random draws come in another order, and arrivals come in lumps (one in a hundred is a party of four), so
// how many heroes come differs by a few percent from run to run whatever the step. What must not differ is
// what each stage passes on: the share of arrivals that pay the ticket, of those that reach the dungeon,
// come back and pay the fee, and the gold a visit earns; and the kiosks, which sell as fast as their goods
// cool down, sell as much. Three markets of twenty minutes bring some 900 heroes and 2400 sales; a window
// that a long frame jumps over loses most of its events.
TEST_F(FrameStepTest, ACoarseStepPlaysTheSameEconomy) {
    constexpr float kSeconds = 20 * 60;
    Economy fine, coarse;
    auto add = [](Economy& sum, const Economy& e) {
        sum.arrivals += e.arrivals;
        sum.tickets += e.tickets;
        for (std::size_t k = 0; k < sum.sales.size(); ++k) sum.sales[k] += e.sales[k];
        sum.admitted += e.admitted;
        sum.cameBack += e.cameBack;
        sum.feesPaid += e.feesPaid;
        sum.gold += e.gold;
    };
    for (std::uint64_t seed : {1234u, 7u, 2024u}) {
        add(fine, Play(1.0f / 60, kSeconds, seed));
        add(coarse, Play(0.25f, kSeconds, seed));
    }
    std::printf("economy at 1/60 s / 0.25 s: arrivals %d / %d, tickets %d / %d, admitted %d / %d, came back %d / %d, "
                "fees %d / %d, gold %.0f / %.0f, sales",
                fine.arrivals, coarse.arrivals, fine.tickets, coarse.tickets, fine.admitted, coarse.admitted,
                fine.cameBack, coarse.cameBack, fine.feesPaid, coarse.feesPaid, fine.gold, coarse.gold);
    for (std::size_t k = 0; k < fine.sales.size(); ++k) std::printf(" %d / %d", fine.sales[k], coarse.sales[k]);
    std::printf("\n");
    ASSERT_GT(fine.tickets, 600) << "three markets of twenty minutes";

    auto share = [](const char* what, double fineOf, double fineAll, double coarseOf, double coarseAll, double within) {
        ASSERT_GT(fineAll, 0) << what;
        ASSERT_GT(coarseAll, 0) << what;
        EXPECT_NEAR(fineOf / fineAll, coarseOf / coarseAll, within)
            << what << ": at 1/60 s " << fineOf << " of " << fineAll << ", at 0.25 s " << coarseOf << " of " << coarseAll;
    };
    share("arrivals that pay the ticket", fine.tickets, fine.arrivals, coarse.tickets, coarse.arrivals, 0.02);
    share("ticketed heroes reaching the dungeon", fine.admitted, fine.tickets, coarse.admitted, coarse.tickets, 0.03);
    share("admitted heroes come back", fine.cameBack, fine.admitted, coarse.cameBack, coarse.admitted, 0.03);
    share("heroes come back paying the fee", fine.feesPaid, fine.cameBack, coarse.feesPaid, coarse.cameBack, 0.03);
    // A rich hero (one in a hundred) carries ten times the gold: the gold a visit earns is held to 8 %.
    const double fineGold = fine.gold / fine.admitted, coarseGold = coarse.gold / coarse.admitted;
    EXPECT_NEAR(fineGold, coarseGold, 0.08 * fineGold) << "gold a dungeon visit earns";
    for (std::size_t k = 0; k < fine.sales.size(); ++k) {
        EXPECT_GT(fine.sales[k], 0) << "kiosk " << k + 1;
        EXPECT_NEAR(fine.sales[k], coarse.sales[k], 0.05 * fine.sales[k]) << "sales of kiosk " << k + 1;
    }
}

}  // namespace
}  // namespace qv::test
