// Heroes on the real street: a whole day from arrival to departure, parties, grabbing, shaking and throwing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "game/GVar.h"
#include "game/TableData.h"
#include "game/UserInfo.h"
#include "heroes/HeroFixture.h"
#include "heroes/Hero.h"
#include "heroes/HeroMng.h"
#include "heroes/LoseGoldMng.h"
#include "heroes/Party.h"
#include "market/Kiosks.h"
#include "market/PageProduct.h"
#include "platform/Json.h"
#include "platform/Random.h"

using namespace qv;

// Plays heroes through the real street scene and checks their states, the gold, the income by
// source, trophies and stored records. Tests prepare a hero by setting its public fields, for
// instance bTicketing to skip the info center, then advance time with Frame, Step or StepUntil.
// Robbed gold leaves the hero at once but reaches the counter only after the coins have flown, so
// lGold is read immediately and Gold() after a wait. Tests that need an empty street for the next
// round forget and destroy their heroes first.
class HeroSceneTest : public test::HeroFixture {};

TEST_F(HeroSceneTest, AHerosWholeDayFromTicketToTheStreetsEnd) {
    OpenKioskWithGoods();
    BigInt start = Gold();
    BigInt sales = Stat(Statistics::Sales);
    auto income = [](IncomeSource source) { return UserInfo::Instance()->Income(source); };
    // Adds up the income of all sources below Count; the difference from earnedAtStart is compared
    // with the gold gained at the end of the day.
    auto earned = [&] {
        BigInt sum;
        for (int k = 0; k < static_cast<int>(IncomeSource::Count); ++k) sum += income(static_cast<IncomeSource>(k));
        return sum;
    };
    const BigInt earnedAtStart = earned();
    const BigInt salesAtStart = income(IncomeSource::Sales), ticketsAtStart = income(IncomeSource::Tickets);
    Hero* h = Spawn();
    ASSERT_NE(h, nullptr);
    // The id outlives the hero: once it has left the street the pointer must not be used, so the
    // last wait asks Alive(id).
    int id = h->nId;
    EXPECT_EQ(h->eState, Hero::State::WALK);
    EXPECT_EQ(h->nLv, 1);

    // The ticket at the info center.
    ASSERT_TRUE(StepUntil([&] { return h->bTicketing; }, 6));
    BigInt ticket(UserInfo::Instance()->GetTicketPrice());
    EXPECT_EQ(Gold(), start + ticket);
    EXPECT_EQ(income(IncomeSource::Tickets), ticketsAtStart + ticket);
    EXPECT_EQ(Stat(Statistics::Sales), sales + ticket) << "the floating gold credits the sales";

    // The open weapon smith with a sword ready: climb, buy, climb down, level up with the sword.
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::VISIT; }, 15));
    EXPECT_EQ(h->nKioskIdx, 0);
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::LEAVE; }, 5));
    EXPECT_EQ(h->CResultLvUp.nLvUp, 1);
    // The selling price is already in the counter when the hero leaves the kiosk, before its
    // level-up has played.
    EXPECT_EQ(Gold(), start + ticket + h->CResultLvUp.ulSellingPrice);
    EXPECT_EQ(income(IncomeSource::Sales), salesAtStart + h->CResultLvUp.ulSellingPrice);
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::LVUP; }, 5));
    EXPECT_EQ(h->sprFrontWeapon, "Images/Product/" + h->CResultLvUp.CProductData->IMG_USE_PATH);
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::WALK; }, 4));
    EXPECT_EQ(h->nLv, 2);
    EXPECT_EQ(h->eAtkType, AttackType::Melee);
    EXPECT_EQ(h->nWeaponID[0], h->CResultLvUp.CProductData->ID);
    EXPECT_EQ(Trophy(TrophyType::Sword), 1);
    EXPECT_FLOAT_EQ(h->ReviewPoint(), 4);

    // Into the dungeon; three more heroes fill its expedition card, which sets off and comes back.
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::DUNGEON; }, 25));
    EXPECT_EQ(Trophy(TrophyType::Dungeon), 1);
    for (int i = 0; i < 3; ++i) {
        Hero* mate = Spawn();
        // Ticketed, with all kiosks marked as visited and one unit short of the entrance, a mate
        // has nothing left to stop for and enters within a single frame.
        mate->bTicketing = true;
        std::fill(mate->abVisitKiosk.begin(), mate->abVisitKiosk.end(), true);
        mate->v3AnchoredPos({mate->v2DungeonPos.x - 1, mate->v3AnchoredPos().y});
        Frame();
        ASSERT_EQ(mate->eState, Hero::State::DUNGEON);
    }
    EXPECT_EQ(Trophy(TrophyType::Dungeon), 4);
    // The flag alone is not enough: the hero must also be active again, which is when it is back
    // on the street.
    ASSERT_TRUE(StepUntil([&] { return h->visitDungeon && h->node()->activeSelf(); }, 180));
    EXPECT_EQ(h->eState, Hero::State::WALK);
    EXPECT_EQ(h->node()->parent(), mng->layer()) << "back on the street";
    EXPECT_EQ(h->node()->tag, "Hero");
    BigInt carried = h->lGold;
    EXPECT_GT(carried, 0);
    // A returned hero keeps the usual order for its position, raised by nMaxOrder.
    EXPECT_EQ(h->nOrder, mng->GetOrder(h->WorldPos()) + HeroMng::nMaxOrder);

    // The exit fee on the way home, then gone past the street's end.
    // Its companions pay their own fees a moment apart: compare the frame in which it pays.
    BigInt before = Gold();
    // The condition also records: as long as the hero has not paid, it saves the current gold, so
    // the last value saved already holds the fees its companions paid earlier.
    ASSERT_TRUE(StepUntil([&] {
        if (h->isTip) return true;
        before = Gold();
        return false;
    }, 60));
    // The fee is worked out from ulStealGold, not from lGold, which has already been reduced by
    // it.
    BigInt fee = UserInfo::Instance()->GetVAT(h->ulStealGold);
    EXPECT_GT(fee, 0);
    EXPECT_EQ(Gold(), before + fee);
    EXPECT_GE(income(IncomeSource::Vat), fee);
    EXPECT_EQ(h->lGold, carried - fee);
    ASSERT_TRUE(StepUntil([&] { return !Alive(id); }, 10));
    // Nothing was spent since the start: the income by source adds up to the gold gained, chests included.
    EXPECT_EQ(earned() - earnedAtStart, Gold() - start);

    // What the store keeps.
    game->OnFocus(false);
    Json user = StoredRecord(GVar::UserSaveFile);
    EXPECT_EQ(user["saveGold"], bigint::ToDecimal(Gold()));
    Json trophies = StoredRecord(GVar::TrophySaveFile);
    EXPECT_EQ(trophies["CMyTrophy"][static_cast<int>(TrophyType::Dungeon)]["saveValue"], "4");
    EXPECT_EQ(trophies["CMyTrophy"][static_cast<int>(TrophyType::Sword)]["saveValue"], "1");
    EXPECT_EQ(trophies["aMyStatistics"][static_cast<int>(Statistics::Sales)]["saveValue"], bigint::ToDecimal(Stat(Statistics::Sales)));
}

