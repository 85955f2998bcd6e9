// The number texts the player reads: the large-number display with unit letters and thousands separators.
#pragma once
#include <cstdint>
#include <string>

#include "platform/BigInt.h"

namespace qv {

/// Number texts with "." as decimal and "," as thousands separator. TextLocalization exposes these
/// under the names the screens use (GetFormatText, GetCommaText).
class NumberFormat {
public:
    /// The 20 unit letters; unit k stands for 1000^k.
    static const char* const kAbbrev[20];

    /// Large-number display of a big amount: 1,234,567 → "1.23M" (cut to three decimals, then rounded to two;
    /// exact digits at any size).
    static std::string FormatBig(const BigInt& number);
    /// Large-number display of a 64-bit amount: exact powers of 1000 take their own unit.
    static std::string FormatU64(std::uint64_t number);
    /// "{0:0.##}": at most two decimals, halves away from zero on the 15-significant-digit form.
    static std::string TwoDecimals(double value);
    /// "{0:n0}": thousands separators, no decimals.
    static std::string Comma(const BigInt& value);
    static std::string Comma(std::int64_t value);
    static std::string Comma(std::uint64_t value);
    static std::string Comma(std::int32_t value) { return Comma(static_cast<std::int64_t>(value)); }

private:
    static std::string GroupDigits(const std::string& decimal);
};

}  // namespace qv
