/*
 * Converts between ticks (100 ns units since 0001-01-01) and calendar dates, Unix times, a binary
 * form and local time. A value is one 64-bit word with the ticks in the low 62 bits and the kind
 * in the top two. Calendar work goes through SplitDate and DateToTicks; zone work goes through
 * ResolveLocal and OffsetAt, which asks the C library. Results are range-checked or clamped before
 * they are packed with RawTag, which is given finished bits. The replaceable clock and the C
 * library's zone setting are the process-wide state.
 */
#include "Shared/Base/Sys/Time/DateTime.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>

#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

// Entry m is the number of days up to the end of month m, so entry m - 1 is the days before it.
// February of a common year is 59 - 31 = 28 days.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
// Four centuries of 36,524 days make 146,096, one day short of this cycle; the extra day is the
// leap day of the 400th year, which SplitDate has to handle apart.
constexpr std::int64_t kDaysPer400Years = 146'097;
constexpr std::int64_t kDaysPer100Years = 36'524;
constexpr std::int64_t kDaysPer4Years = 1'461;
constexpr std::int64_t kDaysPerYear = 365;
// Days from 0001-01-01 to 10000-01-01, in milliseconds: the bound of the floating-point Add forms.
constexpr std::int64_t kMaxMillis = 3'652'059LL * 86'400'000LL;
constexpr std::int64_t kUnixEpochSeconds = DateTime::UnixEpochTicks / TimeSpan::TicksPerSecond;
constexpr std::int64_t kUnixEpochMilliseconds = DateTime::UnixEpochTicks / TimeSpan::TicksPerMillisecond;
// The minima land exactly on tick 0. The maxima are rounded down by the division, so the last
// whole second or millisecond still lies within MaxTicks.
constexpr std::int64_t kMinUnixSeconds = -kUnixEpochSeconds;
constexpr std::int64_t kMaxUnixSeconds = DateTime::MaxTicks / TimeSpan::TicksPerSecond - kUnixEpochSeconds;
constexpr std::int64_t kMinUnixMilliseconds = -kUnixEpochMilliseconds;
constexpr std::int64_t kMaxUnixMilliseconds = DateTime::MaxTicks / TimeSpan::TicksPerMillisecond - kUnixEpochMilliseconds;
// The binary form keeps a local value's UTC ticks in 62 bits; a negative instant wraps below this.
constexpr std::int64_t kTicksCeiling = std::int64_t{1} << 62;
// In the binary form this bit marks a local value, whose low bits then hold UTC ticks; when it is
// clear the word is the stored data itself.
constexpr std::uint64_t kLocalMask = std::uint64_t{1} << 63;

constexpr std::string_view kArithmetic = "The added or subtracted value results in an un-representable DateTime.";
constexpr std::string_view kBadBinary =
    "The binary data must result in a DateTime with ticks between DateTime.MinValue.Ticks and "
    "DateTime.MaxValue.Ticks.";

[[noreturn]] void ThrowArithmetic(const char* paramName)
{
    throw ArgumentOutOfRangeException(paramName, std::string(kArithmetic));
}