TEST_F(HeroSceneTest, TheKioskWindowIsOpenAtBothEnds) {
    OpenKioskWithGoods();
    struct Case {
        float dx;
        bool visits;
    } cases[] = {{-5.0f, false}, {-4.9f, true}, {0, true}, {4.9f, true}, {5.0f, false}};
    // The window reaches less than 5 units to either side of the kiosk: 4.9 still visits, exactly
    // 5 does not.
    for (const Case& c : cases) {
        Hero* h = Spawn();
        h->bTicketing = true;
        h->v3AnchoredPos({h->v2KioskPos[0].x + c.dx, h->v3AnchoredPos().y});
        h->CheckVisitKiosks();
        EXPECT_EQ(h->eState == Hero::State::VISIT, c.visits) << c.dx;
        // A visited kiosk is never visited again.
        h->abVisitKiosk[0] = true;
        // Puts a hero that has just started a visit back to walking, so the second check starts
        // from the same state in all cases and only abVisitKiosk can hold it back.
        h->ActWalk(0);
        h->CheckVisitKiosks();
        EXPECT_EQ(h->eState, Hero::State::WALK) << c.dx;
        // Takes the hero off the street so that the next case starts without it.
        mng->Forget(h);
        h->node()->Destroy();
    }
}

TEST_F(HeroSceneTest, APartyOfFourShopsTogetherAndClosesUpWhenAMiddleMemberIsGrabbed) {
    OpenKioskWithGoods();
    mng->SpawnParty();
    StopArrivals();
    Frame();
    ASSERT_EQ(mng->heroes().size(), 4u);
    Party* party = mng->heroes()[0]->CParty;
    ASSERT_NE(party, nullptr);
    // A copy of the member list: it still holds all four after the grab shortens the party's own
    // list, so the indices below stay put.
    std::vector<Hero*> m = party->CMembers;
    for (std::size_t i = 1; i < m.size(); ++i) {
        // The leader is index 0 and stands furthest along x; each follower is one gap behind and
        // 0.1 lower.
        EXPECT_NEAR(m[i - 1]->v3AnchoredPos().x - m[i]->v3AnchoredPos().x, Party::fGap, 0.01f);
        EXPECT_NEAR(m[i - 1]->v3AnchoredPos().y - m[i]->v3AnchoredPos().y, 0.1f, 0.001f);
        EXPECT_EQ(m[i]->eType, Hero::Type::Party);
    }
    int lv = m[0]->nLv;
    EXPECT_EQ(lv, UserInfo::Instance()->GetHeroLv() + 10);

    // The leader climbs; the column waits; one purchase levels up everybody.
    ASSERT_TRUE(StepUntil([&] { return m[0]->eState == Hero::State::VISIT; }, 30));
    Frame();
    // Members that have not passed the ticket yet are left out, since they need not be waiting for
    // the leader.
    for (std::size_t i = 1; i < m.size(); ++i)
        if (m[i]->bTicketing) { EXPECT_EQ(m[i]->eState, Hero::State::IDLE) << i; }
    ASSERT_TRUE(StepUntil([&] { return m[0]->eState == Hero::State::LVUP; }, 8));
    ASSERT_TRUE(StepUntil([&] { return m[0]->eState == Hero::State::WALK; }, 4));
    for (Hero* h : m) {
        EXPECT_EQ(h->nLv, lv + 1);
        EXPECT_TRUE(h->abVisitKiosk[0]) << "no member visits the kiosk later";
    }
    // One purchase counts a sword for each of the four members.
    EXPECT_EQ(Trophy(TrophyType::Sword), 4);

    // Grab the second member: the walkers behind it run to close the gap.
    Step(1.0f);
    Press(m[1]);
    EXPECT_EQ(m[1]->eState, Hero::State::GRAB);
    EXPECT_EQ(m[1]->CParty, nullptr);
    EXPECT_EQ(party->CMembers.size(), 3u);
    // With m[1] gone, m[2] has two gaps to the leader and must run until one is left.
    EXPECT_EQ(m[2]->eState, Hero::State::LINEUP);
    ASSERT_TRUE(StepUntil([&] { return m[2]->eState == Hero::State::WALK; }, 5));
    // The runner stops on a frame boundary and not at the exact spot, hence the wide tolerance of
    // 3 units.
    EXPECT_NEAR(m[0]->v3AnchoredPos().x - m[2]->v3AnchoredPos().x, Party::fGap, 3.0f);
    Release(Vec2{m[1]->rtfMy().x, m[1]->rtfMy().y});
}

