#pragma once
// A calendar date and time of day in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian), valid from 0 to 3,155,378,975,999,999,999 ticks (the end of 9999), carrying a kind:
// UTC, local or unspecified. Stored as the managed runtime stores it (ticks in the low 62 bits, the
// kind in the top two), so its binary form is the runtime's. Values compare by ticks alone: the
// kind is ignored, as the runtime does.
//
// Local time is the device's time zone, read through the C library (TZ). A local time that occurs
// twice when clocks go back is taken as the later (standard-time) instant, unless the value came
// from converting the earlier instant to local time: such a value remembers that, so converting it
// back gives the instant it came from. A local time skipped when clocks go forward is converted
// with the offset in force before the change.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Time/TimeFwd.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

namespace Sys {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : std::uint8_t { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// How parsing treats the time zone, with the runtime's flag values.
enum class DateTimeStyles : std::uint32_t {
    None = 0,
    // The result is UTC: a text with a zone (or assumed local or universal) is converted to UTC.
    AdjustToUniversal = 16,
    // A text without a zone is local time.
    AssumeLocal = 32,
    // A text without a zone is UTC (and, without AdjustToUniversal, converted to local time).
    AssumeUniversal = 64,
    // A text ending in "Z" gives a UTC value instead of its local-time equivalent.
    RoundtripKind = 128,
};
SYS_FLAG_ENUM(DateTimeStyles);

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    static const DateTime MinValue;
    static const DateTime MaxValue;
    // 1970-01-01 00:00:00 UTC.
    static const DateTime UnixEpoch;

    // 0001-01-01 00:00:00, unspecified kind.
    constexpr DateTime() noexcept = default;
    // Ticks outside MinTicks..MaxTicks are an ArgumentOutOfRangeException naming "ticks".
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Year 1-9999, month 1-12, day within the month, hour 0-23, minute and second 0-59,
    // millisecond 0-999; anything else is an ArgumentOutOfRangeException.
    DateTime(int year, int month, int day);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    constexpr std::int64_t Ticks() const noexcept { return static_cast<std::int64_t>(_dateData & kTicksMask); }
    constexpr DateTimeKind Kind() const noexcept
    {
        const std::uint64_t bits = _dateData >> kKindShift;
        return bits == 0 ? DateTimeKind::Unspecified : bits == 1 ? DateTimeKind::Utc : DateTimeKind::Local;
    }
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) noexcept;

