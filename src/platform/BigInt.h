// The arbitrary-precision signed integer behind gold and every amount derived from it.
#pragma once
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

/// One type for every big amount; expression templates are off so `auto` never holds a lazy expression.
/// Division truncates toward zero. Swappable for another backend (GMP) behind this alias.
using BigInt = boost::multiprecision::number<boost::multiprecision::cpp_int_backend<>,
                                             boost::multiprecision::et_off>;

namespace bigint {

/// The most digits a decimal text of an amount may have: far beyond any amount the game reaches, and
/// small enough that reading a record stays quick whatever a save holds.
constexpr std::size_t kMaxDigits = 4096;
/// Strict decimal parse: an optional leading "-" and 1 to kMaxDigits digits, nothing else.
std::optional<BigInt> TryParse(std::string_view text);
/// Decimal parse that yields 0 for anything that is not a decimal number.
BigInt ParseOrZero(std::string_view text);
/// Plain base-10 text, "-" for negatives, no separators.
std::string ToDecimal(const BigInt& value);
/// Number of significant bits of |value| (0 for 0).
unsigned BitLength(const BigInt& value);
/// 10^exp for small exponents, from a table built once.
const BigInt& PowerOfTen(unsigned exp);
/// The base-10 logarithm of |value| as the large-number display computes it: ln(x) / ln(10),
/// on the top 64 bits for magnitudes of 2^31 and above. -infinity for 0.
double Log10(const BigInt& value);
/// Saturating conversions.
std::int64_t ToInt64(const BigInt& value);
std::uint64_t ToUInt64(const BigInt& value);
std::int32_t ToInt32(const BigInt& value);
double ToDouble(const BigInt& value);

}  // namespace bigint
}  // namespace qv

namespace boost::multiprecision {
/// Streams an amount as its plain decimal text (logs, test messages); found by argument lookup
/// and preferred to the library's own template.
inline std::ostream& operator<<(std::ostream& os, const qv::BigInt& value) { return os << qv::bigint::ToDecimal(value); }
}  // namespace boost::multiprecision
