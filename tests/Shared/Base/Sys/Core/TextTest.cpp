/*
 * Checks composite formatting: numbered items with an optional alignment and format are replaced
 * by their arguments, and doubled braces stand for single ones. Malformed text and an index
 * without an argument both raise FormatException but with different messages, so the tests compare
 * the message as well as the type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

using namespace Sys;

TEST(Text, CompositeFormatting)
{
    EXPECT_EQ(Format("Deserialized in {0:F2}ms", 12.345), "Deserialized in 12.35ms");
    EXPECT_EQ(Format("{0}: {{", 2), "2: {");
    EXPECT_EQ(Format("{0:X} {1:X} }}", std::uint8_t{0x0A}, std::uint8_t{0xFF}), "A FF }");
    EXPECT_EQ(Format("#{0:X2}{1:X2}{2:X2}{3:X2}", 255, 128, 0, 17), "#FF800011");
    EXPECT_EQ(Format("{0:0.##} {1}", 2.5f, "USD"), "2.5 USD");
    // The tie goes away from zero; half-to-even rounding would give 66%.
    EXPECT_EQ(Format("{0:0.}%", 66.5f), "67%");
    EXPECT_EQ(Format("{0:00}:{1:00}", 5, 7), "05:07");
    EXPECT_EQ(Format("{1}{0}{1}", "a", 'b'), "bab");
    // The null argument adds no text, which leaves two spaces in a row.
    EXPECT_EQ(Format("{0} {1} {2}", true, nullptr, 0.1f), "True  0.1");
    EXPECT_EQ(Format("{0:X}", std::int16_t{-1}), "FFFF");
    EXPECT_EQ(Format("{0}", 1.0 / 3), "0.333333333333333");
    EXPECT_EQ(Format("{0:D2}", true), "True"); // texts and flags ignore the format
    EXPECT_EQ(Format("no items"), "no items");
}

TEST(Text, AlignmentCountsCodeUnits)
{
    EXPECT_EQ(Format("[{0,5}|{1,-4}|{2, 3}]", "ab", 7, 5), "[   ab|7   |  5]");
    EXPECT_EQ(Format("{0,-3 :D2}|", 5), "05 |");
    EXPECT_EQ(Format("[{0,3}]", "\xC3\xA9"), "[  \xC3\xA9]");                // é is one unit
    EXPECT_EQ(Format("[{0,3}]", "\xF0\x9F\x98\x80"), "[ \xF0\x9F\x98\x80]"); // a pair is two
    // Doubled braces inside an item belong to its format, which becomes the literal text {} and
    // shows no digit.
    EXPECT_EQ(Format("{0:{{}}}", 5), "{}");
    EXPECT_EQ(Format("{0 }", 5), "5");
    std::string out = "x=";
    AppendFormat(out, "{0:N0}", 1234567);
    EXPECT_EQ(out, "x=1,234,567");
}

TEST(Text, MalformedCompositeTextIsAFormatError)
{
    for (const char* bad : {"{0", "}", "{ 0}", "{a}", "{0,}", "{0,-}", "{0:F2", "x{", "{0:{}"}) {
        try {
            (void)Format(bad, 1);
            // Reached only if no exception was thrown; without it, accepted text would pass
            // unnoticed.
            ADD_FAILURE() << bad;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.Message(), "Input string was not in a correct format.") << bad;
        }
    }
    try {
        (void)Format("{1}", 1);
        ADD_FAILURE();
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(),
                  "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    }
}