TEST_F(HeroSceneTest, TheWholeTailBehindAGrabbedMiddleMemberRunsUntilTheGapIsClosed) {
    // A column of five walking down an empty street; the second is grabbed. Everyone behind the gap runs
    // until the column stands 85 units apart again, whatever the frame step.
    for (float step : {1.0f / 60, 0.1f, 0.25f}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        mng->SpawnRegular(5);
        StopArrivals();
        Frame();
        // The street was emptied after the round before, so the last hero belongs to the new
        // column.
        Party* party = mng->heroes().back()->CParty;
        ASSERT_NE(party, nullptr);
        std::vector<Hero*> m = party->CMembers;
        ASSERT_EQ(m.size(), 5u);
        // Thirty frames are half a second of walking at the smallest step and 7.5 seconds at the
        // largest.
        for (int f = 0; f < 30; ++f) FrameAt(step);
        Press(m[1]);
        ASSERT_EQ(party->CMembers.size(), 4u);
        // The column as it should stand after the grab, without m[1], so neighbours in this list
        // must end up one gap apart.
        const std::vector<Hero*> column = {m[0], m[2], m[3], m[4]};
        auto closed = [&] {
            for (Hero* h : column)
                if (h->eState != Hero::State::WALK) return false;
            return true;
        };
        // Nobody behind the gap walks on while someone ahead of it still runs.
        int walkedOnEarly = 0;
        // The limit is about three seconds of game time whatever the step: 30 frames at 0.1, 12 at
        // 0.25.
        for (int f = 0; f < static_cast<int>(3.0f / step) && !closed(); ++f) {
            FrameAt(step);
            // Starts at 2 because column[1] is the first one behind the gap and has only the
            // leader ahead. Each frame in which a member has stopped running while the one before
            // it still runs adds one.
            for (std::size_t i = 2; i < column.size(); ++i)
                walkedOnEarly += column[i - 1]->eState == Hero::State::LINEUP && column[i]->eState != Hero::State::LINEUP;
        }
        EXPECT_EQ(walkedOnEarly, 0);
        ASSERT_TRUE(closed());
        // The spacing is measured after two more seconds of walking, so a gap that opens again
        // after the run would show too.
        Step(2.0f);
        for (std::size_t i = 1; i < column.size(); ++i)
            EXPECT_NEAR(column[i - 1]->v3AnchoredPos().x - column[i]->v3AnchoredPos().x, Party::fGap, 1.0f) << i;
        // The finger lets go before the heroes are destroyed, so the next round does not start
        // with one still held.
        Release(Vec2{m[1]->rtfMy().x, m[1]->rtfMy().y});
        for (Hero* h : std::vector<Hero*>(mng->heroes())) {
            mng->Forget(h);
            h->node()->Destroy();
        }
        Frame();
    }
}

