// Calendar arithmetic for ticks and the system's local time.
#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qv {
namespace {
// Converts between calendar dates and 64-bit tick counts by way of whole days since 0001-01-01,
// and holds the one clock that the rest of the program reads. Text goes through ParseIso, which
// checks digits and calendar before TicksFromDate does the arithmetic; DateFromTicks is the
// inverse and feeds Format. SystemClock takes the local wall time down the same path, while
// FakeClock moves its own count through AddSeconds. The installed clock is a shared pointer that
// is never null, so Get can dereference it unchecked.
std::shared_ptr<Clock>& Current() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Days from 0001-01-01 of a proleptic Gregorian date (H. Hinnant's civil-day algorithm).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March here, so January and February belong to the year before and a
    // leap day falls at the very end. For 0001-01-01 this gives y = 0, doy = 306 and doe = 306,
    // and the two offsets below bring the result to 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t daysSince1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Exactly `width` ASCII digits at `at`: sscanf would also take signs, spaces and short fields.
bool Digits(std::string_view s, std::size_t at, std::size_t width, int& out) {
    if (at + width > s.size()) return false;
    out = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

// Floor division, so that a tick before midnight belongs to the day before, never to a negative hour.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
}  // namespace

Clock& Clock::Get() { return *Current(); }

// Null restores the system clock. Replacing the pointer may free the old clock, so a reference
// taken from Get must not be kept across this call.
void Clock::Set(std::shared_ptr<Clock> clock) { Current() = clock ? std::move(clock) : std::make_shared<SystemClock>(); }

bool Clock::IsValidDate(const LocalDateTime& d) {
    // The month is tested before the day because DaysInMonth indexes its table with it.
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
           d.second >= 0 && d.second <= 59;
}

// Does no checking of its own: a date from outside has to pass IsValidDate first, as in ParseIso.
std::int64_t Clock::TicksFromDate(const LocalDateTime& d) {
    std::int64_t days = DaysFromCivil(d.year, d.month, d.day);
    std::int64_t secs = days * 86400 + d.hour * 3600 + d.minute * 60 + d.second;
    return secs * kTicksPerSecond;
}

LocalDateTime Clock::DateFromTicks(std::int64_t ticks) {
    // Tick -1 floors to second -1 and day -1, which leaves rem = 86399, that is 23:59:59 of the
    // previous day.
    std::int64_t secs = FloorDiv(ticks, kTicksPerSecond);
    std::int64_t days = FloorDiv(secs, 86400);
    std::int64_t rem = secs - days * 86400;
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Dividing by 365 alone would overrun on leap days: day 1460, the February 29 closing the
    // fourth year, would give 4, while (1460 - 1) / 365 gives 3.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    LocalDateTime out;
    // January and February come out as the last months of a March-based year, so the calendar year
    // is one higher.
    out.year = static_cast<int>(y + (m <= 2));
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>(rem % 3600 / 60);
    out.second = static_cast<int>(rem % 60);
    return out;
}

std::string Clock::Format(std::int64_t ticks) {
    LocalDateTime d = DateFromTicks(ticks);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", d.month, d.day, d.year, d.hour, d.minute);
    return buf;
}

std::optional<std::int64_t> Clock::ParseIso(std::string_view s) {
    LocalDateTime d;
    // Fixing the length first keeps the separator lookups below within the text.
    if (s.size() != 16 && s.size() != 19) return std::nullopt;
    if (!Digits(s, 0, 4, d.year) || s[4] != '-' || !Digits(s, 5, 2, d.month) || s[7] != '-' ||
        !Digits(s, 8, 2, d.day) || s[10] != 'T' || !Digits(s, 11, 2, d.hour) || s[13] != ':' ||
        !Digits(s, 14, 2, d.minute))
        return std::nullopt;
    if (s.size() == 19 && (s[16] != ':' || !Digits(s, 17, 2, d.second))) return std::nullopt;
    if (!IsValidDate(d)) return std::nullopt;
    return TicksFromDate(d);
}

std::optional<std::int64_t> Clock::AddSeconds(std::int64_t ticks, double seconds) {
    // Bounding the offset by the whole range first keeps the conversion to ticks defined.
    constexpr double kRangeSeconds = static_cast<double>(kMaxTicks / kTicksPerSecond) + 1;
    // Written as a negated comparison so that NaN is refused too. With both operands bounded by
    // the range, the sum below stays under 6.4e18 and fits 64 bits.
    if (ticks < kMinTicks || ticks > kMaxTicks || !(std::fabs(seconds) <= kRangeSeconds)) return std::nullopt;
    // The cast drops any fraction of a tick: 0.00000025 s is 2.5 ticks and moves the time by 2.
    const std::int64_t moved = ticks + static_cast<std::int64_t>(seconds * kTicksPerSecond);
    if (moved < kMinTicks || moved > kMaxTicks) return std::nullopt;
    return moved;
}

std::int64_t SystemClock::NowTicks() const {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    LocalDateTime d{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    // The broken-down local time has whole seconds only, so the fraction comes from the epoch
    // count: 250,000,000 ns add 2,500,000 ticks.
    auto sub = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
    return TicksFromDate(d) + sub / 100;
}

// Negative seconds move the clock back. SetTicks does not check its value, and from a time outside
// the range every Advance is refused.
bool FakeClock::Advance(double seconds) {
    auto moved = AddSeconds(now_, seconds);
    if (!moved) return false;
    now_ = *moved;
    return true;
}

}  // namespace qv
