#pragma once
// A signed duration in 100-nanosecond ticks, with the managed runtime's arithmetic, rounding and
// text forms. Durations built from floating-point amounts (`FromSeconds(1.5)`) are rounded to whole
// milliseconds, half away from zero, exactly as the runtime the game was written against does:
// timers and offers computed on one side must come out the same on the other.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Time/TimeFwd.h"

namespace Sys {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr std::int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr std::int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr std::int64_t TicksPerDay = TicksPerHour * 24;

    static const TimeSpan Zero;
    static const TimeSpan MaxValue;
    static const TimeSpan MinValue;

    constexpr TimeSpan() noexcept = default;
    constexpr explicit TimeSpan(std::int64_t ticks) noexcept : _ticks(ticks) {}
    // Component constructors; components may be negative or exceed their usual range (they are
    // summed). A total beyond the range is an ArgumentOutOfRangeException.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds);

    static constexpr TimeSpan FromTicks(std::int64_t ticks) noexcept { return TimeSpan(ticks); }
    // Rounded to whole milliseconds (half away from zero). NaN is an ArgumentException, a result
    // beyond the range an OverflowException.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);

    constexpr std::int64_t Ticks() const noexcept { return _ticks; }
    // Whole components, truncated toward zero; all carry the sign of the span.
    constexpr int Days() const noexcept { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int Hours() const noexcept { return static_cast<int>((_ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const noexcept { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const noexcept { return static_cast<int>((_ticks / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const noexcept
    {
        return static_cast<int>((_ticks / TicksPerMillisecond) % 1000);
    }
    // Fractional totals, computed as the runtime does (ticks times the reciprocal of the unit), so
    // they agree with it to the last bit.
    double TotalDays() const noexcept;
    double TotalHours() const noexcept;
    double TotalMinutes() const noexcept;
    double TotalSeconds() const noexcept;
    // Clamped to +/-922337203685477, as the runtime does.
    double TotalMilliseconds() const noexcept;

    // Arithmetic; a result beyond the range is an OverflowException.
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;
    TimeSpan operator+(TimeSpan other) const { return Add(other); }
    TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }

    constexpr friend bool operator==(TimeSpan, TimeSpan) noexcept = default;
    constexpr friend auto operator<=>(TimeSpan, TimeSpan) noexcept = default;
    static int Compare(TimeSpan a, TimeSpan b) noexcept { return a._ticks < b._ticks ? -1 : a._ticks > b._ticks ? 1 : 0; }

    // The constant form "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;
    // "c" (also "t", "T" and the empty format: the constant form), "g" ("[-][d:]h:mm:ss[.FFFFFFF]")
    // or "G" ("[-]d:hh:mm:ss.fffffff"); anything else is a FormatException.
    std::string ToString(std::string_view format) const;

    // Invariant parsing, surrounding white space allowed: "[-]d", "[-][d.]h:mm[:ss[.f...]]" and
    // "[-]d:h:mm:ss[.f...]" (one to seven fraction digits). A malformed text is a FormatException;
    // a component out of its range (hours 0-23, minutes and seconds 0-59) or a total beyond the
    // range is an OverflowException.
    static TimeSpan Parse(std::string_view text);
    static bool TryParse(std::string_view text, TimeSpan& result) noexcept;

    // The runtime's hash of the value.
    constexpr int GetHashCode() const noexcept
    {
        return static_cast<int>(static_cast<std::uint32_t>(_ticks) ^
                                static_cast<std::uint32_t>(static_cast<std::uint64_t>(_ticks) >> 32));
    }

private:
    std::int64_t _ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};

} // namespace Sys

template <>
struct std::hash<Sys::TimeSpan> {
    std::size_t operator()(Sys::TimeSpan value) const noexcept
    {
        return std::hash<std::int64_t>{}(value.Ticks());
    }
};