TEST_F(HeroSceneTest, ShakingRobsAFifthAndTheCoinsPayTheGoldCounter) {
    Hero* h = Spawn();
    h->v3AnchoredPos({300, 0});
    ComeHome(h, BigInt(1000));
    // Sets x again after ComeHome but keeps the height it left the hero at.
    h->v3AnchoredPos({300, h->v3AnchoredPos().y});
    h->isTip = true;  // no fee in the middle of the test
    BigInt start = Gold();
    Press(h);
    ASSERT_EQ(h->eState, Hero::State::GRAB);
    float mid = mng->ScreenWidth() / 2;
    Rect r = h->rtfMy();
    std::vector<BigInt> left;
    for (int swing = 0; swing < 6; ++swing) {
        // Each move lands on the other side of the screen's middle, a jump of 120 units from the
        // second one on, which counts as a shake.
        MoveTo({mid + (swing % 2 == 0 ? 60.0f : -60.0f), r.y + 40});
        left.push_back(h->lGold);
    }
    // Each shake takes 210 from the 1000: 790, 580, 370, 160. The fifth finds less than that and
    // takes the remaining 160, and the sixth finds nothing.
    EXPECT_EQ(left, (std::vector<BigInt>{790, 580, 370, 160, 0, 0}));
    // The robbery is counted as soon as the gold leaves the hero, ahead of the counter.
    EXPECT_EQ(Stat(Statistics::Rob), 1000);
    EXPECT_EQ(Gold(), start) << "the coins are still falling";
    // Five shakes took gold, so at least five bursts are in the air; after the wait below none may
    // be left.
    EXPECT_GE(mng->CLoseGoldMng->bursts(), 5);
    Release({mid, r.y + 40});
    Step(2.5f);
    EXPECT_EQ(Gold(), start + BigInt(1000));
    EXPECT_EQ(UserInfo::Instance()->Income(IncomeSource::Dropped), BigInt(1000));
    EXPECT_EQ(mng->CLoseGoldMng->bursts(), 0);
}

