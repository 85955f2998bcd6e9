// Big integers: strict parsing, decimal text, the display logarithm and saturating conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/BigInt.h"

using qv::BigInt;
namespace bigint = qv::bigint;

TEST(BigInt, ParseAndFormatRoundTrip) {
    const std::string hundredDigits = "1234567890" "1234567890" "1234567890" "1234567890" "1234567890"
                                      "1234567890" "1234567890" "1234567890" "1234567890" "1234567890";
    // Around the 19-digit blocks the text is made in: zeros inside a block are kept.
    const std::string blockEdges[] = {"9999999999999999999", "10000000000000000000", "-10000000000000000001",
                                      "100000000000000000000000000000000000001", "5" + std::string(4095, '0')};
    for (const std::string& text : {std::string("0"), std::string("10000"), std::string("-1234567"),
                                   std::string("18446744073709551616"), hundredDigits, "-" + hundredDigits,
                                   blockEdges[0], blockEdges[1], blockEdges[2], blockEdges[3], blockEdges[4]}) {
        auto parsed = bigint::TryParse(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(bigint::ToDecimal(*parsed), text);
    }
}

TEST(BigInt, RejectsAnythingButDecimalDigits) {
    for (const char* bad : {"", "-", "12a", " 12", "1,000", "+5", "1e5", "--1", "0x10"}) {
        EXPECT_FALSE(bigint::TryParse(bad)) << bad;
        EXPECT_EQ(bigint::ParseOrZero(bad), 0) << bad;
    }
}

TEST(BigInt, DivisionTruncatesTowardZero) {
    EXPECT_EQ(BigInt(-7) / 2, -3);
    EXPECT_EQ(BigInt(7) / -2, -3);
}

TEST(BigInt, Log10MatchesTheDisplayRule) {
    // Natural logarithms put exact powers of 1000 a hair below their integer logarithm.
    EXPECT_DOUBLE_EQ(bigint::Log10(BigInt(1000)), std::log(1000.0) / std::log(10.0));
    EXPECT_LT(bigint::Log10(BigInt(1000)), 3.0);
    EXPECT_TRUE(std::isinf(bigint::Log10(BigInt(0))));
    // Above 64 bits the top bits plus the bit count give the logarithm.
    BigInt big = bigint::PowerOfTen(60);
    EXPECT_NEAR(bigint::Log10(big), 60.0, 1e-9);
    EXPECT_NEAR(bigint::Log10(-big), 60.0, 1e-9);
}

TEST(BigInt, ConversionsSaturate) {
    BigInt huge = bigint::PowerOfTen(40);
    EXPECT_EQ(bigint::ToInt32(huge), INT32_MAX);
    EXPECT_EQ(bigint::ToInt32(-huge), INT32_MIN);
    EXPECT_EQ(bigint::ToUInt64(BigInt(-5)), 0u);
    EXPECT_EQ(bigint::ToUInt64(huge), UINT64_MAX);
    EXPECT_EQ(bigint::ToInt64(BigInt(-42)), -42);
}
