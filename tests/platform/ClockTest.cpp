// The tick clock: only real dates of the years 1 to 9999 are read, and no move leaves that range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/Clock.h"

using qv::Clock;
using qv::FakeClock;
using qv::LocalDateTime;

// Tables of texts and moves drive the parser and the fake clock, and the range constants are
// checked against dates turned into ticks. Parsing yields an optional, so a rejected text is an
// empty result and not some default tick count. Advance tells by its bool whether the move was
// taken, and a refused move must leave NowTicks as it was.
TEST(Clock, ReadsOnlyRealDatesWrittenExactly) {
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"2026-12-24T09:00:00", true}, {"2026-12-24T09:00", true},   {"2024-02-29T23:59:59", true},
        {"2000-02-29T00:00:00", true}, {"0001-01-01T00:00:00", true}, {"9999-12-31T23:59:59", true},
        {"2026-02-31T10:00:00", false}, {"2025-02-29T00:00:00", false}, {"1900-02-29T00:00:00", false},
        {"2026-04-31T00:00:00", false}, {"2026-13-01T00:00:00", false}, {"2026-00-10T00:00:00", false},
        {"0000-06-01T00:00:00", false}, {"2026-12-24T24:00:00", false}, {"2026-12-24T09:60:00", false},
        {"2026-12-24T09:00:60", false}, {"2026-1-24T09:00:00", false},  {" 2026-12-24T09:00:00", false},
        {"+026-12-24T09:00:00", false}, {"2026-12-24T09:00:00Z", false}, {"2026-12-24 09:00:00", false},
        {"2026-12-24T09:00:", false},   {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Clock::ParseIso(c.text).has_value(), c.ok) << c.text;
    EXPECT_EQ(Clock::Format(*Clock::ParseIso("2024-02-29T23:59:59")), "02/29/2024 23:59");
}

TEST(Clock, TheRangeEndsAtTheLastTickOfTheYear9999) {
    // The last whole second plus one second less one tick: the final second belongs to the range
    // in full.
    EXPECT_EQ(Clock::kMaxTicks, Clock::TicksFromDate({9999, 12, 31, 23, 59, 59}) + Clock::kTicksPerSecond - 1);
    EXPECT_EQ(Clock::kMinTicks, Clock::TicksFromDate({1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Clock::Format(Clock::kMaxTicks), "12/31/9999 23:59");
    // A tick before the start reads as the day before at 23:59, never as a negative hour.
    EXPECT_EQ(Clock::DateFromTicks(-1).hour, 23);
}

TEST(Clock, AFakeClockRefusesMovesOutOfRangeAndStaysPut) {
    const std::int64_t start = *Clock::ParseIso("2026-12-24T09:00:00");
    struct Case {
        double seconds;
        bool ok;
    } cases[] = {
        {3 * 3600.0, true},      {-30 * 60.0, true},           {-999999 * 86400.0, false}, {10000000 * 86400.0, false},
        {1e300, false},          {-1e300, false},              {std::nan(""), false},      {std::numeric_limits<double>::infinity(), false},
    };
    // Each case gets its own clock, so an accepted move does not shift the start of the next one.
    for (const auto& c : cases) {
        FakeClock clock(start);
        EXPECT_EQ(clock.Advance(c.seconds), c.ok) << c.seconds;
        if (c.ok) EXPECT_EQ(clock.NowTicks(), start + static_cast<std::int64_t>(c.seconds * Clock::kTicksPerSecond));
        else EXPECT_EQ(clock.NowTicks(), start);
    }
    // The clock starts one second before the end. Half a second fits and leaves half a second, so
    // the full second after it would overshoot and is refused.
    FakeClock last(Clock::kMaxTicks - Clock::kTicksPerSecond);
    EXPECT_TRUE(last.Advance(0.5));
    EXPECT_FALSE(last.Advance(1));
    // At the very first tick even half a second backwards leaves the range.
    FakeClock first(Clock::kMinTicks);
    EXPECT_FALSE(first.Advance(-0.5));
}