TEST_F(HeroSceneTest, FreePassHeroesAlwaysCrashWithoutTheTrophy) {
    for (int i = 0; i < 3; ++i) {
        BigInt gold = Gold();
        Hero* h = mng->SpawnShootingHero();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->eState, Hero::State::SPAWNSHOOTING);
        ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::CRASH; }, 3));
        EXPECT_FALSE(h->bOnThrow);
        // It lands exactly on its own ground height, neither above nor below it.
        EXPECT_FLOAT_EQ(h->WorldPos().y, h->fLimitPosY);
        ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::WALK; }, 3)) << "gets up and walks on";
        EXPECT_TRUE(h->bTicketing);
        Step(4.0f);
        // The gold is compared after four seconds of walking, so a ticket charged late would show
        // as well.
        EXPECT_EQ(Gold(), gold) << "a free pass pays no ticket";
    }
    // Checked after all three crashes: a fall the player did not cause must not count.
    EXPECT_EQ(Trophy(TrophyType::FallDown), 0);
}

TEST_F(HeroSceneTest, AHardLandingRobsTheUnitAndCountsTheFall) {
    Hero* h = Spawn();
    ComeHome(h, BigInt(400));
    h->isTip = true;
    h->v3AnchoredPos({360, h->v3AnchoredPos().y});
    BigInt start = Gold();
    Press(h);
    Rect r = h->rtfMy();
    Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
    // Straight up fast and let go: the fall makes it land faster than a soft landing allows.
    for (int i = 1; i <= 5; ++i) MoveTo(c + Vec2{0, 40.0f * static_cast<float>(i)});
    // Lets go at the height the last move reached, 5 times 40 = 200 above the grab point.
    Release(c + Vec2{0, 200});
    EXPECT_TRUE(h->bOnThrow);
    ASSERT_TRUE(StepUntil([&] { return !h->bOnThrow; }, 3));
    EXPECT_EQ(h->eState, Hero::State::CRASH);
    EXPECT_EQ(Trophy(TrophyType::FallDown), 1);
    // The landing takes all 400 at once, unlike a shake, which takes a part.
    EXPECT_EQ(h->lGold, 0);
    EXPECT_EQ(Stat(Statistics::Rob), 400);
    EXPECT_FLOAT_EQ(h->ReviewPoint(), 2.5f);
    Step(2.5f);
    // Two and a half seconds cover both the flight of the coins and the hero getting up again.
    EXPECT_EQ(Gold(), start + BigInt(400));
    EXPECT_EQ(h->eState, Hero::State::WALK) << "runs away crying";
    EXPECT_TRUE(h->bRun);
}

