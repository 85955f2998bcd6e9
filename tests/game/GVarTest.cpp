// The tables holder: loaders, the land-rate rule and the upgrade lookup.
#include <gtest/gtest.h>

#include "game/GVar.h"
#include "support/GameFixture.h"

using namespace qv;

// Checks what GVar derives from its tables after loading: prices scaled to the land, goals turned
// into seconds, image paths, save keys and lookups by id. The tests work on the fixture's tables
// through the singleton.
class GVarTest : public test::GameFixture {};

TEST_F(GVarTest, LandRateIsRecomputedFromTheTableText) {
    auto& g = *GVar::Instance();
    struct Case {
        std::int32_t profit, expend;
        std::int64_t buy, sell;
    } cases[] = {{3, 2, 300, 120}, {3, 2, 300, 120}, {1, 1, 150, 40}, {10, 7, 1050, 400}};
    for (const auto& c : cases) {
        // Buying follows the expend rate and selling the profit rate: 150 × 7 = 1050 and 40 × 10 =
        // 400. The repeated first case would give 600 and 360 if rates built up on earlier
        // results.
        g.SetLandRate(c.profit, c.expend);
        EXPECT_EQ(g.productDatas[0].biBuyPrice, c.buy);
        EXPECT_EQ(g.productDatas[0].biSellPrice, c.sell);
    }
}

TEST_F(GVarTest, OnlyGoldPricedUpgradesFollowTheLand) {
    auto& g = *GVar::Instance();
    g.SetLandRate(1, 10);
    EXPECT_EQ(g.GetUpgradeData(1)->biBuyPrice, 10000) << "CURRENCY 1 is gold";
    EXPECT_EQ(g.GetUpgradeData(8)->biBuyPrice, 10) << "gems are not scaled";
}

TEST_F(GVarTest, MarketTrophyGoalsAreHoursInTheTable) {
    auto& g = *GVar::Instance();
    // Ids start at 1, so id 12 is at index 11. One hour becomes 3600; the trophy before it keeps
    // its goal of 1.
    EXPECT_EQ(g.trophyDatas[11].ID, 12);
    EXPECT_EQ(g.trophyDatas[11].GOAL_1, 3600u);
    EXPECT_EQ(g.trophyDatas[11].GOAL_5, 36000000u);
    EXPECT_EQ(g.trophyDatas[10].GOAL_1, 1u);
}

TEST_F(GVarTest, LookupsAndDerivedFields) {
    auto& g = *GVar::Instance();
    // An id without a row gives a null pointer, which callers have to expect.
    EXPECT_EQ(g.GetUpgradeData(99), nullptr);
    EXPECT_EQ(g.GetUpgradeData(9)->ID, 9);
    EXPECT_EQ(g.productDatas[1].imgIcon, "Images/Product/product_1_02");
    EXPECT_EQ(g.productDatas[1].imgUse, "Images/Product/product_1_02_use");
    EXPECT_EQ(g.sprGift[2], "Images/Product/giftbox_ads");
    EXPECT_EQ(GVar::KioskNpcKey(3), "Quorvandell_NPCs_3_NPCs");
    EXPECT_EQ(GVar::KioskUpgradeKey(3), "Quorvandell_Kiosk_3_Upgrade");
}

TEST_F(GVarTest, MissingTableStaysEmpty) {
    std::vector<IntroData> rows;
    EXPECT_FALSE(GVar::LoadTable("Data/no_such_table", rows));
    EXPECT_TRUE(rows.empty());
}
