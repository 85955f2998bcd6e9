// The storage yard's rules: minutes credited for a time away, stacks drawn from the count, capacity and price, looks, the offline amount.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/GVar.h"
#include "game/GameMain.h"
#include "game/UserInfo.h"
#include "market/PageStorageYard.h"
#include "market/StorageYardMng.h"
#include "market/StorageYardView.h"
#include "platform/Clock.h"
#include "support/GameFixture.h"

using namespace qv;

namespace {
// Checks the yard's rules as plain functions of stored time, box count and level, then the offline
// payment, which also reads the user's upgrades and fame. Times are in clock ticks, and this
// constant turns minutes into them. The yard tests need no scene or user; the payment test runs in
// a game fixture and changes the user step by step, so its order matters.
constexpr std::int64_t kMinute = 60 * Clock::kTicksPerSecond;
// A fixed date keeps the results independent of the real clock. It must not be 0, which stands for
// a time never stored.
const std::int64_t kAway = Clock::TicksFromDate({2024, 5, 1, 12, 0, 0});
}  // namespace

TEST(StorageYardRules, MinutesCreditedForATimeAway) {
    struct Case {
        const char* name;
        std::int64_t stored, now;
        std::int32_t boxes, credited;
    };
    const std::int64_t tenYears = 3652LL * 24 * 60 * kMinute;
    // Whole minutes count, limited to 0 at the bottom and the boxes held at the top: 59.9 minutes
    // give 59, and one tick short of a minute gives 0.
    const Case cases[] = {
        {"59.9 minutes use 59 boxes", kAway, kAway + 599 * kMinute / 10, 60, 59},
        {"three hours empty a yard of 60", kAway, kAway + 180 * kMinute, 60, 60},
        {"exactly the boxes held", kAway, kAway + 60 * kMinute, 60, 60},
        {"a time never stored counts as forever", 0, kAway, 60, 60},
        {"under a minute credits nothing", kAway, kAway + kMinute - 1, 60, 0},
        {"an empty yard credits nothing", kAway, kAway + 30 * kMinute, 0, 0},
        {"a clock set back hours credits nothing", kAway, kAway - 5 * 60 * kMinute, 60, 0},
        {"ten years on credit the full yard only", kAway, kAway + tenYears, 480, 480},
        {"the clock's whole range", Clock::kMinTicks, Clock::kMaxTicks, 480, 480},
        {"the clock's whole range backwards", Clock::kMaxTicks, Clock::kMinTicks, 480, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StorageYardMng::CreditedMinutes(c.stored, c.now, c.boxes), c.credited) << c.name;
}

TEST(StorageYardRules, EachStackStandsForSixtyBoxes) {
    struct Case {
        std::int32_t boxes, lv;
        float fills[8];
    };
    // An unlocked stack i shows what is left after i × 60 boxes, kept between 0 and 1: 130 boxes
    // at level 4 give 1, 1, 10/60 and 0.
    const Case cases[] = {
        // Locked stacks beyond the level stay drawn full (and tinted black by the level display).
        {95, 2, {1, 35.0f / 60, 1, 1, 1, 1, 1, 1}},
        {0, 1, {0, 1, 1, 1, 1, 1, 1, 1}},
        {60, 1, {1, 1, 1, 1, 1, 1, 1, 1}},
        {130, 4, {1, 1, 10.0f / 60, 0, 1, 1, 1, 1}},
        {480, 8, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(PageStorageYard::StackFill(c.boxes, c.lv, i), c.fills[i]) << c.boxes << " boxes, level " << c.lv << ", stack " << i;
}

TEST(StorageYardRules, CapacityPriceAndLookByLevel) {
    struct Case {
        std::int32_t lv, capacity;
        const char* cost;
        std::int32_t tier;
    };
    // The yard's row: 60 boxes a level, 20,000 gold times 6 to the power of the level bought.
    const Case cases[] = {{1, 60, "20000", 0},     {2, 120, "120000", 0},    {3, 180, "720000", 1},
                          {4, 240, "4320000", 1},  {5, 300, "25920000", 2},  {6, 360, "155520000", 2},
                          {7, 420, "933120000", 3}, {8, 480, "5598720000", 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(PageStorageYard::Capacity(60, c.lv), c.capacity) << c.lv;
        // Level 1 is the plain price, so the exponent is one less than lv: level 3 costs 20,000 ×
        // 36 = 720,000. Level 8 no longer fits in 32 bits.
        EXPECT_EQ(bigint::ToDecimal(PageStorageYard::UpgradeCost(BigInt(20000), 6.0f, c.lv)), c.cost) << c.lv;
        // The look changes every second level, at 3, 5 and 7.
        EXPECT_EQ(StorageYardView::GetTier(c.lv), c.tier) << c.lv;
    }
}

class OfflinePaymentTest : public test::GameFixture {};

TEST_F(OfflinePaymentTest, DoubledThenVendingMachineThenFame) {
    UserInfo* user = UserInfo::Instance();
    user->Init(nullptr, nullptr);
    // With no machine level and no fame yet, the doubling shows alone.
    EXPECT_EQ(GameMain::OfflinePayment(*user, BigInt(1000)), BigInt(2000));
    EXPECT_EQ(GameMain::OfflinePayment(*user, BigInt(0)), BigInt(0));

    const UpgradeData* vending = GVar::Instance()->GetUpgradeData(13);
    ASSERT_NE(vending, nullptr);
    // Guards the division below against zero.
    ASSERT_GT(vending->VALUE_FOR_GRADE, 0);
    // Picks the level whose effect is 10 %: at 2 per level that is level 5. A value that does not
    // divide 10 would miss it, and the ASSERT after the loop stops the test there.
    for (MyUpgrade& u : user->aCMyUpgrade())
        if (u.nID == 13) u.nLv = 10 / vending->VALUE_FOR_GRADE;
    ASSERT_EQ(user->UpgradeEffect(13), 10);
    // Machine and fame multiply: 2,000 × 1.1 × 2 = 4,400, where adding 10 % and 100 % would give
    // 4,200.
    user->CSaveData.ulFamePoint = 2000;
    // 2,000 → 2,200 with the machine's tenth → doubled by 2,000 fame points.
    EXPECT_EQ(GameMain::OfflinePayment(*user, BigInt(1000)), BigInt(4400));
}
