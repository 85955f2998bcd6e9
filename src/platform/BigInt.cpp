// Parsing, formatting and the logarithm of big integers.
#include "platform/BigInt.h"

#include <array>
#include <cmath>
#include <limits>

namespace qv::bigint {

std::optional<BigInt> TryParse(std::string_view text) {
    bool negative = false;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= text.size()) return std::nullopt;
    for (std::size_t j = i; j < text.size(); ++j) {
        if (text[j] < '0' || text[j] > '9') return std::nullopt;
    }
    BigInt value;
    // Read 18 digits at a time: far fewer big multiplications than one per digit.
    constexpr std::uint64_t kChunk = 1000000000000000000ULL;
    std::size_t len = text.size() - i;
    std::size_t first = len % 18 == 0 ? 18 : len % 18;
    std::size_t pos = i;
    std::size_t take = first;
    while (pos < text.size()) {
        std::uint64_t part = 0;
        for (std::size_t k = 0; k < take; ++k) part = part * 10 + static_cast<std::uint64_t>(text[pos + k] - '0');
        if (pos == i) {
            value = part;
        } else {
            value *= kChunk;
            value += part;
        }
        pos += take;
        take = 18;
    }
    if (negative) value = -value;
    return value;
}

BigInt ParseOrZero(std::string_view text) {
    auto parsed = TryParse(text);
    return parsed ? *parsed : BigInt(0);
}

std::string ToDecimal(const BigInt& value) { return value.str(); }

unsigned BitLength(const BigInt& value) {
    if (value.is_zero()) return 0;
    return static_cast<unsigned>(boost::multiprecision::msb(boost::multiprecision::abs(value))) + 1;
}

const BigInt& PowerOfTen(unsigned exp) {
    static const std::array<BigInt, 128> table = [] {
        std::array<BigInt, 128> t;
        t[0] = 1;
        for (std::size_t k = 1; k < t.size(); ++k) t[k] = t[k - 1] * 10;
        return t;
    }();
    if (exp < table.size()) return table[exp];
    thread_local BigInt big;
    big = boost::multiprecision::pow(BigInt(10), exp);
    return big;
}

double Log10(const BigInt& value) {
    if (value.is_zero()) return -std::numeric_limits<double>::infinity();
    BigInt magnitude = boost::multiprecision::abs(value);
    static const double kLn10 = std::log(10.0);
    if (magnitude < BigInt(2147483648LL)) {
        return std::log(static_cast<double>(magnitude.convert_to<std::int64_t>())) / kLn10;
    }
    unsigned bits = BitLength(magnitude);
    std::uint64_t top;
    if (bits <= 64) {
        top = magnitude.convert_to<std::uint64_t>();
    } else {
        top = static_cast<BigInt>(magnitude >> (bits - 64)).convert_to<std::uint64_t>();
    }
    double result = std::log(static_cast<double>(top)) / kLn10;
    if (bits > 64) result += static_cast<double>(bits - 64) / (kLn10 / std::log(2.0));
    return result;
}

std::int64_t ToInt64(const BigInt& value) {
    static const BigInt kMax(std::numeric_limits<std::int64_t>::max());
    static const BigInt kMin(std::numeric_limits<std::int64_t>::min());
    if (value > kMax) return std::numeric_limits<std::int64_t>::max();
    if (value < kMin) return std::numeric_limits<std::int64_t>::min();
    return value.convert_to<std::int64_t>();
}

std::uint64_t ToUInt64(const BigInt& value) {
    static const BigInt kMax(std::numeric_limits<std::uint64_t>::max());
    if (value.sign() < 0) return 0;
    if (value > kMax) return std::numeric_limits<std::uint64_t>::max();
    return value.convert_to<std::uint64_t>();
}

std::int32_t ToInt32(const BigInt& value) {
    std::int64_t v = ToInt64(value);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

double ToDouble(const BigInt& value) { return value.convert_to<double>(); }

}  // namespace qv::bigint
