// Expectations about the runtime's behaviour (texts, messages, rounding, binary forms) were printed
// by the reference runtime; reference/RuntimeValues.cs prints them again.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "ZoneFixture.h"

using Sys::DateTime;
using Sys::DateTimeKind;
using Sys::TimeSpan;

namespace {

// 2024-05-01 13:05:09.0876543
const DateTime kSample = DateTime(2024, 5, 1, 13, 5, 9, 87).AddTicks(6543);

// Gives the message of the expected exception. A call that does not throw yields "no error", so
// the comparison fails with readable text; an exception of another type passes through and fails
// the test.
template <typename F>
std::string OutOfRangeText(F&& f)
{
    try {
        f();
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(DateTime, CalendarMatchesTheCivilCalendarOnEveryDay)
{
    // Every day of the range, against the standard library's proleptic Gregorian calendar.
    using namespace std::chrono;
    const sys_days first = year{1} / January / 1;
    const sys_days last = year{9999} / December / 31;
    // Days since 0001-01-01, stepped together with day, so day 0 starts at tick 0.
    std::int64_t index = 0;
    for (sys_days day = first; day <= last; day += days{1}, ++index) {
        const year_month_day ymd{day};
        const int y = static_cast<int>(ymd.year());
        const int m = static_cast<int>(static_cast<unsigned>(ymd.month()));
        const int d = static_cast<int>(static_cast<unsigned>(ymd.day()));
        // The last tick of the day: a component that rounded up would already show the next date.
        // The constructor check below covers the first tick.
        const DateTime value(index * TimeSpan::TicksPerDay + TimeSpan::TicksPerDay - 1);
        // c_encoding counts from Sunday = 0, so DayOfWeek must use the same numbers.
        if (value.Year() != y || value.Month() != m || value.Day() != d ||
            static_cast<unsigned>(value.DayOfWeek()) != weekday{day}.c_encoding() ||
            DateTime(y, m, d).Ticks() != index * TimeSpan::TicksPerDay) {
            // FAIL leaves the test at the first wrong day instead of repeating the report for up
            // to millions that follow.
            FAIL() << "day " << index << " is " << y << "-" << m << "-" << d;
        }
    }
    // After the loop, index is the number of days in the range, so the last valid tick is one less
    // than their total.
    EXPECT_EQ(DateTime::MaxValue.Ticks(), index * TimeSpan::TicksPerDay - 1);
}

TEST(DateTime, ComponentsOfTheRangeEnds)
{
    const DateTime max = DateTime::MaxValue;
    EXPECT_EQ(max.Year(), 9999);
    EXPECT_EQ(max.Month(), 12);
    EXPECT_EQ(max.Day(), 31);
    EXPECT_EQ(max.Hour(), 23);
    EXPECT_EQ(max.Minute(), 59);
    EXPECT_EQ(max.Second(), 59);
    EXPECT_EQ(max.Millisecond(), 999);
    EXPECT_EQ(max.DayOfYear(), 365);
    EXPECT_EQ(max.TimeOfDay().Ticks(), TimeSpan::TicksPerDay - 1);
    EXPECT_EQ(DateTime::MinValue.DayOfWeek(), Sys::DayOfWeek::Monday);
    EXPECT_EQ(kSample.DayOfWeek(), Sys::DayOfWeek::Wednesday);
    EXPECT_EQ(kSample.DayOfYear(), 122);
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
    EXPECT_EQ(kSample.Date(), DateTime(2024, 5, 1));
    // 2000 is divisible by 400 and so a leap year; 1900 is divisible by 100 but not by 400.
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::UnixEpoch.Ticks(), DateTime(1970, 1, 1).Ticks());
    EXPECT_EQ(DateTime::UnixEpoch.Kind(), DateTimeKind::Utc);
}

TEST(DateTime, ConstructionChecksEveryComponent)
{
    EXPECT_EQ(OutOfRangeText([] { DateTime(-1); }),
              "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks. (Parameter 'ticks')");
    // Braces are needed here: DateTime(DateTime::MaxTicks); as a statement would be parsed as a
    // declaration. The + 1 on the next line rules that reading out.
    EXPECT_NO_THROW(DateTime{DateTime::MaxTicks});
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(OutOfRangeText([] { DateTime(2023, 2, 29); }),
              "Year, Month, and Day parameters describe an un-representable DateTime.");
    // Hour 24 is refused even with zero minutes and seconds; it does not mean the next midnight.
    EXPECT_EQ(OutOfRangeText([] { DateTime(2023, 2, 28, 24, 0, 0); }),
              "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    EXPECT_EQ(OutOfRangeText([] { DateTime(2023, 2, 28, 1, 0, 0, 1000); }),
              "Valid values are between 0 and 999, inclusive. (Parameter 'millisecond')");
    EXPECT_THROW(DateTime(0, 1, 1), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(OutOfRangeText([] { DateTime::DaysInMonth(2020, 13); }),
              "Month must be between one and twelve. (Parameter 'month')");
    EXPECT_EQ(OutOfRangeText([] { DateTime::IsLeapYear(0); }), "Year must be between 1 and 9999. (Parameter 'year')");
}

TEST(DateTime, ArithmeticAtTheRangeEnds)
{
    const std::string arithmetic = "The added or subtracted value results in an un-representable DateTime.";
    const TimeSpan tick = TimeSpan::FromTicks(1);
    EXPECT_EQ(DateTime::MaxValue.AddTicks(-DateTime::MaxTicks), DateTime::MinValue);
    EXPECT_EQ(DateTime::MinValue.AddTicks(DateTime::MaxTicks), DateTime::MaxValue);
    EXPECT_EQ((DateTime::MaxValue - DateTime::MinValue).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(OutOfRangeText([] { DateTime::MaxValue.AddTicks(1); }), arithmetic + " (Parameter 'value')");
    EXPECT_EQ(OutOfRangeText([&] { DateTime::MaxValue.Add(tick); }), arithmetic + " (Parameter 'value')");
    EXPECT_EQ(OutOfRangeText([&] { DateTime::MinValue.Subtract(tick); }), arithmetic + " (Parameter 'value')");
    // The operators name their parameter 't' and the methods 'value', so the message shows which
    // path was taken.
    EXPECT_EQ(OutOfRangeText([&] { (void)(DateTime::MaxValue + tick); }), arithmetic + " (Parameter 't')");
    EXPECT_EQ(OutOfRangeText([&] { (void)(DateTime::MinValue - tick); }), arithmetic + " (Parameter 't')");
    // One day is an acceptable amount, so it is the result that fails here, with a different
    // message from the oversized amounts below.
    EXPECT_EQ(OutOfRangeText([] { DateTime::MaxValue.AddDays(1); }), arithmetic + " (Parameter 'value')");
    // INT64_MIN has no positive counterpart in 64 bits, so the range check must hold without
    // negating the amount.
    EXPECT_THROW(DateTime::MinValue.AddTicks(INT64_MIN), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MaxValue - TimeSpan::MinValue, Sys::ArgumentOutOfRangeException);

    // Amounts that no date range can hold fail before any conversion, NaN and infinities included.
    for (const double amount : {1e10, -1e10, std::nan(""), HUGE_VAL, -HUGE_VAL})
        EXPECT_EQ(OutOfRangeText([&] { DateTime::MinValue.AddDays(amount); }),
                  "Value to add was out of range. (Parameter 'value')")
            << amount;
}

TEST(DateTime, FloatingAmountsRoundToWholeMilliseconds)
{
    const DateTime zero;
    // The amount is turned into milliseconds and rounded, halves away from zero: 0.49 ms gives 0,
    // 0.5 ms gives 1 ms or 10000 ticks, and -1.5 ms gives -2 ms, so 10000000 - 20000 = 9980000.
    EXPECT_EQ(zero.AddSeconds(0.00049).Ticks(), 0);
    EXPECT_EQ(zero.AddSeconds(0.0005).Ticks(), 10000);
    EXPECT_EQ(zero.AddMilliseconds(1.5).Ticks(), 20000);
    EXPECT_EQ(DateTime(10000000).AddMilliseconds(-1.5).Ticks(), 9980000);
    EXPECT_EQ(zero.AddDays(1.0 / 3).Ticks(), 288000000000);
    EXPECT_EQ(zero.AddHours(-0.0).Ticks(), 0);
    EXPECT_EQ(zero.AddMinutes(90).Ticks(), 90 * TimeSpan::TicksPerMinute);
}

TEST(DateTime, MonthArithmeticClampsTheDay)
{
    struct Case {
        DateTime from;
        int months;
        DateTime to;
    };
    // The target month is found first and the day is then cut to its length: 31 January plus one
    // month is 29 February in 2024. Negative counts borrow from the year, so January 2024 minus 13
    // is December 2022. The last case spans the range: 9998 * 12 + 11 = 119987 months.
    const Case cases[] = {
        {DateTime(2024, 1, 31, 10, 0, 0), 1, DateTime(2024, 2, 29, 10, 0, 0)},
        {DateTime(2023, 3, 31), -1, DateTime(2023, 2, 28)},
        {DateTime(2024, 1, 15), -1, DateTime(2023, 12, 15)},
        {DateTime(2024, 1, 15), -13, DateTime(2022, 12, 15)},
        {DateTime(2024, 12, 15), 1, DateTime(2025, 1, 15)},
        {DateTime(1, 1, 1), 119987, DateTime(9999, 12, 1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.from.AddMonths(c.months), c.to) << c.months;
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));

    EXPECT_EQ(OutOfRangeText([] { DateTime::MaxValue.AddMonths(1); }),
              "The added or subtracted value results in an un-representable DateTime. (Parameter 'months')");
    // The amount is checked before the result, so a count past the limit gets its own message.
    EXPECT_EQ(OutOfRangeText([] { DateTime::MinValue.AddMonths(120001); }),
              "Months value must be between +/-120000. (Parameter 'months')");
    EXPECT_EQ(OutOfRangeText([] { DateTime::MinValue.AddYears(10001); }),
              "Years value must be between +/-10000. (Parameter 'years')");
    // One year is within the limit, so the date itself fails, and the message names 'months'
    // though the call was AddYears.
    EXPECT_EQ(OutOfRangeText([] { DateTime::MaxValue.AddYears(1); }),
              "The added or subtracted value results in an un-representable DateTime. (Parameter 'months')");
}

TEST(DateTime, KindSurvivesArithmeticAndIsIgnoredByComparison)
{
    const DateTime utc(5, DateTimeKind::Utc);
    const DateTime local(5, DateTimeKind::Local);
    EXPECT_EQ(utc, local);
    // Values that compare equal must hash alike, so the kind has to stay out of the hash.
    EXPECT_EQ(utc.GetHashCode(), local.GetHashCode());
    EXPECT_LT(DateTime(4, DateTimeKind::Local), utc);
    // Each operation must hand the kind on; == ignores it, so it is checked separately.
    for (const DateTime d : {utc.AddTicks(1), utc.AddDays(1), utc.AddMonths(1), utc + TimeSpan(1), utc - TimeSpan(1),
                             utc.Date()})
        EXPECT_EQ(d.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Unspecified).Kind(), DateTimeKind::Unspecified);
    EXPECT_EQ(kSample.GetHashCode(), 1559017888);
}

TEST(DateTime, UnixTimeRoundsTowardThePast)
{
    const DateTime beforeEpoch(1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc);
    // Rounding is down, not toward zero: -0.5 s gives -1, and -500.0001 ms gives -501.
    EXPECT_EQ(beforeEpoch.ToUnixTimeSeconds(), -1);
    EXPECT_EQ(beforeEpoch.AddTicks(-1).ToUnixTimeMilliseconds(), -501);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(1714568709), DateTime(2024, 5, 1, 13, 5, 9));
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(0).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-62135596800000), DateTime::MinValue);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(253402300799).ToUnixTimeSeconds(), 253402300799);
    EXPECT_EQ(OutOfRangeText([] { DateTime::FromUnixTimeSeconds(253402300800); }),
              "Valid values are between -62135596800 and 253402300799, inclusive. (Parameter 'seconds')");
    EXPECT_EQ(OutOfRangeText([] { DateTime::FromUnixTimeMilliseconds(-62135596800001); }),
              "Valid values are between -62135596800000 and 253402300799999, inclusive. (Parameter 'milliseconds')");
}

