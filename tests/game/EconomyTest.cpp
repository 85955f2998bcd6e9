// The money rules with the game's own examples, and the same rules reached through the player state.
#include <gtest/gtest.h>

#include "game/Economy.h"
#include "game/GVar.h"
#include "game/UserInfo.h"
#include "platform/RecordIO.h"
#include "platform/SaveStore.h"
#include "support/GameFixture.h"

using namespace qv;

// Checks the pure money rules with fixed inputs, then reaches the same rules through UserInfo,
// where upgrade levels, land and fame supply the inputs. The pure tests pin down rounding and
// limits: amounts are cut to whole numbers, and counters stop at the largest value. The player
// tests call Init first, then change the record directly and ask again, so a result has to follow
// the current record.
TEST(Economy, TicketPrice) {
    // The price is 500 times the gold rate, raised by the effect in percent: rate 7 and effect 3
    // give 3500 × 103 ÷ 100 = 3605.
    struct Case {
        std::int32_t goldRate, effect;
        std::uint64_t price;
    } cases[] = {{1, 0, 500}, {10, 25, 6250}, {3, 10, 1650}, {1, 1, 505}, {7, 3, 3605}};
    for (const auto& c : cases) EXPECT_EQ(economy::TicketPrice(c.goldRate, c.effect), c.price) << c.goldRate << " " << c.effect;
}

TEST(Economy, FameBonusTruncatesAfterTheProduct) {
    struct Case {
        const char* amount;
        std::uint64_t fame;
        const char* bonus;
    } cases[] = {{"6250", 0, "0"}, {"6250", 1000, "3125"}, {"500", 3, "0"}, {"500", 2000, "500"},
                 {"-6250", 1000, "-3125"}, {"123456789012345678901234567890", 2000, "123456789012345678901234567890"}};
    // Fame 2000 doubles the amount, so the bonus is amount × fame ÷ 2000: 500 × 3 = 1500 gives 0.
    // Dividing first would lose the whole bonus of 500 at fame 2000, because 500 ÷ 2000 is already
    // 0.
    for (const auto& c : cases)
        EXPECT_EQ(bigint::ToDecimal(economy::FameBonus(bigint::ParseOrZero(c.amount), c.fame)), c.bonus) << c.amount;
}

TEST(Economy, VatHeroLevelVendingHonor) {
    EXPECT_EQ(economy::Vat(BigInt(1000), 0), 200);
    EXPECT_EQ(economy::Vat(BigInt(999), 5), 249);  // 999 × 25 ÷ 100 truncates
    EXPECT_EQ(economy::HeroLevel(0), 1);
    EXPECT_EQ(economy::HeroLevel(4), 5);
    // Ten percent of 1999 is 199.9, cut to 199.
    EXPECT_EQ(economy::VendingMachine(BigInt(1999), 10), 199);
    EXPECT_EQ(economy::HonorGain(5, 2), 15u);
    EXPECT_EQ(economy::HonorGain(5, 0), 5u);
}

TEST(Economy, SpawnRange) {
    struct Case {
        std::int32_t effect;
        float min, max;
    } cases[] = {{0, 3.5f, 5.0f}, {40, 2.1f, 3.0f}, {100, 0.0f, 0.0f}};
    // The effect shortens both ends by its percentage: 40 leaves 60 % of 3.5 and 5.0, which is 2.1
    // and 3.0. At 100 nothing is left.
    for (const auto& c : cases) {
        auto r = economy::HeroSpawnRange(c.effect);
        EXPECT_NEAR(r.min, c.min, 1e-5) << c.effect;
        EXPECT_NEAR(r.max, c.max, 1e-5) << c.effect;
    }
}

TEST(Economy, LevelUpgradePriceUsesSinglePrecisionGrowth) {
    struct Case {
        std::uint64_t price;
        float inflation;
        std::int32_t level;
        std::uint64_t gems;
    } cases[] = {{10, 1.5f, 0, 10}, {10, 1.5f, 1, 15}, {10, 1.5f, 2, 22}, {100, 1.1f, 3, 133}, {7, 2.0f, 10, 7168}};
    // The price grows by the factor once per level and is then cut: 10 × 1.5 × 1.5 = 22.5 gives
    // 22. Level 0 costs the plain price.
    for (const auto& c : cases)
        EXPECT_EQ(economy::LevelUpgradePrice(c.price, c.inflation, c.level), c.gems) << c.level;
}

