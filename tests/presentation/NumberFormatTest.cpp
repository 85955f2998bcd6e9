// The large-number displays and thousands separators, with the game's own examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/BigInt.h"
#include "presentation/NumberFormat.h"

using qv::BigInt;
using qv::NumberFormat;

namespace {
/// `count` copies of `digit` after `head`.
std::string Digits(std::size_t count, char digit, std::string_view head = {}) {
    std::string text(head);
    text.append(count, digit);
    return text;
}
BigInt Amount(const std::string& text) { return qv::bigint::ParseOrZero(text); }
}  // namespace

TEST(NumberFormat, BigDisplay) {
    struct Case {
        std::string amount;
        std::string shown;
    } cases[] = {
        {"0", "0"},          {"999", "999"},       {"1000", "1000"},       {"1001", "1K"},
        {"1500", "1.5K"},    {"10000", "10K"},     {"1234567", "1.23M"},   {"1235999", "1.24M"},
        {"999999", "1000K"}, {"1000000", "1000K"}, {"1000000000", "1000M"}, {"-1234567", "-1.23M"},
        {"-999", "-999"},
        // Between 2^31 and 2^63 the unit comes from the top-aligned 64-bit window, not from the
        // amount's own logarithm: the two round apart right next to powers of 1000.
        {"1000000000000001", "1P"},           {"-1000000000000001", "-1P"},
        {"1000000000000002200", "1000P"},     {"-1000000000000002200", "-1000P"},
        {"1000000000000000", "1000T"},        {"1000000000000000000", "1000P"},
        {"1000000000000000000000000000000000000000000000000000000000", "1Q"},     // 10^57
        {"1000000000000000000000000000000000000000000000000000000000000", "1000Q"},  // 10^60
        {"123456789000000000000000000000000000000000000000000000000000000", "123456.79Q"},
        // Past the last unit the figure keeps every digit of n / 10^54.
        {"1234567890123456789012345678901234567890123456789012345678901234", "1234567.89Q"},
        {"-1234567890123456789012345678901234567890123456789012345678901234", "-1234567.89Q"},
        {Digits(120, '7'), Digits(63, '7') + ".78Q"},
        {Digits(120, '7', "-"), Digits(63, '7', "-") + ".78Q"},
        {Digits(400, '9'), Digits(343, '0', "1") + "Q"},  // the rounding carries through every digit
        {Digits(400, '9', "-"), Digits(343, '0', "-1") + "Q"},
        {Digits(398, '0', "12"), Digits(341, '0', "12") + "Q"},
        // q on both sides of where it stops fitting a machine word.
        {Digits(54, '0', "9999999999999999995"), "10000000000000000Q"},
        {Digits(54, '3', "10000000000000000005"), "10000000000000000.01Q"},
        {Digits(54, '9', "-10000000000000000004"), "-10000000000000000Q"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberFormat::FormatBig(Amount(c.amount)), c.shown) << c.amount;
}

TEST(NumberFormat, BigDisplayFigureAgreesWithTwoDecimalsWhereTheDoubleIsExact) {
    // Below 10^15 the 15-digit form of q / 1000 is exact, so the whole-number figure must round
    // exactly as "{0:0.##}" does there, halves and carries included.
    std::vector<std::uint64_t> qs = {1000,   1004,   1005,   1994,   1995,   9995,
                                     99995,  999994, 999995, 1000005, 123456785, 999999999999994,
                                     999999999999995, 999999999999999};
    std::uint64_t state = 88172645463325252ULL;
    for (int i = 0; i < 3000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        std::uint64_t q = 1000 + state % (1000000000000000ULL - 1000);
        if (i % 3 == 0) q = q / 10 * 10 + 5;  // many halves
        qs.push_back(q);
    }
    const BigInt& scale = qv::bigint::PowerOfTen(54);
    for (std::uint64_t q : qs) {
        BigInt amount = BigInt(q) * scale;
        std::string shown = NumberFormat::TwoDecimals(static_cast<double>(q) / 1000.0) + "Q";
        ASSERT_EQ(NumberFormat::FormatBig(amount), shown) << q;
        ASSERT_EQ(NumberFormat::FormatBig(-amount), "-" + shown) << q;
    }
}

TEST(NumberFormat, U64Display) {
    struct Case {
        std::uint64_t amount;
        const char* shown;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1K"}, {1234567, "1.23M"}, {999999, "1000K"}, {1000000, "1M"},
                 {1500, "1.5K"}, {9223372036854775807ull, "9.22E"}, {9223372036854775808ull, "9.22E"},
                 {18446744073709551615ull, "18.45E"}};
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
