// Local date and time as 100-ns ticks since 0001-01-01 00:00; a system clock and a fake one for headless runs.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct LocalDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    /// 0001-01-01 00:00:00, the first instant the tick clock can name.
    static constexpr std::int64_t kMinTicks = 0;
    /// 9999-12-31 23:59:59.9999999, the last one: four-digit years keep every stored date and format sane.
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;

    virtual ~Clock() = default;
    /// The current local date and time in ticks.
    virtual std::int64_t NowTicks() const = 0;

    /// The clock game code reads; the system clock unless the host installed another.
    static Clock& Get();
    static void Set(std::shared_ptr<Clock> clock);

    /// A real calendar date and time of years 1 to 9999 (no February 30, no hour 24).
    static bool IsValidDate(const LocalDateTime& date);
    static std::int64_t TicksFromDate(const LocalDateTime& date);
    static LocalDateTime DateFromTicks(std::int64_t ticks);
    /// "MM/dd/yyyy HH:mm".
    static std::string Format(std::int64_t ticks);
    /// "YYYY-MM-DDTHH:MM:SS" (the seconds may be left out), digits exactly so; nullopt when malformed or no real date.
    static std::optional<std::int64_t> ParseIso(std::string_view text);
    /// `ticks` moved by `seconds`; nullopt when the result leaves kMinTicks..kMaxTicks or `seconds` is not finite.
    static std::optional<std::int64_t> AddSeconds(std::int64_t ticks, double seconds);
};

class SystemClock final : public Clock {
public:
    std::int64_t NowTicks() const override;
};

/// A clock that moves only when told: by the fixed frame step of a headless run, or by scripts.
class FakeClock final : public Clock {
public:
    explicit FakeClock(std::int64_t startTicks) : now_(startTicks) {}
    std::int64_t NowTicks() const override { return now_; }
    /// Moves the clock; false (and the clock stays) when that would leave the clock's range.
    bool Advance(double seconds);
    void SetTicks(std::int64_t ticks) { now_ = ticks; }

private:
    std::int64_t now_;
};

}  // namespace qv