    int Year() const noexcept;
    int Month() const noexcept;
    int Day() const noexcept;
    int Hour() const noexcept { return static_cast<int>(Ticks() / TimeSpan::TicksPerHour % 24); }
    int Minute() const noexcept { return static_cast<int>(Ticks() / TimeSpan::TicksPerMinute % 60); }
    int Second() const noexcept { return static_cast<int>(Ticks() / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const noexcept { return static_cast<int>(Ticks() / TimeSpan::TicksPerMillisecond % 1000); }
    ::Sys::DayOfWeek DayOfWeek() const noexcept;
    int DayOfYear() const noexcept;
    // Midnight of the same day, same kind.
    DateTime Date() const noexcept;
    TimeSpan TimeOfDay() const noexcept { return TimeSpan(Ticks() % TimeSpan::TicksPerDay); }

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    // Arithmetic keeps the kind. A result outside the valid range is an
    // ArgumentOutOfRangeException. The floating-point forms round the amount to whole
    // milliseconds (half away from zero), as the runtime does.
    DateTime Add(TimeSpan value) const;
    DateTime AddTicks(std::int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the length of the resulting month (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;
    TimeSpan Subtract(DateTime value) const noexcept { return TimeSpan(Ticks() - value.Ticks()); }
    DateTime Subtract(TimeSpan value) const;

    friend DateTime operator+(DateTime d, TimeSpan t);
    friend DateTime operator-(DateTime d, TimeSpan t);
    friend TimeSpan operator-(DateTime a, DateTime b) noexcept { return a.Subtract(b); }
    DateTime& operator+=(TimeSpan t) { return *this = *this + t; }
    DateTime& operator-=(TimeSpan t) { return *this = *this - t; }

    friend constexpr bool operator==(DateTime a, DateTime b) noexcept { return a.Ticks() == b.Ticks(); }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) noexcept
    {
        return a.Ticks() <=> b.Ticks();
    }
    static int Compare(DateTime a, DateTime b) noexcept { return a.Ticks() < b.Ticks() ? -1 : a.Ticks() > b.Ticks() ? 1 : 0; }

    // UTC values convert to local time; unspecified values are taken as UTC. Local values are
    // returned unchanged. A result beyond the range is clamped to it, as the runtime does.
    DateTime ToLocalTime() const;
    // Local and unspecified values are taken as local time; UTC values are returned unchanged.
    // Clamped to the range like ToLocalTime.
    DateTime ToUniversalTime() const;

    // The runtime's 64-bit binary form: kind and ticks, with a local value stored as its UTC
    // instant so that it reads back correctly in another time zone.
    std::int64_t ToBinary() const;
    // Data whose ticks are out of range is an ArgumentException naming "dateData".
    static DateTime FromBinary(std::int64_t dateData);

    // Seconds and milliseconds since 1970-01-01 00:00:00 UTC, rounded toward the past; a value
    // that is not UTC is first taken as local time.
    std::int64_t ToUnixTimeSeconds() const;
    std::int64_t ToUnixTimeMilliseconds() const;
    // UTC values. Outside -62135596800..253402300799 s (or the millisecond equivalent) they are an
    // ArgumentOutOfRangeException naming "seconds" ("milliseconds").
    static DateTime FromUnixTimeSeconds(std::int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);

    // The current time. The clock is replaceable so that tests and simulations can fix "now";
    // SetUtcClock(nullptr) restores the system clock. The clock's result is taken as UTC.
    using UtcClock = DateTime (*)();
    static UtcClock SetUtcClock(UtcClock clock) noexcept;
    static DateTime SystemUtcNow() noexcept;
    static DateTime UtcNow();
    static DateTime Now();    // UtcNow in local time
    static DateTime Today();  // midnight of Now, local kind

    // The invariant default text "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // The invariant culture's standard formats (single letters: d D f F g G m M o O r R s t T u U
    // y Y) and custom patterns (yyyy, MM, MMM, dd, ddd, HH, hh, mm, ss, f... and F... up to seven,
    // tt, K, z, zz, zzz, g, quoted literals, '\\' escapes, '%' single specifiers). An unknown
    // standard letter or a malformed pattern is a FormatException.
    std::string ToString(std::string_view format) const;

    // Invariant parsing of: an ISO date "yyyy-M-d" (also "yyyy/M/d") with an optional time of day
    // after 'T' or white space; a month/day/year date "M/d/yyyy" (a two-digit year means 1930-2029)
    // with an optional time of day. A time is "H:mm[:ss[.fraction]]" with an optional "AM"/"PM",
    // then an optional zone: "Z", "GMT", or an offset "+hh:mm", "+hhmm", "+hh" (at most 14 hours).
    // A text with a zone gives its local-time equivalent of kind Local unless `styles` says
    // otherwise; a text without one gives an unspecified value. Anything else, and any
    // date or time that does not exist or falls outside the range, is a FormatException.
    static DateTime Parse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);
    static bool TryParse(std::string_view text, DateTime& result,
                         DateTimeStyles styles = DateTimeStyles::None) noexcept;

    // The runtime's hash of the value (kind ignored).
    constexpr int GetHashCode() const noexcept
    {
        const auto ticks = static_cast<std::uint64_t>(Ticks());
        return static_cast<int>(static_cast<std::uint32_t>(ticks) ^ static_cast<std::uint32_t>(ticks >> 32));
    }

private:
    static constexpr int kKindShift = 62;
    static constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << kKindShift) - 1;
    static constexpr std::uint64_t kFlagsMask = ~kTicksMask;
    static constexpr std::uint64_t kKindUtc = std::uint64_t{1} << kKindShift;
    static constexpr std::uint64_t kKindLocal = std::uint64_t{2} << kKindShift;
    // A local time that occurs twice, meaning its first (daylight-saving) occurrence.
    static constexpr std::uint64_t kKindLocalAmbiguousDst = std::uint64_t{3} << kKindShift;

    struct RawTag {};
    constexpr DateTime(RawTag, std::uint64_t dateData) noexcept : _dateData(dateData) {}
    static DateTime MakeLocal(std::int64_t ticks, bool ambiguousDst) noexcept;
    DateTime AddRounded(double value, int scale) const;
    std::uint64_t KindBits() const noexcept { return _dateData & kFlagsMask; }
    bool IsAmbiguousDaylightSavingTime() const noexcept { return KindBits() == kKindLocalAmbiguousDst; }

    friend class LocalTimeZone;

    std::uint64_t _dateData = 0;
};

inline constexpr DateTime DateTime::MinValue{DateTime::RawTag{}, 0};
inline constexpr DateTime DateTime::MaxValue{DateTime::RawTag{}, static_cast<std::uint64_t>(DateTime::MaxTicks)};
inline constexpr DateTime DateTime::UnixEpoch{DateTime::RawTag{},
                                              static_cast<std::uint64_t>(DateTime::UnixEpochTicks) |
                                                  DateTime::kKindUtc};

// The device's time zone, as the C library sees it.
class LocalTimeZone {
public:
    // The zone's offset from UTC at the given value: a UTC value is an instant, a local or
    // unspecified one a local wall-clock time (resolved as described at the top of this file).
    static TimeSpan GetUtcOffset(DateTime value);
    // Re-reads the zone after TZ changed (the C library caches it).
    static void Refresh() noexcept;

private:
    friend class DateTime;
    // Offset of local time at a UTC instant, and whether that local time also occurs at a later
    // instant (this being its first occurrence).
    static std::int64_t OffsetFromUtc(std::int64_t utcTicks, bool* firstOfAmbiguous);
    // Offset to subtract from a local wall-clock time to get UTC.
    static std::int64_t OffsetFromLocal(std::int64_t localTicks, bool firstOfAmbiguous);
};

} // namespace Sys

template <>
struct std::hash<Sys::DateTime> {
    std::size_t operator()(Sys::DateTime value) const noexcept
    {
        return std::hash<std::int64_t>{}(value.Ticks());
    }
};