TEST_F(HeroSceneTest, BigAndSmallHeroesComeOutOfTheDungeon) {
    // During a curse every hero comes out small, with a green face.
    Hero* small = Spawn();
    // The first flag is the curse itself; the second is still off and turns on once the hero is
    // released.
    mng->isImprecation = {true, false};
    small->DungeonExit(BigInt(500));
    EXPECT_EQ(small->eType, Hero::Type::Small);
    EXPECT_EQ(small->ulStealGold, 500);
    EXPECT_FLOAT_EQ(small->node()->localScale.x, 0.7f);
    // Its release announces the curse and starts the last minute of it.
    ASSERT_TRUE(StepUntil([&] { return mng->isImprecation[1]; }, 2));
    EXPECT_NEAR(mng->fImprecationTime, 60, 0.05f);
    // Ends the curse, since otherwise the next hero would come out small as well.
    mng->isImprecation = {false, false};

    // One hero in a hundred comes out rich: ten times the gold, robbed a tenth at a time.
    std::uint64_t seed = 0;
    // Looks for a seed whose first draw from 0 to 99 is 0, the one that makes a hero rich.
    for (;; ++seed) {
        Random::Seed(seed);
        if (Random::Range(0, 100) == 0) break;
    }
    Hero* big = Spawn();
    // Seeds again after Spawn, which may use up draws of its own; DungeonExit must get the 0 as
    // its first draw.
    Random::Seed(seed);
    big->DungeonExit(BigInt(500));
    EXPECT_EQ(big->eType, Hero::Type::Big);
    EXPECT_EQ(big->lGold, 5000);
    // The hero carries 10 times 500 = 5000, but the unit to rob stays 500, and so does the base of
    // the exit fee.
    EXPECT_EQ(big->ulStealGold, 500);
    EXPECT_FLOAT_EQ(big->node()->localScale.x, 1.5f);
    EXPECT_EQ(UserInfo::Instance()->GetVAT(big->ulStealGold), UserInfo::Instance()->GetVAT(BigInt(500)));
}