// 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap year.
bool Leap(int year) noexcept { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

struct DateParts {
    int year;
    int month;
    int day;
    int dayOfYear;  // 1-based
};

// Peels whole 400-, 100-, 4- and 1-year cycles off the day number, leaving n as the 0-based day of
// the year. Expects ticks that are not negative, since the divisions truncate toward zero.
DateParts SplitDate(std::int64_t ticks) noexcept
{
    std::int64_t n = ticks / TimeSpan::TicksPerDay;
    const std::int64_t y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    std::int64_t y100 = n / kDaysPer100Years;
    // Day 146,096 (0400-12-31) divides to 4 here; unclamped it would come out as the first day of
    // year 401.
    if (y100 == 4)
        y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    const std::int64_t y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    std::int64_t y1 = n / kDaysPerYear;
    if (y1 == 4)
        y1 = 3;  // the last day of a leap year
    n -= y1 * kDaysPerYear;
    DateParts parts{};
    parts.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    parts.dayOfYear = static_cast<int>(n) + 1;
    // y1 == 3 is the fourth year of its group. Group 24 ends in a century year, which is leap only
    // in the last century of the cycle: 1900 gives y100 = 2 and is common, 2000 gives y100 = 3 and
    // is leap.
    const bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32 gives a first guess that is never too late, as no month has more than 31
    // days; the loop then moves forward. In a common year n = 59 starts at month 2, and 59 >= 59
    // moves it to March 1.
    int month = static_cast<int>(n >> 5) + 1;
    while (n >= days[month])
        ++month;
    parts.month = month;
    parts.day = static_cast<int>(n) - days[month - 1] + 1;
    return parts;
}

std::int64_t DateToTicks(int year, int month, int day)
{
    if (year >= 1 && year <= 9999 && month >= 1 && month <= 12) {
        const int* days = Leap(year) ? kDaysToMonth366 : kDaysToMonth365;
        if (day >= 1 && day <= days[month] - days[month - 1]) {
            const std::int64_t y = year - 1;
            // Counts the days before the date, with a leap day for each leap year already
            // finished. For 2000-03-01, y is 1999: 729,635 + 499 - 19 + 4 + 60 + 0 = 730,179.
            const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
            return n * TimeSpan::TicksPerDay;
        }
    }
    throw ArgumentOutOfRangeException(std::string(),
                                      "Year, Month, and Day parameters describe an un-representable DateTime.");
}

std::int64_t TimeToTicks(int hour, int minute, int second)
{
    // Second 60 is refused, so a leap second cannot be represented.
    if (hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60)
        return (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * TimeSpan::TicksPerSecond;
    throw ArgumentOutOfRangeException(std::string(),
                                      "Hour, Minute, and Second parameters describe an un-representable DateTime.");
}

std::uint64_t KindToBits(DateTimeKind kind) noexcept
{
    switch (kind) {
    case DateTimeKind::Unspecified:
        return 0;
    case DateTimeKind::Utc:
        return std::uint64_t{1} << 62;
    case DateTimeKind::Local:
        return std::uint64_t{2} << 62;
    }
    // A value outside the enum trips the assertion; the 0 below would read as Unspecified.
    SYS_ASSERT(false, "invalid DateTimeKind");
    return 0;
}

// Null selects the system clock. Atomic, so the clock can be swapped while other threads read the
// time.
std::atomic<DateTime::UtcClock> g_clock{nullptr};

// ---- local time zone ----

constexpr std::int64_t kDaySeconds = 86'400;

// Rounds toward negative infinity where plain division rounds toward zero: -1 / 10 gives 0, this
// gives -1. Times before 1970 need it, or the last fraction of a second before the epoch would
// fall into second 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept
{
    std::int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}

std::int64_t UnixSecondsOf(std::int64_t ticks) noexcept
{
    return FloorDiv(ticks - DateTime::UnixEpochTicks, TimeSpan::TicksPerSecond);
}

// Offset of local time from UTC, in seconds, at an instant.
std::int64_t OffsetAt(std::int64_t unixSeconds) noexcept
{
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    // A failed conversion is treated as offset 0, so local time then equals UTC.
    if (localtime_r(&t, &parts) == nullptr)
        return 0;
    // Seconds east of UTC, with daylight time included.
    return parts.tm_gmtoff;
}

// The offsets under which a local wall-clock time (in seconds on the Unix scale) names a real
// instant. Zone changes are taken to lie more than a day apart: the offsets a day before and a day
// after are the only candidates.
struct LocalResolution {
    int count;             // 0: skipped by a change, 1: unique, 2: occurs twice
    std::int64_t earlier;  // offset giving the earlier instant (the larger offset)
    std::int64_t later;    // offset giving the later instant
};

// Take a zone that moves between +1h and +2h at 01:00 UTC. In autumn, local 02:30 fits both 00:30
// UTC (+2h) and 01:30 UTC (+1h), giving {2, 7200, 3600}. In spring, 02:30 fits neither, giving {0,
// 3600, 3600}; it then maps to 01:30 UTC, which local clocks show as 03:30.
LocalResolution ResolveLocal(std::int64_t localSeconds) noexcept
{
    const std::int64_t before = OffsetAt(localSeconds - kDaySeconds);
    const std::int64_t after = OffsetAt(localSeconds + kDaySeconds);
    // An offset is real only if the instant it leads to is itself under that offset.
    auto valid = [&](std::int64_t offset) { return OffsetAt(localSeconds - offset) == offset; };
    if (before == after) {
        if (valid(before))
            return {1, before, before};
        // The offsets agree on both sides yet fail in between, so the zone changed and changed
        // back within the window; the offset at the guessed instant is used.
        const std::int64_t guess = OffsetAt(localSeconds - before);
        return {1, guess, guess};
    }
    const bool validBefore = valid(before);
    const bool validAfter = valid(after);
    // Instant = local - offset, so the larger offset gives the earlier instant.
    if (validBefore && validAfter)
        return {2, std::max(before, after), std::min(before, after)};
    if (validBefore)
        return {1, before, before};
    if (validAfter)
        return {1, after, after};
    // Clocks went forward over this time: it is read with the offset in force before the change.
    return {0, before, before};
}

} // namespace

// ---- construction and kind ----

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
{
    if (ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("ticks",
                                          "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    // The range check above keeps ticks non-negative and under 2^62, so they cannot spill into the
    // kind bits.
    _dateData = static_cast<std::uint64_t>(ticks) | KindToBits(kind);
}

// With no kind bits set, the value is Unspecified.
DateTime::DateTime(int year, int month, int day) : _dateData(static_cast<std::uint64_t>(DateToTicks(year, month, day)))
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
{
    // Both parts are checked on their own and the time part is under one day, so the sum cannot
    // pass MaxTicks.
    const std::int64_t ticks = DateToTicks(year, month, day) + TimeToTicks(hour, minute, second);
    _dateData = static_cast<std::uint64_t>(ticks) | KindToBits(kind);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
{
    if (millisecond < 0 || millisecond >= 1000)
        throw ArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    const std::int64_t ticks = DateToTicks(year, month, day) + TimeToTicks(hour, minute, second) +
                               millisecond * TimeSpan::TicksPerMillisecond;
    _dateData = static_cast<std::uint64_t>(ticks) | KindToBits(kind);
}

// Relabels the value without shifting its ticks. KindToBits has no ambiguous form, so the mark for
// a repeated local hour is lost, even when Local is specified again.
DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) noexcept
{
    return DateTime(RawTag{}, static_cast<std::uint64_t>(value.Ticks()) | KindToBits(kind));
}

// The flag records that the value is the first pass through a repeated hour. Converting back to
// UTC depends on it to choose the earlier instant. Callers must pass ticks already in range.
DateTime DateTime::MakeLocal(std::int64_t ticks, bool ambiguousDst) noexcept
{
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks) | (ambiguousDst ? kKindLocalAmbiguousDst : kKindLocal));
}

// ---- components ----

int DateTime::Year() const noexcept { return SplitDate(Ticks()).year; }
int DateTime::Month() const noexcept { return SplitDate(Ticks()).month; }
int DateTime::Day() const noexcept { return SplitDate(Ticks()).day; }
int DateTime::DayOfYear() const noexcept { return SplitDate(Ticks()).dayOfYear; }

::Sys::DayOfWeek DateTime::DayOfWeek() const noexcept
{
    // 0001-01-01 was a Monday.
    return static_cast<::Sys::DayOfWeek>((Ticks() / TimeSpan::TicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const noexcept
{
    const std::int64_t ticks = Ticks();
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks - ticks % TimeSpan::TicksPerDay) | KindBits());
}

bool DateTime::IsLeapYear(int year)
{
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month)
{
    // The month is checked here because it indexes the table; the year is checked by IsLeapYear,
    // so when both are bad the month is reported.
    if (month < 1 || month > 12)
        throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// ---- arithmetic ----

DateTime DateTime::AddTicks(std::int64_t value) const
{
    const std::int64_t ticks = Ticks();
    // Compares with the room left instead of testing the sum, which could overflow for a huge
    // value.
    if (value > MaxTicks - ticks || value < MinTicks - ticks)
        ThrowArithmetic("value");
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks + value) | KindBits());
}

DateTime DateTime::Add(TimeSpan value) const { return AddTicks(value.Ticks()); }

DateTime DateTime::AddRounded(double value, int scale) const
{
    const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
    // Checked as a double first: the truncating conversion of an out-of-range (or NaN) amount is
    // undefined in C++, where the runtime's conversion yields a value that fails this same test.
    if (!(millis > -static_cast<double>(kMaxMillis) && millis < static_cast<double>(kMaxMillis)))
        throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
    const auto whole = static_cast<std::int64_t>(millis);
    if (whole <= -kMaxMillis || whole >= kMaxMillis)
        throw ArgumentOutOfRangeException("value", "Value to add was out of range.");
    // The bound above holds this product to about 3.2e18, which fits in 64 bits.
    return AddTicks(whole * TimeSpan::TicksPerMillisecond);
}

DateTime DateTime::AddMilliseconds(double value) const { return AddRounded(value, 1); }
DateTime DateTime::AddSeconds(double value) const { return AddRounded(value, 1000); }
DateTime DateTime::AddMinutes(double value) const { return AddRounded(value, 60'000); }
DateTime DateTime::AddHours(double value) const { return AddRounded(value, 3'600'000); }
// A day is a fixed 24 hours on the stored value, with no zone lookup, so a local value keeps its
// time of day across a clock change.
DateTime DateTime::AddDays(double value) const { return AddRounded(value, 86'400'000); }

DateTime DateTime::AddMonths(int months) const
{
    if (months < -120'000 || months > 120'000)
        throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    const DateParts parts = SplitDate(Ticks());
    int year = parts.year;
    int month;
    // Zero-based month counted from January of the current year; negative means an earlier year.
    const int i = parts.month - 1 + months;
    if (i >= 0) {
        month = i % 12 + 1;
        year += i / 12;
    } else {
        // Written around C++ truncation toward zero. January minus one month gives i = -1: month
        // 12 + 0 = 12 and year + (-12 / 12), December of the year before.
        month = 12 + (i + 1) % 12;
        year += (i - 11) / 12;
    }
    // Must come before DaysInMonth, which would throw for the year instead of naming the months
    // argument.
    if (year < 1 || year > 9999)
        ThrowArithmetic("months");
    // The day is cut to the length of the target month: January 31 plus one month is February 28
    // or 29. Two single steps can therefore differ from one step of two: March 28 or 29 against
    // March 31.
    const int day = std::min(parts.day, DaysInMonth(year, month));
    const std::int64_t ticks = DateToTicks(year, month, day) + Ticks() % TimeSpan::TicksPerDay;
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks) | KindBits());
}

DateTime DateTime::AddYears(int years) const
{
    // This limit times 12 is exactly the 120,000 months that AddMonths accepts.
    if (years < -10'000 || years > 10'000)
        throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    // February 29 moved to a common year becomes February 28.
    return AddMonths(years * 12);
}

DateTime DateTime::Subtract(TimeSpan value) const
{
    const std::int64_t ticks = Ticks();
    const std::int64_t delta = value.Ticks();
    // Tests the delta directly, since negating it to reuse AddTicks would overflow for the
    // smallest 64-bit value. The first test catches results below MinTicks, the second a negative
    // delta that passes MaxTicks.
    if (ticks - MinTicks < delta || ticks - MaxTicks > delta)
        ThrowArithmetic("value");
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks - delta) | KindBits());
}

