// The kiosk rules with numbers: the tier a base level grants, the open price, the free-pass countdown text.
#include <gtest/gtest.h>

#include "market/BaseMenu.h"
#include "market/Kiosks.h"
#include "market/PageEntrance.h"

using namespace qv;

TEST(KioskRules, TierRisesOneStepAtLevelsFiveTenFifteenOnly) {
    struct Case {
        int lv, stored, expected;
    } cases[] = {
        {4, 1, 1},   {5, 0, 1},  {5, 1, 1},  {6, 1, 1},   {10, 1, 2}, {15, 1, 2},  // one step per call
        {15, 2, 3},  {15, 3, 3}, {19, 1, 1}, {20, 1, 1},  {20, 3, 3}, {25, 1, 1},  // never from 20 on
        {15, 19, 19}, {15, 20, 20}, {15, 25, 25}, {0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TierForBaseLevel(c.lv, c.stored), c.expected) << "level " << c.lv << ", stored tier " << c.stored;
}

TEST(KioskRules, FirstKioskCostsFiveThousandTheOthersTheirFirstRecipe) {
    EXPECT_EQ(OpenCost(1, BigInt(200)), 5000);
    EXPECT_EQ(OpenCost(1, BigInt(999999)), 5000);
    EXPECT_EQ(OpenCost(2, BigInt(123456)), 123456);
}

TEST(KioskRules, FreePassCountdownAddsASecondAndDropsHours) {
    constexpr std::int64_t s = 10'000'000;
    struct Case {
        std::int64_t ticks;
        const char* text;
    } cases[] = {{0, ""}, {592 * s / 10, "1:00"}, {(3600 + 125) * s, "2:06"}, {5 * s, "0:06"}};
    for (const auto& c : cases) EXPECT_EQ(FreePassTimeText(c.ticks), c.text) << c.ticks;
}
