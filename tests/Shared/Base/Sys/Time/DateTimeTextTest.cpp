// Expectations about the runtime's behaviour (texts, messages, rounding, binary forms) were printed
// by the reference runtime; reference/RuntimeValues.cs prints them again. Where this
// parser deliberately differs, the case says so.

#include <gtest/gtest.h>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "ZoneFixture.h"

using Sys::DateTime;
using Sys::DateTimeKind;
using Sys::DateTimeStyles;

namespace {

// 2024-05-01 13:05:09.0876543, a Wednesday
const DateTime kSample = DateTime(2024, 5, 1, 13, 5, 9, 87).AddTicks(6543);

struct FormatCase {
    const char* format;
    const char* text;
};

} // namespace

TEST(DateTimeText, DefaultTextIsInvariantMonthDayYear)
{
    EXPECT_EQ(kSample.ToString(), "05/01/2024 13:05:09");
    EXPECT_EQ(DateTime().ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTime::MaxValue.ToString(), "12/31/9999 23:59:59");
}

TEST(DateTimeText, StandardFormats)
{
    // A single character picks a standard format, and its case can matter: d is the short date and
    // D the long one, while m and M are the same.
    const FormatCase cases[] = {
        {"", "05/01/2024 13:05:09"},
        {"d", "05/01/2024"},
        {"D", "Wednesday, 01 May 2024"},
        {"f", "Wednesday, 01 May 2024 13:05"},
        {"F", "Wednesday, 01 May 2024 13:05:09"},
        {"g", "05/01/2024 13:05"},
        {"G", "05/01/2024 13:05:09"},
        {"m", "May 01"},
        {"M", "May 01"},
        {"o", "2024-05-01T13:05:09.0876543"},
        {"O", "2024-05-01T13:05:09.0876543"},
        {"r", "Wed, 01 May 2024 13:05:09 GMT"},
        {"R", "Wed, 01 May 2024 13:05:09 GMT"},
        {"s", "2024-05-01T13:05:09"},
        {"t", "13:05"},
        {"T", "13:05:09"},
        {"u", "2024-05-01 13:05:09Z"},
        {"y", "2024 May"},
        {"Y", "2024 May"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(kSample.ToString(c.format), c.text) << c.format;
    const DateTime utc = DateTime::SpecifyKind(kSample, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToString("o"), "2024-05-01T13:05:09.0876543Z");
    EXPECT_EQ(utc.ToString("U"), "Wednesday, 01 May 2024 13:05:09");
    // K is valid inside a custom pattern, but alone it is looked up as a standard format and
    // refused; %K is the way to ask for it.
    for (const char* bad : {"K", "x", "Q"})
        EXPECT_THROW((void)kSample.ToString(bad), Sys::FormatException) << bad;
}

TEST(DateTimeText, CustomPatterns)
{
    // Fraction digits are cut, not rounded: .0876543 under FFF gives 087, not 088. F drops
    // trailing zeros, so a single F, whose one digit is 0, prints nothing, while FF prints 08. The
    // percent sign in %d makes a lone d a custom specifier, the day 1, rather than the short date.
    const FormatCase cases[] = {
        {"yyyy-MM-dd HH:mm:ss.fffffff", "2024-05-01 13:05:09.0876543"},
        {"yyyy-MM-dd HH:mm:ss.FFF", "2024-05-01 13:05:09.087"},
        {"yyMMddHHmmssffffff", "240501130509087654"},
        {"yyyy_MM_dd", "2024_05_01"},
        {"HH_mm_ss__fff", "13_05_09__087"},
        {"HH:mm:ss.fff", "13:05:09.087"},
        {"h:m:s tt t", "1:5:9 PM P"},
        {"y yy yyy yyyyy", "24 24 2024 02024"},
        {"%d", "1"},
        {"ddd dddd MMM MMMM", "Wed Wednesday May May"},
        {"g gg", "A.D. A.D."},
        {"F FF FFFFFFF", " 08 0876543"},
        {"'lit' \"x\" \\q", "lit x q"},
        {"'a\\'b'", "a'b"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(kSample.ToString(c.format), c.text) << c.format;

    // A zero fraction under F takes its decimal point with it.
    EXPECT_EQ(DateTime(2024, 1, 1, 1, 2, 3).ToString("ss.FFF"), "03");
    EXPECT_EQ(DateTime(2024, 1, 1, 1, 2, 3).ToString("ss.FFFx"), "03x");
    // y and yy take the year modulo 100, y without padding; from yyy on the whole year is printed,
    // padded to the run's length.
    EXPECT_EQ(DateTime(2004, 1, 1).ToString("y|yy|yyy"), "4|04|2004");
    EXPECT_EQ(DateTime(1, 1, 1).ToString("y|yy|yyy|yyyy|yyyyy"), "1|01|001|0001|00001");
    // The 12-hour clock has no hour 0: midnight is 12 under h and hh, but 0 and 00 under H and
    // HHH.
    EXPECT_EQ(DateTime(2004, 1, 1, 0, 5, 0).ToString("h hh H HHH"), "12 12 0 00");
    EXPECT_EQ(DateTime(2004, 1, 1, 13, 5, 0).ToString("h hh t tt"), "1 01 P PM");
    // A UTC value shows a zero offset whatever zone the machine is in.
    EXPECT_EQ(DateTime(2024, 7, 1, 0, 0, 0, DateTimeKind::Utc).ToString("zzz|z|zz|K"), "+00:00|+0|+00|Z");

    // Each is cut short or too long: a percent sign with no specifier after it, nine fraction
    // digits, an escape with nothing to escape.
    for (const char* bad : {"%%", "fffffffff", "\\", "ss%"})
        EXPECT_THROW((void)kSample.ToString(bad), Sys::FormatException) << bad;
    try {
        (void)kSample.ToString("'abc");
        FAIL();
    } catch (const Sys::FormatException& e) {
        EXPECT_STREQ(e.what(), "Cannot find a matching quote character for the character '''.");
    }
}

TEST(DateTimeText, ParsesDatesWithoutZoneAsUnspecified)
{
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    // Two-digit years are placed in a century: 24 is 2024, but 30 is 1930 and 99 is 1999; three
    // digits are taken as they stand, so 100 is the year 100. With AM and PM, 12:05 AM is 00:05
    // and 12:30 PM stays 12:30; 00:30 PM means 12:30 too, and an hour already past noon is
    // accepted with PM unchanged, so 13:05 PM is 13:05.
    const Case cases[] = {
        {"2024-05-01", 638501184000000000},
        {"2024-05-01 10:30:00", 638501562000000000},
        {"2024-05-01T10:30:00", 638501562000000000},
        {"2024-05-01t10:30", 638501562000000000},
        {"2024-05-01  10:30", 638501562000000000},
        {"2024-5-1", 638501184000000000},
        {"2024/05/01", 638501184000000000},
        {"  2024-05-01  ", 638501184000000000},
        {"2024-05-01T10:30:00.5", 638501562005000000},
        {"2024-05-01T10:30:00.12345678", 638501562001234568},  // rounded to the tick
        {"2024-05-01 13:00 PM", 638501652000000000},
        {"2024-05-01 10:30:00 AM", 638501562000000000},
        {"5/1/2024", 638501184000000000},
        {"05/01/2024 13:05:00", 638501655000000000},
        {"05/01/2024 13:05:00.123", 638501655001230000},
        {"5/1/24", 638501184000000000},
        {"5/1/30", 608836608000000000},
        {"1/1/99", 630507456000000000},
        {"1/1/100", 31241376000000000},
        {"5/01/02024", 638501184000000000},
        {"5/1/2024 1:05 PM", 638501655000000000},
        {"05/01/2024 1:05:00 pm", 638501655000000000},
        {"5/1/2024 13:05 PM", 638501655000000000},
        {"5/1/2024 12:05 AM", 638501187000000000},
        {"5/1/2024 0:30 AM", 638501202000000000},
        {"5/1/2024 12:30 PM", 638501634000000000},
        {"5/1/2024 00:30 PM", 638501634000000000},
        {"0001-01-01", 0},
        {"9999-12-31T23:59:59.9999999", DateTime::MaxTicks},
    };
    for (const Case& c : cases) {
        const DateTime value = DateTime::Parse(c.text);
        EXPECT_EQ(value.Ticks(), c.ticks) << c.text;
        EXPECT_EQ(value.Kind(), DateTimeKind::Unspecified) << c.text;
    }
    // The default text and the round-trip form read back exactly.
    EXPECT_EQ(DateTime::Parse(kSample.ToString()), kSample.AddTicks(-876543));
    // The default text on the line above ends at whole seconds and loses 876543 ticks; o carries
    // all seven digits and loses nothing.
    EXPECT_EQ(DateTime::Parse(kSample.ToString("o")), kSample);
}

TEST(DateTimeText, RejectsOtherTexts)
{
    // The last three are accepted by the reference runtime: a date without a year (the current
    // year is assumed, which would make a formula's meaning depend on the day it is read), "1.5"
    // (likewise), and a fraction that rounds past the end of the range.
    for (const char* text : {"", "abc", "true", "5", "2024", "2024-02-30", "13/1/2024", "2024-05-01 24:00:00",
                             "2024-05-01T25:00", "10000-01-01", "0000-01-01", "2024-05-01T10:30:00.", "2024-05-01T",
                             "2024-05-01 10", "5/1/2024T10:30", "2024-05-01 13:00 AM", "5/1", "1.5",
                             "9999-12-31T23:59:59.99999995"}) {
        EXPECT_THROW(DateTime::Parse(text), Sys::FormatException) << text;
        // Starts at a value other than the default, so the check below proves that a failed
        // TryParse resets the result instead of leaving it alone.
        DateTime result(5);
        EXPECT_FALSE(DateTime::TryParse(text, result)) << text;
        EXPECT_EQ(result, DateTime());
    }
    try {
        DateTime::Parse("13/1/2024");
        FAIL();
    } catch (const Sys::FormatException& e) {
        EXPECT_STREQ(e.what(), "String was not recognized as a valid DateTime.");
    }
}

// The expected values in these tests hold for the fixture's zone: one hour ahead of UTC in
// January, two in May and July.
class DateTimeZoneText : public TimeTests::ZoneTest {};

TEST_F(DateTimeZoneText, TextsWithAZoneGiveLocalTime)
{
    struct Case {
        const char* text;
        std::int64_t ticks;
    };
    // The offset is taken off to get UTC, then the device's +2 is added. 10:30Z gives 12:30;
    // 10:30+02:30 is 08:00 UTC and gives 10:00; 10:30-0230 is 13:00 UTC and gives 15:00;
    // 10:30+14:00 is 20:30 UTC the day before and gives 22:30 on 30 April.
    const Case cases[] = {
        {"2024-05-01T10:30:00Z", 638501634000000000},
        {"2024-05-01T10:30:00z", 638501634000000000},
        {"2024-05-01 10:30:00Z", 638501634000000000},
        {"2024-05-01 10:30:00 GMT", 638501634000000000},
        {"2024-05-01T10:30:00.1234567Z", 638501634001234567},
        {"2024-05-01T10:30:00.0000000-00:00", 638501634000000000},
        {"2024-05-01T10:30:00+02:00", 638501562000000000},
        {"2024-05-01T10:30:00 +0200", 638501562000000000},
        {"2024-05-01T10:30:00+02", 638501562000000000},
        {"2024-05-01T10:30:00+2:00", 638501562000000000},
        {"2024-05-01T10:30:00+02:30", 638501544000000000},
        {"2024-05-01T10:30:00-0230", 638501724000000000},
        {"2024-05-01T10:30:00+14:00", 638501130000000000},
    };
    for (const Case& c : cases) {
        const DateTime value = DateTime::Parse(c.text);
        EXPECT_EQ(value.Ticks(), c.ticks) << c.text;
        EXPECT_EQ(value.Kind(), DateTimeKind::Local) << c.text;
    }
    try {
        DateTime::Parse("2024-05-01T10:30:00+15:00");
        FAIL();
    } catch (const Sys::FormatException& e) {
        EXPECT_STREQ(e.what(), "The time zone offset must be within plus or minus 14 hours.");
    }
    // An instant that falls outside the range once its zone is applied.
    EXPECT_THROW(DateTime::Parse("0001-01-01T00:00:00+01:00"), Sys::FormatException);
    // This is 01:00 UTC on the first day of year 10000.
    EXPECT_THROW(DateTime::Parse("9999-12-31T23:00:00-02:00"), Sys::FormatException);
}

TEST_F(DateTimeZoneText, StylesChooseTheKind)
{
    struct Case {
        const char* text;
        DateTimeStyles styles;
        std::int64_t ticks;
        DateTimeKind kind;
    };
    // The Assume styles say how to read a text without a zone; AdjustToUniversal says what to give
    // back. AssumeUniversal alone therefore reads 10:30 as UTC and returns 12:30 local; with
    // AdjustToUniversal it stays 10:30 UTC. AssumeLocal with AdjustToUniversal gives 08:30 UTC.
    // AdjustToUniversal alone leaves a text without a zone untouched, since nothing says where it
    // belongs. RoundtripKind keeps the kind the text shows.
    const Case cases[] = {
        {"2024-05-01T10:30:00Z", DateTimeStyles::RoundtripKind, 638501562000000000, DateTimeKind::Utc},
        {"2024-05-01T10:30:00+02:00", DateTimeStyles::RoundtripKind, 638501562000000000, DateTimeKind::Local},
        {"2024-05-01T10:30:00", DateTimeStyles::RoundtripKind, 638501562000000000, DateTimeKind::Unspecified},
        {"2024-05-01T10:30:00", DateTimeStyles::AssumeUniversal, 638501634000000000, DateTimeKind::Local},
        {"2024-05-01T10:30:00+02:00", DateTimeStyles::AdjustToUniversal, 638501490000000000, DateTimeKind::Utc},
        {"2024-05-01T10:30:00", DateTimeStyles::AdjustToUniversal, 638501562000000000, DateTimeKind::Unspecified},
        {"2024-05-01T10:30:00", DateTimeStyles::AssumeLocal, 638501562000000000, DateTimeKind::Local},
        {"2024-05-01T10:30:00", DateTimeStyles::AssumeLocal | DateTimeStyles::AdjustToUniversal, 638501490000000000,
         DateTimeKind::Utc},
        {"2024-05-01T10:30:00", DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
         638501562000000000, DateTimeKind::Utc},
    };
    for (const Case& c : cases) {
        const DateTime value = DateTime::Parse(c.text, c.styles);
        EXPECT_EQ(value.Ticks(), c.ticks) << c.text << " " << static_cast<int>(c.styles);
        EXPECT_EQ(value.Kind(), c.kind) << c.text << " " << static_cast<int>(c.styles);
    }
    // The round-trip form of a local value reads back as the same instant.
    const DateTime local = DateTime(2024, 10, 27, 0, 30, 0, DateTimeKind::Utc).ToLocalTime();
    // Where summer time ends at 01:00 UTC on this day, as in Central Europe, 02:30 occurs twice.
    // The offset written by o tells the two apart, so both sides must come to the same instant.
    EXPECT_EQ(DateTime::Parse(local.ToString("o")).ToUniversalTime(), local.ToUniversalTime());
}

TEST_F(DateTimeZoneText, OffsetSpecifiersShowTheDeviceZone)
{
    const DateTime summer(2024, 7, 1, 0, 0, 0);
    // The z forms show the device offset even for an unspecified value; K stays empty, as such a
    // value carries no zone.
    EXPECT_EQ(summer.ToString("zzz|z|zz|K"), "+02:00|+2|+02|");
    EXPECT_EQ(DateTime::SpecifyKind(summer, DateTimeKind::Local).ToString("o"), "2024-07-01T00:00:00.0000000+02:00");
    // January is outside summer time, hence +1.
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Local).ToString("%K"), "+01:00");
}
