// The numeric rules of the shelves, recipes and upgrades, with their edge cases.
#include <gtest/gtest.h>

#include <cmath>

#include "market/ListItemLvUpgrade.h"
#include "market/ListItemProduct.h"
#include "market/Merchandise.h"
#include "market/PageProduct.h"
#include "market/PagePurchase.h"
#include "market/PageUpgrade.h"
#include "platform/BigInt.h"

using namespace qv;

namespace {
// Checks the shop's arithmetic through static and free functions, with no scene or saved state: a
// table row goes in and the exact result is compared. Prices are BigInt, and Big makes them from
// plain numbers for the tables. Most rows are chosen where a fraction is lost, because the point
// at which a rule truncates decides the last digit.
BigInt Big(long long v) { return BigInt(v); }
}

TEST(ShelfRules, RecipeGoldPrice) {
    struct Case {
        const char* name;
        long long buy;
        float scale;
        int discount;
        bool bargain;
        long long price;
    };
    // 1.125 cubed is 1.423828125, which a float holds exactly, so 1423 comes from cutting the
    // scale to 1.423 and not from float error.
    const float thrice = 1.125f * 1.125f * 1.125f;
    const Case cases[] = {
        {"plain", 1000, 1.0f, 0, false, 1000},
        {"one rise", 200, 1.125f, 0, false, 225},
        {"two rises truncate to thousandths", 200, 1.125f * 1.125f, 0, false, 253},
        {"three rises", 1000, thrice, 0, false, 1423},
        {"discount", 1000, 1.0f, 20, false, 800},
        {"discount and bargain sale", 1000, 1.0f, 20, true, 400},
        {"bargain sale truncates", 225, 1.0f, 0, true, 112},
        {"discount truncates", 999, 1.0f, 30, false, 700},
    };
    // The discount is truncated before it is taken off: 30 % of 999 is 299.7, cut to 299, which
    // leaves 700 and not 699. The sale then halves what is left.
    for (const Case& c : cases)
        EXPECT_EQ(ListItemProduct::GoldPrice(Big(c.buy), c.scale, c.discount, c.bargain), Big(c.price)) << c.name;
}

TEST(ShelfRules, RowStatesByBaseLevel) {
    // 0 gold, 1 gems, 2 preview, 3 hidden; rows 0..13.
    struct Case {
        int base;
        int states[14];
    };
    const Case cases[] = {
        {1, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {2, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {3, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {4, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {5, {0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {12, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 3, 3}},
    };
    // Levels 1 to 5 share one layout. By level 12 the gold rows reach row 7, still followed by two
    // gem rows, two previews and hidden rows.
    for (const Case& c : cases)
        for (int k = 0; k < 14; ++k) EXPECT_EQ(PagePurchase::RowState(k, c.base), c.states[k]) << "base " << c.base << " row " << k;
}

TEST(ShelfRules, CooldownCutWithTierBonus) {
    struct Case {
        int cool, upgrade, tier, next;
    };
    const Case cases[] = {
        {7, 30, 0, 5},   // 30 % of 7 is 2.1, truncated to 2
        {7, 30, 1, 5},   // tier 1 gives no bonus
        {10, 0, 2, 9},   // tier 2: 10 %
        {10, 15, 3, 6},  // tier 3: 25 % on top of the upgrade
        {5, 0, 0, 5},
    };
    // Upgrade and tier percentages are added before the cut: 15 + 25 = 40 % of 10 s takes off 4 s.
    for (const Case& c : cases)
        EXPECT_EQ(Merchandise::NextCoolTime(c.cool, CoolTimeCut(c.upgrade, c.tier)), c.next)
            << c.cool << " s, " << c.upgrade << " %, tier " << c.tier;
}

TEST(ShelfRules, SellingPriceRise) {
    // The rise is truncated, not the sum: 3 % of 150 is 4.5, cut to 4.
    EXPECT_EQ(Merchandise::RaisedPrice(Big(150), 3), Big(154));
    EXPECT_EQ(Merchandise::RaisedPrice(Big(150), 0), Big(150));
    EXPECT_EQ(Merchandise::RaisedPrice(Big(9), 100), Big(18));
    // This price is beyond 64 bits, so it is parsed from text; Big takes only a long long.
    EXPECT_EQ(Merchandise::RaisedPrice(bigint::ParseOrZero("100000000000000000000"), 5), bigint::ParseOrZero("105000000000000000000"));
}

TEST(ShelfRules, KioskUpgradePriceWithInflation) {
    struct Case {
        float inflation;
        int lv;
        long long factor;
    };
    const Case cases[] = {{1.5f, 0, 1}, {1.5f, 1, 1}, {1.5f, 2, 2}, {1.5f, 3, 3}, {1.5f, 4, 5}, {1.5f, 5, 7}, {1.5f, 6, 11},
                          {2.2f, 0, 1}, {2.2f, 1, 2}, {10.0f, 3, 1000}};
    // The power is cut to a whole factor before it multiplies 10 × 30: 1.5 to the 4th is 5.06, so
    // the price is 1,500. At 1.5, level 1 therefore costs the same as level 0.
    for (const Case& c : cases)
        EXPECT_EQ(PageUpgrade::UpgradePrice(Big(10), Big(30), c.inflation, c.lv), Big(300 * c.factor))
            << c.inflation << "^" << c.lv;
}

TEST(ShelfRules, InfoCenterUpgradeCostAndValue) {
    EXPECT_EQ(ListItemLvUpgrade::Cost(10, 1.2f, 2), 14u);
    EXPECT_EQ(ListItemLvUpgrade::Cost(10, 1.3f, 0), 10u);
    // 1.3 has no exact binary form, so a cost truncated from slightly below 26 would show here as
    // 25.
    EXPECT_EQ(ListItemLvUpgrade::Cost(20, 1.3f, 1), 26u);
    EXPECT_EQ(ListItemLvUpgrade::ValueText(2, 5, 3), "+15%");
    EXPECT_EQ(ListItemLvUpgrade::ValueText(1, 2, 4), "+8");
    EXPECT_EQ(ListItemLvUpgrade::ValueText(3, 2, 4), "+0");
}

TEST(ShelfRules, FreeProductsAfterTimeAway) {
    struct Case {
        int count, minutes, cap, after;
    };
    const Case cases[] = {{0, 59, 2, 0}, {0, 60, 2, 1}, {0, 130, 2, 2}, {0, 130, 5, 2}, {1, 130, 2, 2}, {0, 600, 4, 4}, {3, -5, 4, 3}};
    // Each full hour adds one up to the cap: 130 minutes add 2, but from 1 with cap 2 the result
    // stays 2. Negative minutes take nothing away.
    for (const Case& c : cases)
        EXPECT_EQ(FreeProductsAfter(c.count, c.minutes, c.cap), c.after) << c.minutes << " min, cap " << c.cap;
}
