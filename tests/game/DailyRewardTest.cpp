// The daily reward cycle with a fake clock: due days, the month-and-day rule, the cycle's restart, each kind's counter.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/GVar.h"
#include "game/UserInfo.h"
#include "market/EventMng.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "support/GameFixture.h"

using namespace qv;

namespace {
// Checks the daily claim and the free gifts at times the tests choose. The fixture puts a fake
// clock in place of the global one; a case then writes the player record by hand, sets the time,
// claims, and compares the result with the counters in memory and the text in the store. The
// record is rebuilt for each table row, so no row depends on the one before. `At` turns ISO text
// into the ticks that the record and the clock use, and needs text that parses.
std::int64_t At(const char* iso) { return *Clock::ParseIso(iso); }
}  // namespace

class DailyRewardTest : public test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        clock = std::make_shared<FakeClock>(At("2024-03-05T10:00:00"));
        Clock::Set(clock);
        user = UserInfo::Instance();
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_FALSE(GVar::Instance()->dailyRewardDatas.empty());
    }
    void TearDown() override {
        // The fake clock is taken out before the base fixture goes down, so it is not left in
        // place for the next test.
        Clock::Set(nullptr);
        GameFixture::TearDown();
    }
    std::shared_ptr<FakeClock> clock;
    UserInfo* user = nullptr;
};

TEST_F(DailyRewardTest, ClaimsFollowTheMonthAndDayOfTheLastClaim) {
    // Taken from the table, so the restart case holds for a table of another length: a count equal
    // to the number of rows goes to 1, not to rows + 1.
    const auto rows = static_cast<std::int32_t>(GVar::Instance()->dailyRewardDatas.size());
    struct Case {
        const char* name;
        std::optional<const char*> last;  // none: a new save (tick 0)
        std::int32_t nDay;
        const char* now;
        bool granted;
        std::int32_t nDayAfter;
    };
    const Case cases[] = {
        {"first day of a new save", std::nullopt, 0, "2024-03-05T10:00:00", true, 1},
        {"the next day", "2024-03-05T10:00:00", 1, "2024-03-06T00:00:01", true, 2},
        {"the same day again", "2024-03-05T08:00:00", 1, "2024-03-05T23:59:59", false, 1},
        {"after the last row the cycle restarts", "2024-03-05T10:00:00", rows, "2024-03-06T10:00:00", true, 1},
        {"next month, same day of the month", "2024-03-05T10:00:00", 3, "2024-04-05T10:00:00", true, 4},
        {"next year, same month and day: not due", "2024-03-05T10:00:00", 3, "2025-03-05T10:00:00", false, 3},
    };
    for (const Case& c : cases) {
        user->CSaveData = UserInfo::SaveData();
        user->myDailyReward().nDay = c.nDay;
        user->myDailyReward().getRewardTime = c.last ? At(*c.last) : 0;
        clock->SetTicks(At(c.now));
        EXPECT_EQ(user->GetDailyReward(), c.granted) << c.name;
        EXPECT_EQ(user->myDailyReward().nDay, c.nDayAfter) << c.name;
        // A grant stores the time of the claim itself, and a refused claim leaves the old time.
        // Hours passed do not matter: 10:00 to 00:00:01 the next day is about 14 hours and is
        // granted, while 08:00 to 23:59:59 on one day is not.
        EXPECT_EQ(user->myDailyReward().getRewardTime, c.granted ? At(c.now) : (c.last ? At(*c.last) : 0)) << c.name;
        // A grant is saved at once.
        if (c.granted) {
            // Read back from the store, so a grant that changed only the memory would fail here.
            Json stored = Json::parse(*store.GetString(GVar::UserSaveFile));
            EXPECT_EQ(stored["myDailyReward"]["nDay"], c.nDayAfter) << c.name;
        }
    }
}

TEST_F(DailyRewardTest, EachKindLandsInItsCounter) {
    struct Case {
        std::int32_t kind;
        std::int32_t feed[4];
        std::uint64_t gems;
        std::int32_t tickets;
        std::int32_t passes;
    };
    // From 100 gems, no feed, no tickets and five passes, each kind granting 30.
    const Case cases[] = {
        {1, {30, 0, 0, 0}, 100, 0, 5}, {2, {0, 30, 0, 0}, 100, 0, 5}, {3, {0, 0, 30, 0}, 100, 0, 5},
        {4, {0, 0, 0, 30}, 100, 0, 5}, {5, {0, 0, 0, 0}, 130, 0, 5},  {6, {0, 0, 0, 0}, 100, 30, 5},
        {7, {0, 0, 0, 0}, 100, 0, 35}, {9, {0, 0, 0, 0}, 100, 0, 5},
    };
    for (const Case& c : cases) {
        // Passes are stored under a key of their own, which a new SaveData does not clear. Without
        // this line kind 9 would still find the 35 passes of kind 7.
        store.DeleteKey(EventMng::kSaveKey);
        // With a single row, the first claim of a new record must take this one. Kinds 1 to 4 go
        // to feed slot kind - 1, so kind 3 fills slot 2.
        GVar::Instance()->dailyRewardDatas = {DailyRewardData{c.kind, 30}};
        user->CSaveData = UserInfo::SaveData();
        user->CSaveData.ulGem = 100;
        ASSERT_TRUE(user->GetDailyReward()) << c.kind;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(user->nFeedCnt()[static_cast<std::size_t>(k)], c.feed[k]) << c.kind;
        EXPECT_EQ(user->ulGem(), c.gems) << c.kind;
        EXPECT_EQ(user->nCostumeTicket(), c.tickets) << c.kind;
        auto events = store.GetString(EventMng::kSaveKey);
        std::int32_t passes = events ? Json::parse(*events)["nFreePass"].get<std::int32_t>() : 5;
        EXPECT_EQ(passes, c.passes) << c.kind;
        // An unknown kind grants nothing, but the day still counts.
        EXPECT_EQ(user->myDailyReward().nDay, 1) << c.kind;
    }
}

// The claim is refused before anything changes: the day count does not restart, and no claim time
// is stored.
TEST_F(DailyRewardTest, AnEmptyTableGrantsNothingAndKeepsTheProgress) {
    GVar::Instance()->dailyRewardDatas.clear();
    user->myDailyReward().nDay = 4;
    EXPECT_FALSE(user->GetDailyReward());
    EXPECT_EQ(user->myDailyReward().nDay, 4);
    EXPECT_EQ(user->myDailyReward().getRewardTime, 0);
}

TEST_F(DailyRewardTest, FreeGiftsAddFeedAndGems) {
    user->CSaveData.nFeedCnt = {0, 5, 0, 1};
    user->NormalFreeGift(2);
    user->NormalFreeGift(7);  // no such counter: nothing
    EXPECT_EQ(user->nFeedCnt(), (std::array<std::int32_t, 4>{0, 5, 1, 1}));
    // The gold gift adds 2 to each of the four counters; the reward gift below adds 2 again and 3
    // gems.
    user->GoldFreeGift();
    EXPECT_EQ(user->nFeedCnt(), (std::array<std::int32_t, 4>{2, 7, 3, 3}));
    user->RewardFreeGift();
    EXPECT_EQ(user->nFeedCnt(), (std::array<std::int32_t, 4>{4, 9, 5, 5}));
    EXPECT_EQ(user->ulGem(), 3u);
    EXPECT_EQ(Json::parse(*store.GetString(GVar::UserSaveFile))["ulGem"], 3);
}
