/*
 * Pins down the two ways of ordering text, by code unit and by culture, and the case conversions
 * beside them. Strings are written as UTF-8 bytes, while the ordinal order must come out as if
 * they were UTF-16. The culture comparison is also run from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Shared/Base/Sys/Core/Collation.h"

using namespace Sys;

TEST(Collation, OrdinalFollowsUtf16CodeUnits)
{
    EXPECT_LT(CompareOrdinal("Banana", "apple"), 0);
    EXPECT_LT(CompareOrdinal("ab", "abc"), 0);
    EXPECT_EQ(CompareOrdinal("abc", "abc"), 0);
    EXPECT_GT(CompareOrdinal("b", "a"), 0);
    // U+FFFD is above a character written as a surrogate pair, unlike in UTF-8 byte order.
    EXPECT_GT(CompareOrdinal("\xEF\xBF\xBD", "\xF0\x9F\x98\x80"), 0);
    // U+1F600 begins with the surrogate 0xD83D, which lies above 0xD7FF and below 0xFFFD.
    EXPECT_LT(CompareOrdinal("\xED\x9F\xBF", "\xF0\x9F\x98\x80"), 0); // U+D7FF is below it
}

TEST(Collation, OrdinalIgnoreCaseComparesUpperCase)
{
    EXPECT_TRUE(EqualsOrdinalIgnoreCase("GooglePlay", "googleplay"));
    EXPECT_TRUE(EqualsOrdinalIgnoreCase("\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89")); // été
    EXPECT_FALSE(EqualsOrdinalIgnoreCase("a", "ab"));
    EXPECT_LT(CompareOrdinalIgnoreCase("a", "B"), 0);
    // '_' sorts after the letters because letters compare as upper case.
    EXPECT_GT(CompareOrdinalIgnoreCase("_", "a"), 0);
    EXPECT_FALSE(EqualsOrdinalIgnoreCase("\xC4\xB1", "I")); // dotless i is not I without a culture
}

TEST(Collation, CultureOrderIsAlphabeticalThenLowerCaseFirst)
{
    EXPECT_LT(CompareCulture("apple", "Banana"), 0);
    EXPECT_LT(CompareCulture("a", "A"), 0);
    EXPECT_LT(CompareCulture("apple", "Apple"), 0);
    // Case decides only between otherwise equal words, so the extra letter outweighs the capital.
    EXPECT_LT(CompareCulture("Apple", "apples"), 0);
    EXPECT_LT(CompareCulture("cote", "c\xC3\xB4te"), 0);
    EXPECT_EQ(CompareCulture("same", "same"), 0);
    EXPECT_EQ(CompareCultureIgnoreCase("Apple", "apple"), 0);
    EXPECT_NE(CompareCultureIgnoreCase("cote", "c\xC3\xB4te"), 0);

    std::vector<std::string> words = {"Banana", "apple", "Apple", "cherry", "banana", "\xC3\xA4pple"};
    std::sort(words.begin(), words.end(), CultureLess());
    // The accent outweighs case, so the accented word follows both spellings of apple, yet it
    // stays before banana.
    EXPECT_EQ(words, (std::vector<std::string>{"apple", "Apple", "\xC3\xA4pple", "banana", "Banana", "cherry"}));
}

TEST(Collation, CultureComparisonIsThreadSafe)
{
    std::vector<std::string> words;
    // 7919 shares no factor with 1000, so the 200 numbers are all different. Without ties,
    // std::sort has one possible result and the vectors can be compared.
    for (int i = 0; i < 200; ++i)
        words.push_back((i % 2 ? "Word" : "word") + std::to_string(i * 7919 % 1000));
    std::vector<std::string> expected = words;
    std::sort(expected.begin(), expected.end(), CultureLess());

    std::vector<std::vector<std::string>> results(8, words);
    std::vector<std::thread> threads;
    for (auto& r : results)
        threads.emplace_back([&r] {
            for (int round = 0; round < 20; ++round) {
                // Reversing gives the sort real work in the later rounds too.
                std::reverse(r.begin(), r.end());
                std::sort(r.begin(), r.end(), CultureLess());
            }
        });
    // All threads must be joined before their vectors are read.
    for (auto& t : threads)
        t.join();
    for (const auto& r : results)
        EXPECT_EQ(r, expected);
}

TEST(Collation, CasingKeepsLengthAndKnowsTurkic)
{
    // The literal is split after \x9F because a hex escape would otherwise take in the following e
    // as another digit.
    EXPECT_EQ(ToUpperInvariant("Stra\xC3\x9F" "e i"), "STRA\xC3\x9F" "E I"); // ß has no one-to-one upper case
    EXPECT_EQ(ToLowerInvariant("\xC3\x89T\xC3\x89 I"), "\xC3\xA9t\xC3\xA9 i");
    EXPECT_EQ(ToUpperInvariant("\xC4\xB1"), "\xC4\xB1");                    // ı stays
    EXPECT_EQ(ToUpper("i\xC4\xB1", "tr-TR"), "\xC4\xB0I");                  // i -> İ, ı -> I
    EXPECT_EQ(ToLower("I\xC4\xB0", "tr-TR"), "\xC4\xB1i");                  // I -> ı, İ -> i
    EXPECT_EQ(ToUpper("i", "az"), "\xC4\xB0");
    EXPECT_EQ(ToUpper("i", "en-US"), "I");
    EXPECT_EQ(ToUpper("i", ""), "I");
}
