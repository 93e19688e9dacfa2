#include <gtest/gtest.h>

#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Utf.h"

using namespace Sys;
using namespace std::string_literals;

namespace {
// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes, a surrogate pair in UTF-16), "b"
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"
                           "b";
} // namespace

TEST(Utf, RoundTripsAndCountsCodeUnits)
{
    const std::u16string units = ToUtf16(kMixed);
    EXPECT_EQ(units, u"a\u00E9\u20AC\U0001F600b");
    EXPECT_EQ(ToUtf8(units), kMixed);
    EXPECT_EQ(Utf16Length(kMixed), 6u);
    EXPECT_EQ(Utf16Length(""), 0u);
    EXPECT_EQ(Utf16CodeUnitAt(kMixed, 3), u'\xD83D');
    EXPECT_EQ(Utf16CodeUnitAt(kMixed, 4), u'\xDE00');
    EXPECT_EQ(Utf16CodeUnitAt(kMixed, 5), u'b');
    EXPECT_THROW((void)Utf16CodeUnitAt(kMixed, 6), IndexOutOfRangeException);
    EXPECT_EQ(ToUtf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
}

TEST(Utf, MalformedInputBecomesReplacementCharacters)
{
    // One U+FFFD per maximal ill-formed subsequence: an encoded surrogate is three, a truncated
    // four-byte sequence is one, a lone continuation byte or an overlong lead is one each.
    const std::string bad = "a\xED\xA0\x80"
                            "b\xF0\x9F\x98"
                            "c\x80\xC0\xAF";
    EXPECT_EQ(ToUtf16(bad), u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(Utf16Length(bad), 10u);
    // A lone surrogate encodes as U+FFFD, as the runtime's encoder writes it.
    EXPECT_EQ(ToUtf8(u"a\xD800"
                     "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
}

TEST(Utf, OffsetsAndSubstringsByCodeUnit)
{
    EXPECT_EQ(Utf8OffsetOfUtf16Index(kMixed, 0), 0u);
    EXPECT_EQ(Utf8OffsetOfUtf16Index(kMixed, 2), 3u);
    EXPECT_EQ(Utf8OffsetOfUtf16Index(kMixed, 4), 6u); // inside the pair: the pair's start
    EXPECT_EQ(Utf8OffsetOfUtf16Index(kMixed, 5), 10u);
    EXPECT_EQ(Utf8OffsetOfUtf16Index(kMixed, 6), kMixed.size());
    EXPECT_THROW((void)Utf8OffsetOfUtf16Index(kMixed, 7), ArgumentOutOfRangeException);

    EXPECT_EQ(Utf16Substring(kMixed, 1, 2), "\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Utf16Substring(kMixed, 3), "\xF0\x9F\x98\x80"
                                         "b");
    EXPECT_EQ(Utf16Substring(kMixed, 6), "");
    EXPECT_EQ(Utf16Substring(kMixed, 4, 1), "\xEF\xBF\xBD"); // half a pair
    try {
        (void)Utf16Substring("abc", 2, 2);
        ADD_FAILURE();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "length");
        EXPECT_EQ(e.BareMessage(), "Index and length must refer to a location within the string.");
    }
    try {
        (void)Utf16Substring("abc", 4);
        ADD_FAILURE();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "startIndex");
        EXPECT_EQ(e.BareMessage(), "startIndex cannot be larger than length of string.");
    }
}

TEST(Utf, WhiteSpaceIsTheRuntimesSet)
{
    // Exactly the runtime's char.IsWhiteSpace set over the whole BMP.
    std::u16string found;
    for (char32_t c = 0; c < 0x10000; ++c)
        if (IsWhiteSpace(c))
            found += static_cast<char16_t>(c);
    EXPECT_EQ(found, u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
                     u"\u200A\u2028\u2029\u202F\u205F\u3000");
    EXPECT_FALSE(IsWhiteSpace(0x1F600));
}

TEST(Utf, TrimUsesUnicodeWhiteSpace)
{
    // NBSP, ideographic space and U+2029 are trimmed; zero-width space, U+180E and BOM are not.
    const std::string text = "\xC2\xA0\xE3\x80\x80 x y\t\xE2\x80\xA9";
    EXPECT_EQ(Trim(text), "x y");
    EXPECT_EQ(TrimStart(text), "x y\t\xE2\x80\xA9");
    EXPECT_EQ(TrimEnd(text), "\xC2\xA0\xE3\x80\x80 x y");
    EXPECT_EQ(Trim("\xE2\x80\x8Bx\xE1\xA0\x8E\xEF\xBB\xBF"), "\xE2\x80\x8Bx\xE1\xA0\x8E\xEF\xBB\xBF");
    EXPECT_EQ(Trim("x\xF0\x9F\x98\x80"), "x\xF0\x9F\x98\x80");
    EXPECT_EQ(Trim("x\x80"), "x\x80");
    EXPECT_EQ(Trim(" \t "), "");
    EXPECT_EQ(Trim(u"\u3000ab\u00A0"), u"ab");
    EXPECT_TRUE(IsWhiteSpaceOnly(""));
    EXPECT_TRUE(IsWhiteSpaceOnly(" \xC2\xA0"));
    EXPECT_FALSE(IsWhiteSpaceOnly(" a "));
}
