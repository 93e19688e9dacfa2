// Expectations about the runtime's behaviour (texts, messages, rounding, binary forms) were printed
// by the reference runtime; reference/RuntimeValues.cs prints them again.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/TimeSpan.h"

using Sys::TimeSpan;

// Checks a signed 64-bit count of 100-nanosecond ticks: how it splits into components and totals,
// how it is built from integers and doubles, and how it is added, negated, printed and parsed.
// Expectations are mostly raw tick counts, so a fault in formatting cannot hide one in the
// arithmetic. The range ends recur throughout, because the negative side reaches one tick further
// than the positive one.
TEST(TimeSpan, ComponentsAndTotalsCarryTheSign)
{
    const TimeSpan t = TimeSpan::FromTicks(-937841234567);  // -1.02:03:04.1234567
    EXPECT_EQ(t.Days(), -1);
    EXPECT_EQ(t.Hours(), -2);
    EXPECT_EQ(t.Minutes(), -3);
    EXPECT_EQ(t.Seconds(), -4);
    EXPECT_EQ(t.Milliseconds(), -123);
    // Bit-exact: the totals multiply by the unit's reciprocal.
    EXPECT_EQ(t.TotalHours(), -26.051145404638888);
    EXPECT_EQ(t.TotalMinutes(), -1563.0687242783333);
    EXPECT_EQ(t.TotalMilliseconds(), -93784123.4567);
    EXPECT_EQ(TimeSpan::FromTicks(123456789012345).TotalDays(), 142.88980209762153);
    // Values where ticks / unit would differ in the last bit.
    EXPECT_EQ(TimeSpan::FromTicks(15851).TotalMilliseconds(), 1.5851000000000002);
    EXPECT_EQ(TimeSpan::FromTicks(15851).TotalSeconds(), 0.0015850999999999999);
    EXPECT_EQ(TimeSpan::FromTicks(39608).TotalMinutes(), 6.6013333333333341E-05);
    EXPECT_EQ(TimeSpan::FromTicks(71284).TotalHours(), 1.9801111111111109E-06);
    EXPECT_EQ(TimeSpan::FromTicks(7932).TotalDays(), 9.1805555555555545E-09);
    // The exact total ends in .5807, and doubles of this size still step by 0.125, so the missing
    // fraction is not lost precision: at the range ends the result is held to whole milliseconds.
    EXPECT_EQ(TimeSpan::MaxValue.TotalMilliseconds(), 922337203685477.0);
    EXPECT_EQ(TimeSpan::MinValue.TotalMilliseconds(), -922337203685477.0);
}

TEST(TimeSpan, ComponentConstructorsSumAndCheckTheRange)
{
    // Components may have mixed signs and are simply summed: -3600 + 1800 - 5 + 0.007 seconds is
    // -1804.993 seconds.
    EXPECT_EQ(TimeSpan(0, -1, 30, -5, 7).Ticks(), -18049930000);
    EXPECT_EQ(TimeSpan(1, 2, 3).Ticks(), 37230000000);
    EXPECT_EQ(TimeSpan(1, 2, 3, 4).Ticks(), 937840000000);
    try {
        // This many hours is about 7.7e12 seconds, while the range ends near 9.2e11. The product
        // also exceeds 32 bits, so it must be formed in a wider type before the check.
        TimeSpan(std::numeric_limits<int>::max(), 0, 0);
        FAIL();
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_STREQ(e.what(), "TimeSpan overflowed because the duration is too long.");
    }
    EXPECT_THROW(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0, 0), Sys::ArgumentOutOfRangeException);
}

TEST(TimeSpan, FloatingAmountsRoundToWholeMilliseconds)
{
    // 0.49 ms rounds down to nothing, whereas the exact halves below move outward: -0.5 ms gives
    // -1 ms and 2.5 ms gives 3 ms.
    EXPECT_EQ(TimeSpan::FromSeconds(0.00049).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(-0.0005).Ticks(), -10000);  // halves away from zero
    EXPECT_EQ(TimeSpan::FromMinutes(1.0 / 3).Ticks(), 200000000);
    EXPECT_EQ(TimeSpan::FromDays(-1.0 / 3).Ticks(), -288000000000);
    EXPECT_EQ(TimeSpan::FromHours(1.5).Ticks(), 54000000000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(2.5).Ticks(), 30000);

    EXPECT_THROW(TimeSpan::FromSeconds(std::nan("")), Sys::ArgumentException);
    EXPECT_THROW(TimeSpan::FromSeconds(HUGE_VAL), Sys::OverflowException);
    // This is the length of MaxValue expressed in days, so even the double closest to the upper
    // end is already refused.
    EXPECT_THROW(TimeSpan::FromDays(10675199.116730064), Sys::OverflowException);
}

