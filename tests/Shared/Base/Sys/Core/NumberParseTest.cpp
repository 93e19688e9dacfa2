/*
 * Checks the parsers that turn text into doubles, floats, integers and booleans, and the test for
 * decimal literals, against tables of accepted and rejected strings. Rejected texts must fail with
 * the exact exception type and message, which FailureOf captures as one string and the two small
 * helpers rebuild. Limits are probed from both sides, so that a value that just fits stands next
 * to one that just does not. Where the tests assert that a failed Try call resets its output, the
 * variable starts at 7 or true, so an untouched output cannot pass.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Support/Failures.h"

using namespace Sys;
using namespace std::string_literals;

using TestSupport::FailureOf;

namespace {

// The bare message: BadFormat() puts the exception type in front, because the captured failure
// text holds both.
constexpr const char* kBadFormat = "Input string was not in a correct format.";

// The s suffix makes the left side a std::string; two plain character pointers could not be joined
// with +.
std::string Overflow(const char* message) { return "System.OverflowException: "s + message; }
std::string BadFormat() { return "System.FormatException: "s + kBadFormat; }

} // namespace

TEST(NumberParse, DoubleAcceptsTheRuntimeShapes)
{
    struct Case {
        // A std::string rather than a char pointer, so that the case with trailing NULs keeps them
        // instead of ending at the first one.
        std::string text;
        double expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // In "1,,2,3.5e2" the separators drop out, leaving 123.5, and the exponent makes it 12350. The
    // long literal ending in 125 is exactly 1 + 2^-53, a tie that goes to the even 1.0; with the
    // last digit raised to 6 it lies past the tie and reaches 1 + 2^-52. "1e-400" is too small for
    // a double and becomes 0 without an error, unlike a value that is too large.
    const Case cases[] = {
        {" 1 ", 1},
        {"+1", 1},
        {"-1", -1},
        {"1,000", 1000},
        {"1,,2,3.5e2", 12350}, // group separators anywhere after the first digit
        {"5.", 5},
        {".5", 0.5},
        {"1E-5", 1e-5},
        {"\t\t12\t", 12},
        {"5\0\0"s, 5}, // trailing NULs are allowed
        {"0e99999", 0},
        {"1e-400", 0},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        // correctly rounded: the halfway point between 1 and the next double goes to even
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203126", 1.0000000000000002},
        {"0.000000000000000000000000000000000000000000000000000000000000001e60", 1e-3},
        {"Infinity", inf},
        {" -Infinity ", -inf},
        {"\xC2\xA0Infinity\xE2\x80\x80", inf}, // the symbols are matched after a Unicode trim
    };
    for (const auto& c : cases) {
        // The comparison is exact, so an error in the last bit fails the case. It treats -0 and +0
        // as equal, which is why the sign of zero has its own checks below.
        EXPECT_EQ(ParseDouble(c.text), c.expected) << c.text;
        double v = 0;
        EXPECT_TRUE(TryParseDouble(c.text, v)) << c.text;
    }
    // A zero always reads as +0, and "NaN" gives the runtime's NaN bits.
    EXPECT_FALSE(std::signbit(ParseDouble("-0.0")));
    // Here the zero comes from underflow rather than from the digits, and the sign must be dropped
    // all the same.
    EXPECT_FALSE(std::signbit(ParseDouble("-1e-400")));
    // A NaN is unequal even to itself, so only its bits can be compared: sign set, exponent all
    // ones, top fraction bit set.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ParseDouble(" NaN ")), 0xFFF8000000000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ParseSingle("NaN")), 0xFFC00000u);
}

TEST(NumberParse, DoubleRejectsOtherShapes)
{
    // The digit 5 stands in a literal of its own because a hex escape takes in every hex digit
    // that follows it. A no-break space is refused before a number, though the same character is
    // trimmed around "Infinity" above. NULs are accepted only at the very end, so "5\0x" fails.
    for (const std::string& text : std::initializer_list<std::string>{",5", "", " ", ".", "1e", "1e+", "- 5", "-\t5", "5-", "(5)", "\xC2\xA4"
                                   "5",
                                   "5\0x"s, "0x10", "\xC2\xA0"
                                                    "5",
                                   "infinity", "+Infinity", "-NaN", "1 000"}) {
        EXPECT_EQ(FailureOf([&] { (void)ParseDouble(text); }).Text(), BadFormat()) << text;
        double v = 7;
        EXPECT_FALSE(TryParseDouble(text, v)) << text;
        EXPECT_EQ(v, 0) << "a failed TryParse leaves 0, as the runtime's does";
    }
}

TEST(NumberParse, FloatingOverflowIsAnError)
{
    const char* doubleMessage = "Value was either too large or too small for a Double.";
    const char* singleMessage = "Value was either too large or too small for a Single.";
    EXPECT_EQ(FailureOf([] { (void)ParseDouble("1e400"); }).Text(), Overflow(doubleMessage));
    // The largest double is 1.7976931348623157e308; this magnitude lies more than half a step
    // beyond it, so it would round to infinity and must throw instead.
    EXPECT_EQ(FailureOf([] { (void)ParseDouble("-1.7976931348623159e308"); }).Text(), Overflow(doubleMessage));
    EXPECT_EQ(FailureOf([] { (void)ParseSingle("1e39"); }).Text(), Overflow(singleMessage));
    EXPECT_EQ(FailureOf([] { (void)ParseSingle("3.4028236e38"); }).Text(), Overflow(singleMessage));
    // This value exceeds even a double, yet the message must still name Single.
    EXPECT_EQ(FailureOf([] { (void)ParseSingle("1e400"); }).Text(), Overflow(singleMessage));
    // Just below the rounding boundary the largest float is still reached.
    EXPECT_EQ(ParseSingle("3.4028235e38"), std::numeric_limits<float>::max());
    // Infinity is a valid result when it is written as a symbol; only digits that run out of range
    // are an error.
    EXPECT_EQ(ParseSingle("-Infinity"), -std::numeric_limits<float>::infinity());
    float f = 1;
    EXPECT_FALSE(TryParseSingle("1e39", f));
    double d = 1;
    EXPECT_FALSE(TryParseDouble("1e400", d));
    // Styles narrow what is accepted: no thousands, no exponent.
    EXPECT_FALSE(TryParseDouble("1,000", d, NumberStyles::Float));
    // Number leaves out the exponent but allows a trailing sign, so "5-" gives -5 here while the
    // default style refuses it.
    EXPECT_FALSE(TryParseDouble("1e5", d, NumberStyles::Number));
    EXPECT_TRUE(TryParseDouble("5-", d, NumberStyles::Number));
    EXPECT_EQ(d, -5);
}

TEST(NumberParse, IntegersOfEveryWidth)
{
    EXPECT_EQ(Parse<int>(" -5 "), -5);
    EXPECT_EQ(Parse<int>("+5"), 5);
    // The magnitude 2147483648 is one more than the largest int, so this case fails if the digits
    // are gathered as a positive int and negated afterwards.
    EXPECT_EQ(Parse<int>("-2147483648"), std::numeric_limits<int>::min());
    // Leading zeros must not count towards the number of digits that fit.
    EXPECT_EQ(Parse<int>("00000000000000000000000000000000000000000000000000000000001"), 1);
    EXPECT_EQ(Parse<int>("5\0\0"s), 5);
    EXPECT_EQ(Parse<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(Parse<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(Parse<std::uint32_t>("-0"), 0u);
    EXPECT_EQ(Parse<int>("1.0", NumberStyles::Number), 1);
    EXPECT_EQ(Parse<int>("1,000", NumberStyles::Number), 1000);
    // Hexadecimal reads the bits of the type's width.
    EXPECT_EQ(Parse<int>("FF", NumberStyles::HexNumber), 255);
    // All 32 bits set is -1 as an int. The same rule gives -1 for FFFF in 16 bits, and 0000FF fits
    // a byte because only significant digits count.
    EXPECT_EQ(Parse<int>(" ffffffff ", NumberStyles::HexNumber), -1);
    EXPECT_EQ(Parse<std::int16_t>("FFFF", NumberStyles::HexNumber), -1);
    EXPECT_EQ(Parse<std::uint8_t>("0000FF", NumberStyles::HexNumber), 255);

    // "1,000" and "1.0" fail only because of the default integer style; both were read above with
    // Number.
    for (const std::string& text : std::initializer_list<std::string>{"+", "-", "", "- 5", "5 -", "1,000", "1.0", "0x10", "5\0x"s, "1e3"}) {
        EXPECT_EQ(FailureOf([&] { (void)Parse<int>(text); }).Text(), BadFormat()) << text;
        int v = 7;
        EXPECT_FALSE(TryParse(text, v)) << text;
        EXPECT_EQ(v, 0);
    }

    EXPECT_EQ(FailureOf([] { (void)Parse<int>("2147483648"); }).Text(),
              Overflow("Value was either too large or too small for an Int32."));
    // A fraction is an overflow, not a format error, once a decimal point is allowed.
    EXPECT_EQ(FailureOf([] { (void)Parse<int>("1.5", NumberStyles::Number); }).Text(),
              Overflow("Value was either too large or too small for an Int32."));
    // Nine significant hex digits need 33 bits, one more than an int has.
    EXPECT_EQ(FailureOf([] { (void)Parse<int>("1FFFFFFFF", NumberStyles::HexNumber); }).Text(),
              Overflow("Value was either too large or too small for an Int32."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::int16_t>("10000", NumberStyles::HexNumber); }).Text(),
              Overflow("Value was either too large or too small for an Int16."));
    // The value is too large for an Int32 as well, but the message names the type that was asked
    // for.
    EXPECT_EQ(FailureOf([] { (void)Parse<std::int16_t>("99999999999"); }).Text(),
              Overflow("Value was either too large or too small for an Int16."));
    // A minus sign on an unsigned type is well-formed text, so -1 is reported as out of range and
    // not as a format error.
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint16_t>("-1"); }).Text(),
              Overflow("Value was either too large or too small for a UInt16."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint32_t>("-1"); }).Text(),
              Overflow("Value was either too large or too small for a UInt32."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint32_t>("4294967296"); }).Text(),
              Overflow("Value was either too large or too small for a UInt32."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::int64_t>("9223372036854775808"); }).Text(),
              Overflow("Value was either too large or too small for an Int64."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint64_t>("18446744073709551616"); }).Text(),
              Overflow("Value was either too large or too small for a UInt64."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint8_t>("256"); }).Text(),
              Overflow("Value was either too large or too small for an unsigned byte."));
    EXPECT_EQ(FailureOf([] { (void)Parse<std::int8_t>("-129"); }).Text(),
              Overflow("Value was either too large or too small for a signed byte."));
    // A kept minus sign on zero: a UInt32 overflows, a byte (read as an Int32 first) does not.
    EXPECT_EQ(FailureOf([] { (void)Parse<std::uint32_t>("-0.0", NumberStyles::Number); }).Text(),
              Overflow("Value was either too large or too small for a UInt32."));
    EXPECT_EQ(Parse<std::uint8_t>("-0.0", NumberStyles::Number), 0);
}

TEST(NumberParse, InvalidStylesAreProgrammerErrors)
{
    // The text "5" is readable in itself, so the exception can only come from the style. HexNumber
    // is valid for integers but not together with a sign flag, and not at all for doubles.
    EXPECT_THROW((void)Parse<int>("5", NumberStyles::HexNumber | NumberStyles::AllowLeadingSign), ArgumentException);
    EXPECT_THROW((void)Parse<int>("5", static_cast<NumberStyles>(1024)), ArgumentException);
    EXPECT_THROW((void)ParseDouble("5", NumberStyles::HexNumber), ArgumentException);
}

TEST(NumberParse, Booleans)
{
    // NULs are trimmed at both ends together with Unicode white space, and letter case does not
    // matter.
    for (const std::string& text : std::initializer_list<std::string>{"True", "true", "TRUE", " true\0"s, "\xC2\xA0True\xE2\x80\x80", "\0True"s})
        EXPECT_TRUE(ParseBoolean(text)) << text;
    EXPECT_FALSE(ParseBoolean("  fAlSe "));
    // Trimming works only on the ends, so the space inside "Tru e" remains and the word does not
    // match.
    for (const std::string& text : std::initializer_list<std::string>{"t", "yes", "", "Tru e", "1"}) {
        EXPECT_EQ(FailureOf([&] { (void)ParseBoolean(text); }).Text(),
                  "System.FormatException: String was not recognized as a valid Boolean.")
            << text;
        bool v = true;
        EXPECT_FALSE(TryParseBoolean(text, v));
        EXPECT_FALSE(v);
    }
}

// The decimal test of expression literals: white space and signs on both sides, a point, group
// separators and the currency symbol, but no exponent; the decimal range bounds it.
TEST(NumberParse, DecimalNumberTest)
{
    // The bytes C2 A4 are the currency sign U+00A4. The limit 79228162514264337593543950335 is
    // 2^96 - 1; with .4 added it rounds back down to the limit and passes. A fraction too small to
    // be held is not out of range either.
    for (const char* text : {" 12 ", "12-", "-12", "\xC2\xA4"
                                           "12",
                             "12\xC2\xA4", "-\xC2\xA4"
                                           "12",
                             "\xC2\xA4-12", "-\xC2\xA4 12", "1,2.5", "12.", "1,,",
                             "79228162514264337593543950335", "-79228162514264337593543950335",
                             "79228162514264337593543950335.4", "0.00000000000000000000000000000000001"})
        EXPECT_TRUE(IsDecimalNumber(text)) << text;
    // With .5 added, the limit rounds up to a value ending in 336 and is out of range. A space may
    // follow the currency sign but not stand between the minus and the sign, and neither a second
    // sign nor a second currency symbol is accepted.
    for (const char* text : {"1e5", "(5)", "- \xC2\xA4"
                                           "12",
                             "\xC2\xA4\xC2\xA4"
                             "5",
                             "+-5", "-5-", ",1", "", "abc", "Infinity", "NaN",
                             "79228162514264337593543950336", "79228162514264337593543950335.5",
                             "792281625142643375935439503350"})
        EXPECT_FALSE(IsDecimalNumber(text)) << text;
}