TEST(Economy, AnUpgradeIsCompleteAtItsTopValueAndCountsStopAtTheLargest) {
    struct Level {
        std::int32_t step, top, level;
    } levels[] = {{1, 11, 11}, {60, 480, 8}, {3, 30, 10}, {5, 50, 10}, {0, 5, 0}, {2, 0, 0}};
    // The level is top ÷ step, as in 480 ÷ 60 = 8; a step of 0 gives level 0 instead of a division
    // by zero.
    for (const auto& c : levels) EXPECT_EQ(economy::CompletedLevel(c.step, c.top), c.level) << c.step << " " << c.top;
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    EXPECT_EQ(economy::AddCapped(40, 2), 42u);
    EXPECT_EQ(economy::AddCapped(kMax - 2, 2), kMax);
    // One more than the largest value would wrap round to 0 in plain unsigned addition.
    EXPECT_EQ(economy::AddCapped(kMax - 2, 3), kMax);
    EXPECT_EQ(economy::AddCapped(kMax, kMax), kMax);
}

// The rules through UserInfo: the player's level upgrades and the land decide the inputs.
class EconomyPlayer : public test::GameFixture {};

TEST_F(EconomyPlayer, RulesReadTheLevelUpgradesAndTheLand) {
    auto& user = *UserInfo::Instance();
    user.Init(nullptr, nullptr);
    EXPECT_EQ(user.GetTicketPrice(), 500u);
    EXPECT_EQ(user.GetVAT(BigInt(1000)), 200);
    EXPECT_EQ(user.GetTextVAT(), 20);
    EXPECT_EQ(user.GetHeroLv(), 1);

    // Fixture upgrade 8 gives 5 % a level, 9 gives 2 points, 10 one level, 12 10 %, 13 10 %.
    for (auto& u : user.aCMyUpgrade()) u.nLv = 2;
    // At level 2 the ticket effect is 10 %, so 500 becomes 550. The VAT rate is 20 + 4 = 24 %, the
    // hero level 1 + 2, and the vending share 20 % of 1000.
    EXPECT_EQ(user.GetTicketPrice(), 550u);
    EXPECT_EQ(user.GetVAT(BigInt(1000)), 240);
    EXPECT_EQ(user.GetTextVAT(), 24);
    EXPECT_EQ(user.GetHeroLv(), 3);
    EXPECT_EQ(user.GetVendingMachine(BigInt(1000)), 200);
    // The time is drawn from a range, so repeated draws test its bounds, here 2.8 to 4.0 after the
    // 20 % cut; the small margin allows for float rounding.
    for (int i = 0; i < 50; ++i) {
        float t = user.GetHeroSpawnTime();
        EXPECT_GE(t, 3.5f * 0.8f - 1e-5f);
        EXPECT_LE(t, 5.0f * 0.8f + 1e-5f);
    }

    user.CSaveData.nCurrAreaIdx = 2;  // fixture land 2: gold rate 10
    user.CSaveData.ulFamePoint = 1000;
    EXPECT_EQ(user.GetProfitRateDueToLands(), 10u);
    EXPECT_EQ(user.GetExpendRateDueToLands(), 5u);
    BigInt before = user.ulGold();
    TicketData t = user.SetTicketing();
    // The ticket is 500 × 10 × 1.10 = 5500, and fame 1000 adds half of it. The returned amount
    // already includes the bonus, and gold rises by exactly that sum.
    EXPECT_EQ(t.ulGold, 5500 + 2750);
    EXPECT_EQ(user.ulGold(), before + t.ulGold);

    user.AcquireHonorPoint(5);
    EXPECT_EQ(user.ulHonorPoint(), 15u);
}

TEST_F(EconomyPlayer, MissingLevelUpgradeEntries) {
    auto& user = *UserInfo::Instance();
    user.Init(nullptr, nullptr);
    // With no entries at all, ticket price and VAT are 0, unlike at level 0, where they are 500
    // and 200. The VAT percentage and the hero level keep their base values.
    user.aCMyUpgrade().clear();
    EXPECT_EQ(user.GetTicketPrice(), 0u);
    EXPECT_EQ(user.GetVAT(BigInt(1000)), 0);
    EXPECT_EQ(user.GetTextVAT(), 20);
    EXPECT_EQ(user.GetHeroLv(), 1);
    EXPECT_EQ(user.GetVendingMachine(BigInt(1000)), 0);
}

TEST_F(EconomyPlayer, TreasureAddsGoldWithoutTouchingTheLabel) {
    auto& user = *UserInfo::Instance();
    user.Init(nullptr, nullptr);
    user.SetDungeonTreasure(TicketData{BigInt(2500)});
    EXPECT_EQ(user.ulGold(), 12500);
    UserInfo::SaveData stored;
    // Loaded into a separate record, which shows that the treasure was also saved: 10000 + 2500.
    ASSERT_EQ(LoadRecord(store, "Quorvandell_UserData", stored), RecordStatus::Read);
    EXPECT_EQ(stored.ulGold, 12500);
}