TEST(TimeSpan, ArithmeticFailsAtTheRangeEnds)
{
    const TimeSpan tick = TimeSpan::FromTicks(1);
    // Operands of opposite sign cannot overflow; the result is -1 because MinValue lies one tick
    // further from zero.
    EXPECT_EQ((TimeSpan::MaxValue + TimeSpan::MinValue).Ticks(), -1);
    EXPECT_EQ((TimeSpan::MaxValue - TimeSpan::MaxValue), TimeSpan::Zero);
    EXPECT_THROW(TimeSpan::MaxValue + tick, Sys::OverflowException);
    EXPECT_THROW(TimeSpan::MinValue - tick, Sys::OverflowException);
    EXPECT_EQ((-TimeSpan::MaxValue).Ticks(), -TimeSpan::MaxValue.Ticks());
    try {
        (void)-TimeSpan::MinValue;
        FAIL();
    } catch (const Sys::OverflowException& e) {
        EXPECT_STREQ(e.what(), "Negating the minimum value of a twos complement number is invalid.");
    }
    // Duration has to negate a negative value, and MinValue has no positive counterpart.
    EXPECT_THROW((void)TimeSpan::MinValue.Duration(), Sys::OverflowException);
    EXPECT_EQ(TimeSpan::FromTicks(-5).Duration().Ticks(), 5);
    EXPECT_LT(TimeSpan::MinValue, TimeSpan::Zero);
    EXPECT_EQ(TimeSpan::Compare(tick, TimeSpan::Zero), 1);
}

TEST(TimeSpan, TextForms)
{
    struct Case {
        std::int64_t ticks;
        const char* format;
        const char* text;
    };
    // An empty format and t act like c, which prints seven fraction digits or none. The g form
    // omits zero days and trailing fraction zeros, so 10 extra ticks read .000001; G keeps the
    // days and all seven digits.
    const Case cases[] = {
        {TimeSpan::MaxValue.Ticks(), "c", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue.Ticks(), "c", "-10675199.02:48:05.4775808"},
        {0, "c", "00:00:00"},
        {937845000000, "", "1.02:03:04.5000000"},
        {-36000000001, "t", "-01:00:00.0000001"},
        {TimeSpan::MinValue.Ticks(), "g", "-10675199:2:48:05.4775808"},
        {36000000010, "g", "1:00:00.000001"},
        {37230000000, "g", "1:02:03"},
        {-36000000001, "G", "-0:01:00:00.0000001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeSpan(c.ticks).ToString(c.format), c.text) << c.format << " " << c.ticks;
    EXPECT_EQ(TimeSpan(937845000000).ToString(), "1.02:03:04.5000000");
    EXPECT_THROW((void)TimeSpan::Zero.ToString("x"), Sys::FormatException);
}

TEST(TimeSpan, ParsesTheInvariantForms)
{
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    const Case accepted[] = {
        {"1.02:03:04.5", 937845000000},
        {" -1:02:03:04.1234567 ", -937841234567},
        {"10", 8640000000000},
        {"1:2", 37200000000},
        {"1.02:03", 937800000000},
        {"-0", 0},
        {"23:59:59", 863990000000},
        {"1:2:3.1", 37231000000},
        {"00:00:00:00.1", 1000000},
        {"00:00:00.0000001", 1},
        {"10675199.02:48:05.4775807", TimeSpan::MaxValue.Ticks()},
        {"-10675199.02:48:05.4775808", TimeSpan::MinValue.Ticks()},
    };
    for (const Case& c : accepted) {
        EXPECT_EQ(TimeSpan::Parse(c.text).Ticks(), c.ticks) << c.text;
        // Printing the ticks and parsing that text must return the same count, even for MinValue,
        // whose magnitude does not fit a positive 64-bit integer.
        EXPECT_EQ(TimeSpan::Parse(TimeSpan(c.ticks).ToString()).Ticks(), c.ticks) << c.text;
    }

    for (const char* text : {"abc", "1.2", "+1", "- 1", "1:2:3:4:5", "1.02:03:04:05", "1:02:03.", ".1", "1:", "1::2",
                             "1:00:00,5", ""}) {
        // Broken syntax is a FormatException. Well-formed text with a value out of range, such as
        // 10675200 days in the last loop, is an OverflowException instead.
        EXPECT_THROW(TimeSpan::Parse(text), Sys::FormatException) << text;
        // Starts non-zero, so a failed TryParse is seen to reset it.
        TimeSpan result(7);
        EXPECT_FALSE(TimeSpan::TryParse(text, result)) << text;
        EXPECT_EQ(result, TimeSpan::Zero);
    }
    // Components out of their range, too many fraction digits, totals beyond the range. "24:00:00"
    // is refused rather than read as 24 days.
    for (const char* text : {"1:60:00", "00:00:60", "24:00", "24:00:00", "1.24:00:00", "1:02:03.12345678", "99999999",
                             "10675200", "10675199.02:48:05.4775808"})
        EXPECT_THROW(TimeSpan::Parse(text), Sys::OverflowException) << text;
}
