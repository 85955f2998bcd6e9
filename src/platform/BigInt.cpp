// Parsing, formatting and the logarithm of big integers.
#include "platform/BigInt.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace qv::bigint {

std::optional<BigInt> TryParse(std::string_view text) {
    bool negative = false;
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    if (i >= text.size() || text.size() - i > kMaxDigits) return std::nullopt;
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

std::string ToDecimal(const BigInt& value) {
    // The digits are made here, 19 at a time, rather than by the library's str(): GCC 12 reports a
    // false overlapping copy inside it in every file that turns an amount into text.
    constexpr std::uint64_t kBlock = 10'000'000'000'000'000'000ULL;  // 10^19, the most a limb holds in digits
    constexpr int kBlockDigits = 19;
    const bool negative = value.sign() < 0;
    BigInt rest = boost::multiprecision::abs(value);
    std::vector<std::uint64_t> low;  // the blocks below the top one, least significant first
    const BigInt block(kBlock);
    while (rest >= block) {
        BigInt quotient, remainder;
        boost::multiprecision::divide_qr(rest, block, quotient, remainder);
        low.push_back(remainder.convert_to<std::uint64_t>());
        rest = std::move(quotient);
    }
    std::string out;
    out.reserve(1 + 20 + low.size() * kBlockDigits);
    if (negative) out.push_back('-');
    char buf[24];
    auto top = std::to_chars(buf, buf + sizeof buf, rest.convert_to<std::uint64_t>());
    out.append(buf, top.ptr);
    for (auto it = low.rbegin(); it != low.rend(); ++it) {
        auto end = std::to_chars(buf, buf + sizeof buf, *it);
        out.append(kBlockDigits - static_cast<std::size_t>(end.ptr - buf), '0');
        out.append(buf, end.ptr);
    }
    return out;
}

namespace {
// The magnitude's limbs, read in place: no copy, no allocation.
struct Magnitude {
    const boost::multiprecision::limb_type* limbs;
    unsigned size;
};
Magnitude MagnitudeOf(const BigInt& value) { return {value.backend().limbs(), value.backend().size()}; }
constexpr unsigned kLimbBits = sizeof(boost::multiprecision::limb_type) * 8;
static_assert(kLimbBits == 64, "the display logarithm reads 64-bit limbs");

unsigned BitLengthOf(const Magnitude& m) {
    unsigned top = m.size;
    while (top > 0 && m.limbs[top - 1] == 0) --top;
    if (top == 0) return 0;
    return (top - 1) * kLimbBits + (kLimbBits - static_cast<unsigned>(__builtin_clzll(m.limbs[top - 1])));
}

// The 64 most significant bits of a magnitude of `bits` bits (bits > 64).
std::uint64_t Top64(const Magnitude& m, unsigned bits) {
    unsigned shift = bits - 64;
    unsigned limb = shift / kLimbBits;
    unsigned offset = shift % kLimbBits;
    std::uint64_t low = m.limbs[limb] >> offset;
    if (offset == 0) return low;
    std::uint64_t high = limb + 1 < m.size ? m.limbs[limb + 1] : 0;
    return low | (high << (kLimbBits - offset));
}
}  // namespace

unsigned BitLength(const BigInt& value) { return BitLengthOf(MagnitudeOf(value)); }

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
    Magnitude m = MagnitudeOf(value);
    unsigned bits = BitLengthOf(m);
    if (bits == 0) return -std::numeric_limits<double>::infinity();
    static const double kLn10 = std::log(10.0);
    static const double kBitsPerDigit = kLn10 / std::log(2.0);
    // Below 2^31 the magnitude itself.
    if (bits <= 31) return std::log(static_cast<double>(m.limbs[0])) / kLn10;
    // From 2^31 on, a 64-bit window whose top bit is the magnitude's top bit. A magnitude of fewer
    // than 64 bits fills the window from the top with zeros below, so the correction (bits - 64) is
    // negative and takes the shift back out. The rounding of the shifted value and of the correction
    // decides the unit near powers of 1000: 10^15 + 1 lands on 15 exactly (1P), 10^18 + 2200 a hair
    // below 18 (1000P), where the magnitude's own logarithm gives the other unit in both.
    std::uint64_t window = bits >= 64 ? Top64(m, bits) : m.limbs[0] << (64 - bits);
    double result = std::log(static_cast<double>(window)) / kLn10;
    return result + static_cast<double>(static_cast<int>(bits) - 64) / kBitsPerDigit;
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