TEST(DateTime, BinaryFormOfUtcAndUnspecifiedValues)
{
    // The kind sits above the ticks: the UTC form is the unspecified one plus 2^62, that is
    // 638501655090876543 + 4611686018427387904.
    EXPECT_EQ(DateTime::SpecifyKind(kSample, DateTimeKind::Utc).ToBinary(), 5250187673518264447);
    EXPECT_EQ(kSample.ToBinary(), 638501655090876543);
    for (const DateTime d : {DateTime::SpecifyKind(kSample, DateTimeKind::Utc), kSample, DateTime::MaxValue}) {
        const DateTime back = DateTime::FromBinary(d.ToBinary());
        EXPECT_EQ(back.Ticks(), d.Ticks());
        EXPECT_EQ(back.Kind(), d.Kind());
    }
    try {
        // The kind bits are clear, and the remaining number, 2^62 - 1, is larger than MaxTicks.
        DateTime::FromBinary(0x3FFFFFFFFFFFFFFF);
        FAIL();
    } catch (const Sys::ArgumentException& e) {
        EXPECT_EQ(e.ParamName(), "dateData");
    }
}

class DateTimeClock : public TimeTests::ZoneTest {};

TEST_F(DateTimeClock, NowComesFromTheReplaceableClock)
{
    // The clock is given an unspecified time; UtcNow must still mark it as UTC.
    const TimeTests::FixedClock clock(DateTime(2024, 7, 1, 22, 30, 0, DateTimeKind::Unspecified));
    const DateTime utc = DateTime::UtcNow();
    EXPECT_EQ(utc, DateTime(2024, 7, 1, 22, 30, 0));
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 7, 2, 0, 30, 0));  // summer time, +2
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    // 22:30 UTC on 1 July is 00:30 on 2 July locally, so Today must take the local date, not the
    // UTC one.
    EXPECT_EQ(DateTime::Today(), DateTime(2024, 7, 2));
    EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
}

TEST(DateTimeSystemClock, SystemClockIsRestored)
{
    {
        // The fixed clock lasts as long as this object; the end of the block must bring the system
        // clock back.
        const TimeTests::FixedClock clock(DateTime::UnixEpoch);
        EXPECT_EQ(DateTime::UtcNow(), DateTime::UnixEpoch);
    }
    EXPECT_GT(DateTime::UtcNow(), DateTime(2020, 1, 1));
}