TEST_F(HeroSceneTest, HonorAtTheExitGrowsWithTheLevel) {
    struct Case {
        int lv;
        std::set<std::uint64_t> allowed;
    } cases[] = {{19, {0}}, {25, {0, 1}}, {35, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::set<std::uint64_t> seen;
        // Forty heroes per level make it very likely that each allowed amount turns up, which the
        // comparison of whole sets requires.
        for (int i = 0; i < 40; ++i) {
            Hero* h = Spawn();
            h->nLv = c.lv;
            std::uint64_t honor = UserInfo::Instance()->ulHonorPoint();
            h->DungeonExit(BigInt(10));
            // The honor is credited within DungeonExit itself, so the hero can be destroyed right
            // after.
            EXPECT_EQ(UserInfo::Instance()->ulHonorPoint(), honor + h->ulHonor);
            seen.insert(h->ulHonor);
            mng->Forget(h);
            h->node()->Destroy();
        }
        EXPECT_EQ(seen, c.allowed) << "level " << c.lv;
    }
}

TEST_F(HeroSceneTest, AHeroGrabbedDuringItsLevelUpSkipsIt) {
    OpenKioskWithGoods();
    Hero* h = Spawn();
    ASSERT_TRUE(StepUntil([&] { return h->eState == Hero::State::LVUP; }, 25));
    // During LVUP the level is still the old one; it rises only when the level-up finishes, so a
    // grab can cancel it.
    int lv = h->nLv;
    Press(h);
    Rect r = h->rtfMy();
    Release({r.x + r.w / 2, r.y + r.h / 2});
    // Long enough for the level-up to have ended, so one that merely came late would be noticed.
    Step(3.5f);
    EXPECT_EQ(h->nLv, lv);
    EXPECT_EQ(Trophy(TrophyType::Sword), 0);
    EXPECT_EQ(h->eState, Hero::State::WALK);
}

TEST_F(HeroSceneTest, TheTopHeroUnderTheFingerIsGrabbedAndTheDumpFindsIt) {
    Hero* back = Spawn();
    Hero* front = Spawn();
    back->v3AnchoredPos({300, 10});
    // The two overlap around x 300; the one with the lower y stands nearer to the viewer and must
    // win the touch.
    front->v3AnchoredPos({305, -10});
    // The positions were set by hand, so the drawing order has to be worked out again.
    back->SetOrder(mng->GetOrder(back->WorldPos()));
    front->SetOrder(mng->GetOrder(front->WorldPos()));
    Frame();
    Json dump = Json::object();
    game->Describe(dump);
    ASSERT_EQ(dump["heroes"].size(), 2u);
    // Entries follow the order of spawning, so index 1 is the front hero.
    const Json& entry = dump["heroes"][1];
    EXPECT_EQ(entry["id"], front->nId);
    EXPECT_EQ(entry["state"], "WALK");
    EXPECT_EQ(Find(entry["path"].get<std::string>()), front->node());
    // The pointer goes down at the coordinates from the dump, which shows that a script can use
    // them as they are. The event takes effect in the next frame.
    Engine::Get().input().InjectPointer(Input::Phase::Began, {entry["x"].get<float>(), entry["y"].get<float>()});
    Frame();
    EXPECT_EQ(front->eState, Hero::State::GRAB);
    EXPECT_EQ(back->eState, Hero::State::WALK);
    EXPECT_EQ(mng->CSelectHero, front);
}

TEST_F(HeroSceneTest, FightersTakeTheirWeaponsAndArrowsLandHalfASecondLater) {
    // No sword: asked to fight in melee, the hero uses its fists.
    Hero* fists = Spawn();
    fists->SetDungeonAtkType(AttackType::Melee);
    EXPECT_EQ(fists->eAtkType, AttackType::None);

    // Bow 205 is a crossbow: held in the hand for the fight, back on the back afterwards.
    Hero* archer = Spawn();
    // Slot 1 holds the bow; slot 0 is the sword's, as the purchase below shows.
    archer->nWeaponID[1] = 205;
    archer->sprBackWeapon = "Images/Product/product_3_05_use";
    archer->SetDungeonAtkType(AttackType::Standoff);
    archer->eState = Hero::State::DUNGEON;
    int hits = 0;
    // The callback counts the hits, with the target two units to the hero's right.
    archer->ActFight([&] { ++hits; }, archer->WorldPos() + Vec2{2, 0});
    EXPECT_TRUE(archer->bCrossBow);
    EXPECT_EQ(archer->sprFrontWeapon, "Images/Product/product_3_05_use");
    EXPECT_TRUE(archer->sprBackWeapon.empty());
    archer->ArcherAttack();
    ASSERT_TRUE(archer->bBullet);
    // 0.45 seconds stop just short of the half second of flight, and the 0.1 after it goes past
    // the landing.
    Step(0.45f);
    EXPECT_EQ(hits, 0) << "still in the air";
    EXPECT_TRUE(archer->tfBullet->activeSelf());
    Step(0.1f);
    EXPECT_FALSE(archer->bBullet);
    EXPECT_GE(hits, 1) << "it lands wherever the monster is by then";
    archer->FinshDungeon();
    EXPECT_FALSE(archer->bAttack);
    EXPECT_EQ(archer->sprBackWeapon, "Images/Product/product_3_05_use");
    EXPECT_TRUE(archer->sprFrontWeapon.empty());

    // A weapon-smith purchase turns an archer into a melee fighter; an ice cream counts as a sword.
    ProductData sword, iceCream;
    sword.ID = 41;
    sword.KIOSK_ID = 1;
    iceCream.ID = 101;
    iceCream.KIOSK_ID = 6;
    archer->eAtkType = AttackType::Standoff;
    // The result points at the local products, which must stay alive through both LvUp calls.
    ResultHeroLvUp r{1, BigInt(30), &sword};
    archer->LvUp(r);
    EXPECT_EQ(archer->eAtkType, AttackType::Melee);
    EXPECT_EQ(archer->nWeaponID[0], 41);
    r.CProductData = &iceCream;
    archer->LvUp(r);
    // One for the sword and one for the ice cream.
    EXPECT_EQ(Trophy(TrophyType::Sword), 2);
}
