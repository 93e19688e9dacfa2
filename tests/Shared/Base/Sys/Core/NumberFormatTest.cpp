/*
 * Compares formatted numbers with the reference runtime's texts, for doubles, floats, integers and
 * booleans. The vectors come partly from a JSON file and partly from the tables here, where a row
 * holds a value, a format and the expected text. The type of the value matters as much as the
 * format: it sets how many digits a number carries before the format is applied, and how wide a
 * negative hex number is. Round-trip forms are also parsed back and must give the same value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Support/TestData.h"

using namespace Sys;

namespace {

// Typed by F so that a float stays a float on its way to ToString; held as a double it would print
// with double's digits.
template <class F>
struct FormatCase {
    F value;
    const char* format;
    const char* expected;
};

} // namespace

// The reference runtime's default texts, and its round-trip form reading back to the same value.
TEST(NumberFormat, ReproducesRuntimeVectors)
{
    const auto data = TestSupport::LoadJson("vectors/text.json");
    for (const auto& pair : data.at("single")) {
        const std::string literal = pair.at(0);
        // Parsed at float width, so the value is rounded once, straight from the literal.
        const float value = ParseSingle(literal);
        EXPECT_EQ(ToString(value), pair.at(1).get<std::string>()) << literal;
        // The values are compared as numbers, so a negative zero that reads back as 0 still
        // passes.
        EXPECT_EQ(ParseSingle(ToString(value, "R")), value) << literal;
    }
    for (const auto& pair : data.at("double")) {
        const std::string literal = pair.at(0);
        const double value = ParseDouble(literal);
        EXPECT_EQ(ToString(value), pair.at(1).get<std::string>()) << literal;
        EXPECT_EQ(ParseDouble(ToString(value, "R")), value) << literal;
    }
}

// Expected texts below were printed by the reference runtime.
TEST(NumberFormat, DoubleStandardAndCustomFormats)
{
    // Some rows worked through: 2.675 is stored slightly below that value, but its 15 digits read
    // 2.675, and the second rounding gives 2.68. A comma just before the point divides by 1000, so
    // 1234567.5 becomes 1234.5675 and prints as 1,234.57. Each percent sign multiplies by 100, so
    // 0.5 with two of them prints as 5000%%. With three sections, -0.001 rounds to zero at two
    // decimals and so takes the third section, not the negative one.
    const FormatCase<double> cases[] = {
        // general form: 15 digits, exponent below -5 or from 15 digits on, exact halves away from zero
        {1.0 / 3, "", "0.333333333333333"},
        {1e-5, "", "1E-05"},
        {0.0001, "", "0.0001"},
        {1e15, "", "1E+15"},
        {123456789012345.6, "", "123456789012346"},
        {-0.0, "", "0"},
        {100000000000002.5, "", "100000000000003"},
        {5e-324, "", "4.94065645841247E-324"},
        {1.7976931348623157e308, "", "1.79769313486232E+308"},
        // fixed and number: the 15 digits are rounded again, half away from zero; no "-0.00"
        {2.675, "F2", "2.68"},
        {0.125, "F2", "0.13"},
        {-0.001, "F2", "0.00"},
        {1.0 / 3, "F20", "0.33333333333333300000"},
        {1e15, "F0", "1000000000000000"},
        {0.5, "F0", "1"},
        {1e-7, "F10", "0.0000001000"},
        {1234567.891, "N2", "1,234,567.89"},
        {-1234567.891, "N0", "-1,234,568"},
        {1e21, "N0", "1,000,000,000,000,000,000,000"},
        // scientific, general with digits, percent, currency
        {12345.678, "e", "1.234568e+004"},
        {1.5e300, "E", "1.500000E+300"},
        {-0.0, "E2", "0.00E+000"},
        {0.000123, "E2", "1.23E-004"},
        {12345.0, "G2", "1.2E+04"},
        {100.0, "G2", "1E+02"},
        {-1e-10, "G3", "-1E-10"},
        {123.456, "G20", "123.456"},
        {1.0 / 3, "G17", "0.33333333333333331"},
        {0.1, "G16", "0.1"},
        {0.5, "P", "50.00 %"},
        {-1.5, "P1", "-150.0 %"},
        {1.5, "C0", "¤2"},
        {-1234.5, "C", "(¤1,234.50)"},
        // round trip: 15 digits when they read back, else 17
        {1.0 / 3, "R", "0.33333333333333331"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {1.2345678901234567e16, "R", "12345678901234568"},
        {5e-324, "R", "4.94065645841247E-324"},
        {1e23, "R", "1E+23"},
        {1.0, "R", "1"},
        // custom patterns
        {-0.001, "0.##", "0"},
        {1.005, "0.##", "1.01"},
        {2.5, "00", "03"},
        {-1.5, "00", "-02"},
        {0.4, "#", ""},
        {0.0, "#.##", ""},
        {12.5, "#", "13"},
        {66.5, "0.", "67"},
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567.5, "#,##0,.00", "1,234.57"},
        {1234.5, "0,.0", "1.2"},
        {12.0, "000,", "000"},
        {1234567.0, "0,0,0", "1,234,567"},
        {0.1234, "0.0%", "12.3%"},
        {0.5, "0.#%%", "5000%%"},
        {0.1234, "0.0‰", "123.4‰"},
        {12.5, "0.0e+00", "1.3e+01"},
        {1.5e10, "00.00E-000", "15.00E009"},
        {1.5, "0.0E0", "1.5E0"},
        {1.5, "0.0E", "1.5E"},
        {0.0, "0.0E+0", "0.0E+0"},
        {5.0, "'x'0\"y\"\\z", "x5yz"},
        {-5.0, "0.00;(0.00);zero", "(5.00)"},
        {-0.001, "0.00;(0.00);zero", "zero"},
        {-0.0, "0.00", "0.00"},
        {-1.5, "0.0;;z", "-1.5"},
        {0.0, "0.0;-0.0;", "0.0"},
        {1.5, "00..00.", "01.50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " \"" << c.format << '"';
}

TEST(NumberFormat, SingleKeepsSevenDigits)
{
    // 16777216 shows the two steps of "R": its seven digits read back as 16777220, a different
    // float, so nine digits are tried and all eight of its own appear. For "N0", 123456789 is
    // first cut to seven digits, 1234568, and the rest is filled with zeros.
    const FormatCase<float> cases[] = {
        {1.0f / 3, "", "0.3333333"},
        {1e-5f, "", "1E-05"},
        {16777220.0f, "", "1.677722E+07"},
        {1e7f, "", "1E+07"},
        {0.1f, "", "0.1"},
        {1710828.5f, "", "1710829"}, // an exact half at the seventh digit goes up
        {3.4028235e38f, "", "3.402823E+38"},
        {1.401298e-45f, "", "1.401298E-45"},
        {1.0f / 3, "R", "0.333333343"},
        {16777220.0f, "R", "1.677722E+07"},
        {16777216.0f, "R", "16777216"},
        {0.1f, "R", "0.1"},
        {3.4028235e38f, "R", "3.40282347E+38"},
        {1.401298e-45f, "R", "1.401298E-45"},
        {0.1f, "F20", "0.10000000000000000000"},
        {1.0f / 3, "F2", "0.33"},
        {2.5f, "F0", "3"},
        {82829.15625f, "G9", "82829.1563"},
        {123456789.0f, "N0", "123,456,800"},
        {66.5f, "0.", "67"},
        {0.5f, "0.", "1"},
        {1.0f / 3, "E", "3.333333E-001"},
        {1.0f / 3, "E7", "3.3333334E-001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToString(c.value, c.format), c.expected) << c.value << " \"" << c.format << '"';
    // A float widened to double prints with double's digits.
    EXPECT_EQ(ToString(static_cast<double>(0.1f)), "0.100000001490116");
}

TEST(NumberFormat, IntegersKeepTheirWidth)
{
    EXPECT_EQ(ToString(255, "X"), "FF");
    // Negative hex is the two's complement at the argument's own width: eight digits for an int,
    // two for an int8_t, four for an int16_t.
    EXPECT_EQ(ToString(-1, "x"), "ffffffff");
    EXPECT_EQ(ToString(std::int8_t(-1), "X"), "FF");
    EXPECT_EQ(ToString(std::int16_t(-1), "x"), "ffff");
    EXPECT_EQ(ToString(std::int64_t(-1), "X"), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(ToString(255, "x8"), "000000ff");
    EXPECT_EQ(ToString(std::uint8_t(10), "X2"), "0A");
    EXPECT_EQ(ToString(7, "D3"), "007");
    // The precision counts digits, and the minus sign comes on top.
    EXPECT_EQ(ToString(-7, "D3"), "-007");
    EXPECT_EQ(ToString(42), "42");
    // The magnitude of this value does not fit in a signed 64-bit integer, so simply negating it
    // would overflow.
    EXPECT_EQ(ToString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(ToString(std::numeric_limits<std::int64_t>::min(), "N0"), "-9,223,372,036,854,775,808");
    // Integers accept the rounding formats too: two digits of 12345 are 1.2 times ten to the
    // fourth.
    EXPECT_EQ(ToString(12345, "G2"), "1.2E+04");
    EXPECT_EQ(ToString(std::numeric_limits<std::uint64_t>::max(), "G3"), "1.84E+19");
    EXPECT_EQ(ToString(12345, "F"), "12345.00");
    EXPECT_EQ(ToString(12345, "E0"), "1E+004");
    EXPECT_EQ(ToString(0, "P"), "0.00 %");
    EXPECT_EQ(ToString(1, "00"), "01");
    EXPECT_EQ(ToString(1234567, "#,#"), "1,234,567");
    // Two trailing commas divide by a million, and 1.234567 rounds to 1.
    EXPECT_EQ(ToString(1234567, "0,,"), "1");
    EXPECT_EQ(ToString(0, "0.00;(0.00);zero"), "zero");
    EXPECT_EQ(ToString(-5, "0.00;(0.00);zero"), "(5.00)");
    // Edge cases of the pattern syntax.
    EXPECT_EQ(ToString(5, "F100"), "F105"); // three digits make it a custom pattern
    EXPECT_EQ(ToString(-5, "0;"), "-5");    // an empty negative section falls back to the first
    // Both sections are empty, so no digit is printed and just the sign is left.
    EXPECT_EQ(ToString(-5, ";"), "-");
    // The backslash has no character after it to escape, so nothing is printed.
    EXPECT_EQ(ToString(5, "\\"), "");
    EXPECT_EQ(ToString(5, "'abc"), "abc"); // an unterminated quote runs to the end
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
}

TEST(NumberFormat, NonFiniteValuesIgnoreTheFormat)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The list includes "X", which a finite double rejects, so non-finite values have to be
    // handled before the format is examined.
    for (const char* format : {"", "R", "F2", "0.##", "E", "N0", "X"}) {
        EXPECT_EQ(ToString(std::numeric_limits<double>::quiet_NaN(), format), "NaN");
        EXPECT_EQ(ToString(inf, format), "Infinity");
        EXPECT_EQ(ToString(-inf, format), "-Infinity");
        EXPECT_EQ(ToString(-std::numeric_limits<float>::infinity(), format), "-Infinity");
    }
}

TEST(NumberFormat, BadSpecifiersRaiseFormatErrors)
{
    const char* message = "Format specifier was invalid.";
    // Runs a call that must throw FormatException with exactly this message. A call that returns
    // is recorded as a failure, and an exception of another type leaves the lambda and fails the
    // test.
    auto expectBad = [&](auto call) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const FormatException& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    // Hex and decimal formats belong to integers, "R" belongs to floating point, and "Q" is no
    // specifier at all.
    expectBad([] { (void)ToString(1.5, "X"); });
    expectBad([] { (void)ToString(1.5f, "D2"); });
    expectBad([] { (void)ToString(5, "R"); });
    expectBad([] { (void)ToString(5, "Q"); });
}

// The shortest text that reads back, laid out like "R".
TEST(NumberFormat, ShortestRoundTrip)
{
    // Sixteen digits are enough here, where "R" goes from 15 straight to 17 and prints
    // 0.33333333333333331.
    EXPECT_EQ(ToShortestString(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(ToShortestString(0.1), "0.1");
    EXPECT_EQ(ToShortestString(1e15), "1E+15");
    EXPECT_EQ(ToShortestString(1e-5), "1E-05");
    EXPECT_EQ(ToShortestString(1.2345678901234567e16), "12345678901234568");
    EXPECT_EQ(ToShortestString(-0.0), "0");
    // Eight digits, one fewer than the nine that "R" prints for the same float.
    EXPECT_EQ(ToShortestString(1.0f / 3), "0.33333334");
    EXPECT_EQ(ToShortestString(16777220.0f), "1.677722E+07");
    EXPECT_EQ(ToShortestString(std::numeric_limits<double>::infinity()), "Infinity");
    // Includes the smallest and the largest positive finite double, where a digit too few or a
    // wrong exponent would show at once.
    for (const double v : {1.0 / 3, 2.0 / 3, 5e-324, 1.7976931348623157e308, 123456.789e100, -0.1, 1e22})
        EXPECT_EQ(ParseDouble(ToShortestString(v)), v) << v;
    // 16777217 has no exact float and the literal is already stored as 16777216, with its sign;
    // the text has to lead back to that stored value.
    for (const float v : {1.0f / 3, 1e-45f, 3.4028235e38f, 0.7f, -16777217.0f})
        EXPECT_EQ(ParseSingle(ToShortestString(v)), v) << v;
}