DateTime operator+(DateTime d, TimeSpan t)
{
    const std::int64_t ticks = d.Ticks();
    const std::int64_t delta = t.Ticks();
    // Same test as AddTicks, kept here so the exception names the operator's own parameter.
    if (delta > DateTime::MaxTicks - ticks || delta < DateTime::MinTicks - ticks)
        ThrowArithmetic("t");
    return DateTime(DateTime::RawTag{}, static_cast<std::uint64_t>(ticks + delta) | d.KindBits());
}

DateTime operator-(DateTime d, TimeSpan t)
{
    const std::int64_t ticks = d.Ticks();
    const std::int64_t delta = t.Ticks();
    if (ticks - DateTime::MinTicks < delta || ticks - DateTime::MaxTicks > delta)
        ThrowArithmetic("t");
    return DateTime(DateTime::RawTag{}, static_cast<std::uint64_t>(ticks - delta) | d.KindBits());
}

// ---- time zones ----

DateTime DateTime::ToLocalTime() const
{
    // Only Local values return unchanged; an Unspecified one is read as UTC here, while
    // ToUniversalTime reads it as local. Converting an Unspecified value in both directions thus
    // shifts it each way.
    if (Kind() == DateTimeKind::Local)
        return *this;
    bool firstOfAmbiguous = false;
    const std::int64_t ticks = Ticks() + LocalTimeZone::OffsetFromUtc(Ticks(), &firstOfAmbiguous);
    // Close to either end of the range the offset can push the result outside; it is pinned to the
    // limit and does not throw.
    if (ticks > MaxTicks)
        return MakeLocal(MaxTicks, false);
    if (ticks < MinTicks)
        return MakeLocal(MinTicks, false);
    return MakeLocal(ticks, firstOfAmbiguous);
}

