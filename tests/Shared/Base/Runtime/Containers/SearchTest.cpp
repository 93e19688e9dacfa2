/*
 * Checks a first-match search over vectors and two bound searches over sorted ones, which take
 * plain keys or key-value pairs. Small tables with written-out answers come first; randomly
 * filled, sorted vectors are then compared with std::lower_bound and std::upper_bound. The bound
 * searches give an index rather than an iterator, and -1 for an empty list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Runtime/Containers/ListExtension.h"
#include "Shared/Base/Runtime/Containers/SortedListUtility.h"

using MNDSearchUtil::ListExtension;
using MNDSearchUtil::SortedListUtility;

TEST(ListExtension, IndexOfFindsTheFirstEqualElement)
{
    const std::vector<int> values = {4, 7, 9, 7};
    // Index 3 holds a 7 as well, so a search from the back would give 3 here.
    EXPECT_EQ(ListExtension::IndexOf(values, 7), 1);
    EXPECT_EQ(ListExtension::IndexOf(values, 4), 0);
    EXPECT_EQ(ListExtension::IndexOf(values, 5), -1);
    EXPECT_EQ(ListExtension::IndexOf(std::vector<int>{}, 5), -1);

    // Objects compare by their own equality, and two nulls are equal.
    const std::vector<std::shared_ptr<std::string>> objects = {
        std::make_shared<std::string>("a"), nullptr, std::make_shared<std::string>("b")};
    // The pointer is newly made, so a hit at 2 shows that the strings are compared, not the
    // addresses.
    EXPECT_EQ(ListExtension::IndexOf(objects, std::make_shared<std::string>("b")), 2);
    EXPECT_EQ(ListExtension::IndexOf(objects, std::shared_ptr<std::string>()), 1);
    EXPECT_EQ(ListExtension::IndexOf(objects, objects[0]), 0);
    EXPECT_EQ(ListExtension::IndexOf(objects, std::make_shared<std::string>("c")), -1);
}

TEST(SortedListUtility, BoundsOverKeys)
{
    const std::vector<std::pair<int, std::string>> list = {{1, "a"}, {3, "b"}, {5, "c"}};
    const std::pair<int, int> lower[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}};
    for (auto [key, expected] : lower)
        EXPECT_EQ(SortedListUtility::LowerBound(list, key), expected) << "key " << key;
    // The two bounds part only on keys that are present: 3 gives 1 as lower bound and 2 as upper,
    // while the missing 2 gives 1 for both.
    const std::pair<int, int> upper[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}};
    for (auto [key, expected] : upper)
        EXPECT_EQ(SortedListUtility::UpperBound(list, key), expected) << "key " << key;

    const std::vector<std::pair<int, int>> empty;
    EXPECT_EQ(SortedListUtility::LowerBound(empty, 1), -1);
    EXPECT_EQ(SortedListUtility::UpperBound(empty, 1), -1);
}

TEST(SortedListUtility, AgreesWithTheStandardBoundsOnRepeatedKeys)
{
    std::mt19937 gen(42);
    for (int round = 0; round < 300; ++round) {
        // At least one key, because an empty list gives -1 where the standard bounds would give 0.
        std::vector<int> keys(gen() % 12 + 1);
        for (auto& k : keys)
            k = static_cast<int>(gen() % 8);
        std::sort(keys.begin(), keys.end());
        // Stored keys run from 0 to 7, so -1 and 8 probe below and above them all.
        for (int key = -1; key <= 8; ++key) {
            const auto lower = std::lower_bound(keys.begin(), keys.end(), key) - keys.begin();
            const auto upper = std::upper_bound(keys.begin(), keys.end(), key) - keys.begin();
            ASSERT_EQ(SortedListUtility::LowerBound(keys, key), lower) << "key " << key;
            ASSERT_EQ(SortedListUtility::UpperBound(keys, key), upper) << "key " << key;
        }
    }
}
