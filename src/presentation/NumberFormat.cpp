// Large-number display and separators, following the game's rounding rules to the letter.
#include "presentation/NumberFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace qv {

const char* const NumberFormat::kAbbrev[20] = {"",  "K", "M", "G", "T", "P", "E", "Z", "Y", "H",
                                               "A", "B", "C", "D", "F", "J", "L", "N", "O", "Q"};

std::string NumberFormat::TwoDecimals(double value) {
    if (!std::isfinite(value)) return value != value ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    if (value == 0.0) return "0";
    bool negative = value < 0;
    // The 15 significant digits of the value, d.dddddddddddddd e X.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits.reserve(16);
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    int exp = std::atoi(p + 1);
    // Digits before the decimal point: exp + 1. Keep two more, round half away from zero on the next.
    int keep = exp + 1 + 2;
    std::string kept;
    if (keep <= 0) {
        if (keep == 0 && digits[0] >= '5') {
            kept = "1";  // rounds up to 0.01
            keep = 1;
        } else {
            return "0";
        }
    } else if (keep >= static_cast<int>(digits.size())) {
        kept = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else {
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        if (digits[static_cast<std::size_t>(keep)] >= '5') {
            int i = static_cast<int>(kept.size()) - 1;
            while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++kept[static_cast<std::size_t>(i)];
            } else {
                kept.insert(kept.begin(), '1');
            }
        }
    }
    // kept holds the value × 100 as an integer.
    if (kept.size() < 3) kept.insert(0, 3 - kept.size(), '0');
    std::string whole = kept.substr(0, kept.size() - 2);
    std::string frac = kept.substr(kept.size() - 2);
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (!frac.empty() && frac.back() == '0') frac.pop_back();
    std::string out = negative ? "-" : "";
    out += whole;
    if (!frac.empty()) out += "." + frac;
    if (out == "-0") out = "0";
    return out;
}

namespace {
// Amounts up to 2^1024 are divided in fixed-size integers that live on the stack.
using Fixed = boost::multiprecision::number<
    boost::multiprecision::cpp_int_backend<1024, 1024, boost::multiprecision::unsigned_magnitude,
                                           boost::multiprecision::unchecked, void>,
    boost::multiprecision::et_off>;

const Fixed& FixedPowerOfTen(unsigned exp) {
    static const std::array<Fixed, 64> table = [] {
        std::array<Fixed, 64> t;
        t[0] = 1;
        for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10u;
        return t;
    }();
    return table[exp];
}

// "{0:0.##}" of q / 1000, written from the digits of its hundredths (q + 5) / 10: the third decimal
// rounds half away from zero and the last two digits are the decimals. For q below 10^15 this is what
// the 15-digit double form gives, since q / 1000 then survives it exactly; past that the double
// would blur the digits (and overflow above 10^308), so the figure stays whole-number arithmetic.
std::string HundredthsText(std::string_view cents, bool negative) {
    std::string out;
    out.reserve(cents.size() + 4);
    if (negative && cents.find_first_not_of('0') != std::string_view::npos) out.push_back('-');
    if (cents.size() > 2) {
        out.append(cents.substr(0, cents.size() - 2));
    } else {
        out.push_back('0');
    }
    char tens = cents.size() >= 2 ? cents[cents.size() - 2] : '0';
    char ones = cents.back();
    if (ones != '0') {
        out.push_back('.');
        out.push_back(tens);
        out.push_back(ones);
    } else if (tens != '0') {
        out.push_back('.');
        out.push_back(tens);
    }
    return out;
}

std::string HundredthsText(std::uint64_t q, bool negative) {
    char buf[24];
    auto result = std::to_chars(buf, buf + sizeof buf, (q + 5) / 10);
    return HundredthsText(std::string_view(buf, static_cast<std::size_t>(result.ptr - buf)), negative);
}
}  // namespace

std::string NumberFormat::FormatBig(const BigInt& number) {
    double log = bigint::Log10(number);
    double k3 = log / 3.0;
    int k = 0;
    if (k3 > 19.0) {
        k = 19;
    } else if (k3 > 0.0) {
        k = static_cast<int>(k3);
    }
    if (k == 0) return bigint::ToDecimal(number);
    bool negative = number.sign() < 0;
    unsigned exp = static_cast<unsigned>(3 * k - 3);
    // q keeps three decimals of the unit; past the last unit q is kept whole instead of being cut
    // to 32 bits, so the figure keeps growing.
    constexpr std::uint64_t kWord = 10000000000000000000ULL;  // 10^19: q + 5 still fits 64 bits
    if (bigint::BitLength(number) <= 1024) {
        Fixed q = Fixed(boost::multiprecision::abs(number)) / FixedPowerOfTen(exp);
        if (q < kWord) return HundredthsText(q.convert_to<std::uint64_t>(), negative) + kAbbrev[k];
        return HundredthsText(bigint::ToDecimal(BigInt(Fixed((q + 5u) / 10u))), negative) + kAbbrev[k];
    }
    BigInt q = boost::multiprecision::abs(number) / bigint::PowerOfTen(exp);
    return HundredthsText(bigint::ToDecimal(BigInt((q + 5) / 10)), negative) + kAbbrev[k];
}

std::string NumberFormat::FormatU64(std::uint64_t number) {
    int k = 0;
    if (number != 0) {
        // The unit comes from the unsigned amount itself: read as signed, an amount of 2^63 or more took
        // the unit of its small negative twin and showed all twenty digits.
        double k3 = std::floor(std::log10(static_cast<double>(number)) / 3.0);
        k = k3 > 19.0 ? 19 : (k3 < 0.0 ? 0 : static_cast<int>(k3));
    }
    double value = static_cast<double>(number) / std::pow(10.0, 3 * k);
    return TwoDecimals(value) + kAbbrev[k];
}

std::string NumberFormat::GroupDigits(const std::string& decimal) {
    std::size_t start = (!decimal.empty() && decimal[0] == '-') ? 1 : 0;
    std::size_t n = decimal.size() - start;
    std::string out;
    out.reserve(decimal.size() + n / 3);
    out.append(decimal, 0, start);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(decimal[start + i]);
    }
    return out;
}

std::string NumberFormat::Comma(const BigInt& value) { return GroupDigits(bigint::ToDecimal(value)); }
std::string NumberFormat::Comma(std::int64_t value) { return GroupDigits(std::to_string(value)); }
std::string NumberFormat::Comma(std::uint64_t value) { return GroupDigits(std::to_string(value)); }

}  // namespace qv