DateTime DateTime::ToUniversalTime() const
{
    if (Kind() == DateTimeKind::Utc)
        return *this;
    // The ambiguity mark selects which of two possible instants a repeated local time means.
    const std::int64_t ticks = Ticks() - LocalTimeZone::OffsetFromLocal(Ticks(), IsAmbiguousDaylightSavingTime());
    return DateTime(RawTag{}, static_cast<std::uint64_t>(std::clamp(ticks, MinTicks, MaxTicks)) | kKindUtc);
}

std::int64_t DateTime::ToBinary() const
{
    if (Kind() != DateTimeKind::Local)
        return static_cast<std::int64_t>(_dateData);
    // A local value is written as its UTC instant, so a reader in another zone gets the same
    // moment in its own local time. The ambiguity mark is not written; FromBinary works it out
    // again from the instant.
    std::int64_t ticks = Ticks() - LocalTimeZone::OffsetFromLocal(Ticks(), IsAmbiguousDaylightSavingTime());
    // Local midnight of 0001-01-01 at UTC+2 is -72,000,000,000 ticks; adding 2^62 keeps it in the
    // low 62 bits, clear of the local mark.
    if (ticks < 0)
        ticks += kTicksCeiling;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | kLocalMask);
}

DateTime DateTime::FromBinary(std::int64_t dateData)
{
    const auto raw = static_cast<std::uint64_t>(dateData);
    if ((raw & kLocalMask) == 0) {
        // The word may come from outside, so the tick bits are checked before it is taken over
        // unchanged.
        if (static_cast<std::int64_t>(raw & kTicksMask) > MaxTicks)
            throw ArgumentException(std::string(kBadBinary), "dateData");
        return DateTime(RawTag{}, raw);
    }
    std::int64_t ticks = static_cast<std::int64_t>(raw & kTicksMask);
    // The top day of the 62-bit range stands for wrapped negative instants and is unwrapped here.
    // It lies far above MaxTicks, so it cannot be confused with a valid time.
    if (ticks > kTicksCeiling - TimeSpan::TicksPerDay)
        ticks -= kTicksCeiling;
    bool firstOfAmbiguous = false;
    std::int64_t offset;
    // Instants beyond either end borrow the offset in force at that end.
    if (ticks < MinTicks)
        offset = LocalTimeZone::OffsetFromLocal(MinTicks, false);
    else if (ticks > MaxTicks)
        offset = LocalTimeZone::OffsetFromLocal(MaxTicks, false);
    else
        offset = LocalTimeZone::OffsetFromUtc(ticks, &firstOfAmbiguous);
    ticks += offset;
    // An instant still negative in the reader's zone wraps to a time of day on the first date: -2h
    // read at UTC+1 becomes -1h, then 23:00.
    if (ticks < 0)
        ticks += TimeSpan::TicksPerDay;
    if (ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentException(std::string(kBadBinary), "dateData");
    return MakeLocal(ticks, firstOfAmbiguous);
}

// ---- Unix time ----

std::int64_t DateTime::ToUnixTimeSeconds() const
{
    // Dividing the non-negative ticks before subtracting the epoch rounds down for times before
    // 1970 too: half a second before the epoch gives -1, not 0.
    return ToUniversalTime().Ticks() / TimeSpan::TicksPerSecond - kUnixEpochSeconds;
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const
{
    return ToUniversalTime().Ticks() / TimeSpan::TicksPerMillisecond - kUnixEpochMilliseconds;
}

DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds)
{
    // Checked before the multiplication below, which could overflow for an arbitrary 64-bit input.
    if (seconds < kMinUnixSeconds || seconds > kMaxUnixSeconds)
        throw ArgumentOutOfRangeException("seconds", "Valid values are between " + std::to_string(kMinUnixSeconds) +
                                                         " and " + std::to_string(kMaxUnixSeconds) + ", inclusive.");
    return DateTime(RawTag{}, static_cast<std::uint64_t>(seconds * TimeSpan::TicksPerSecond + UnixEpochTicks) | kKindUtc);
}

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds)
{
    if (milliseconds < kMinUnixMilliseconds || milliseconds > kMaxUnixMilliseconds)
        throw ArgumentOutOfRangeException("milliseconds", "Valid values are between " +
                                                              std::to_string(kMinUnixMilliseconds) + " and " +
                                                              std::to_string(kMaxUnixMilliseconds) + ", inclusive.");
    return DateTime(RawTag{},
                    static_cast<std::uint64_t>(milliseconds * TimeSpan::TicksPerMillisecond + UnixEpochTicks) | kKindUtc);
}

