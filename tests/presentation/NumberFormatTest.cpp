// The large-number displays and thousands separators, with the game's own examples.
#include <gtest/gtest.h>

#include "platform/BigInt.h"
#include "presentation/NumberFormat.h"

using qv::BigInt;
using qv::NumberFormat;

TEST(NumberFormat, BigDisplay) {
    struct Case {
        const char* amount;
        const char* shown;
    } cases[] = {
        {"0", "0"},          {"999", "999"},       {"1000", "1000"},       {"1001", "1K"},
        {"1500", "1.5K"},    {"10000", "10K"},     {"1234567", "1.23M"},   {"1235999", "1.24M"},
        {"999999", "1000K"}, {"1000000", "1000K"}, {"1000000000", "1000M"}, {"-1234567", "-1.23M"},
        {"-999", "-999"},
        {"1000000000000000000000000000000000000000000000000000000000", "1Q"},     // 10^57
        {"1000000000000000000000000000000000000000000000000000000000000", "1000Q"},  // 10^60
        {"123456789000000000000000000000000000000000000000000000000000000", "123456.79Q"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::FormatBig(qv::bigint::ParseOrZero(c.amount)), c.shown) << c.amount;
}

TEST(NumberFormat, U64Display) {
    struct Case {
        std::uint64_t amount;
        const char* shown;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1K"}, {1234567, "1.23M"}, {999999, "1000K"}, {1000000, "1M"},
                 {1500, "1.5K"}};
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::FormatU64(c.amount), c.shown) << c.amount;
}

TEST(NumberFormat, TwoDecimalsRoundsHalfAwayFromZeroOnFifteenDigits) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{10.0, "10"}, {1.5, "1.5"}, {1.005, "1.01"}, {999.999, "1000"}, {1.234, "1.23"},
                 {-1.235, "-1.24"}, {0.004, "0"}, {0.005, "0.01"}, {123456.789, "123456.79"}};
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::TwoDecimals(c.value), c.shown) << c.value;
}

TEST(NumberFormat, CommaText) {
    EXPECT_EQ(NumberFormat::Comma(std::int32_t{1234567}), "1,234,567");
    EXPECT_EQ(NumberFormat::Comma(std::int32_t{0}), "0");
    EXPECT_EQ(NumberFormat::Comma(std::int64_t{-1234}), "-1,234");
    EXPECT_EQ(NumberFormat::Comma(std::uint64_t{999}), "999");
    EXPECT_EQ(NumberFormat::Comma(qv::bigint::ParseOrZero("12345678901234567890")), "12,345,678,901,234,567,890");
}