// ---- clock ----

DateTime::UtcClock DateTime::SetUtcClock(UtcClock clock) noexcept
{
    // Returns the clock it replaces, so a caller can put it back later.
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

DateTime DateTime::SystemUtcNow() noexcept
{
    using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    const auto sinceEpoch = std::chrono::duration_cast<Ticks100ns>(std::chrono::system_clock::now().time_since_epoch());
    // A system time outside the representable years is pinned to the nearest limit, as this
    // function cannot throw.
    const std::int64_t ticks = std::clamp<std::int64_t>(sinceEpoch.count() + UnixEpochTicks, MinTicks, MaxTicks);
    return DateTime(RawTag{}, static_cast<std::uint64_t>(ticks) | kKindUtc);
}

DateTime DateTime::UtcNow()
{
    const UtcClock clock = g_clock.load(std::memory_order_acquire);
    const DateTime now = clock ? clock() : SystemUtcNow();
    // Whatever kind an installed clock returns, its ticks are taken as UTC without conversion.
    return SpecifyKind(now, DateTimeKind::Utc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

// ---- LocalTimeZone ----

TimeSpan LocalTimeZone::GetUtcOffset(DateTime value)
{
    // Only Utc values are treated as instants; Unspecified ones are looked up as local wall-clock
    // times.
    if (value.Kind() == DateTimeKind::Utc)
        return TimeSpan(OffsetFromUtc(value.Ticks(), nullptr));
    return TimeSpan(OffsetFromLocal(value.Ticks(), value.IsAmbiguousDaylightSavingTime()));
}

// Makes the C library read its zone setting again, for the whole process. Local values that
// already exist keep their ticks.
void LocalTimeZone::Refresh() noexcept { tzset(); }

std::int64_t LocalTimeZone::OffsetFromUtc(std::int64_t utcTicks, bool* firstOfAmbiguous)
{
    const std::int64_t seconds = UnixSecondsOf(utcTicks);
    const std::int64_t offset = OffsetAt(seconds);
    // Passing null skips the extra lookups when the caller needs just the offset.
    if (firstOfAmbiguous) {
        *firstOfAmbiguous = false;
        // Only near a zone change can the local time occur twice.
        if (OffsetAt(seconds - kDaySeconds) != offset || OffsetAt(seconds + kDaySeconds) != offset) {
            // Resolves the resulting local time back again. With the autumn change shown at
            // ResolveLocal, 00:30 UTC sets the flag and 01:30 UTC does not, though both read
            // 02:30.
            const LocalResolution local = ResolveLocal(seconds + offset);
            *firstOfAmbiguous = local.count == 2 && offset == local.earlier;
        }
    }
    return offset * TimeSpan::TicksPerSecond;
}

std::int64_t LocalTimeZone::OffsetFromLocal(std::int64_t localTicks, bool firstOfAmbiguous)
{
    const LocalResolution local = ResolveLocal(UnixSecondsOf(localTicks));
    // Without the mark, a repeated time means its later instant. For unique and skipped times both
    // fields are equal, so the flag has no effect.
    return (firstOfAmbiguous ? local.earlier : local.later) * TimeSpan::TicksPerSecond;
}

} // namespace Sys
