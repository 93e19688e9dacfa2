/*
 * Sorts pairs of key and name by key alone, so that the names show whether equal keys kept their
 * input order.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Collections/Sort.h"

namespace {
using Item = std::pair<int, std::string>; // (key, identity)

std::vector<std::string> Names(const std::vector<Item>& items)
{
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.second);
    return names;
}
} // namespace

TEST(Sort, TiesKeepInputOrderInEveryDirection)
{
    const std::vector<Item> input = {{2, "a"}, {1, "b"}, {2, "c"}, {3, "d"}, {1, "e"}, {2, "f"}};

    auto ascending = input;
    Sys::StableSortBy(ascending, &Item::first);
    EXPECT_EQ(Names(ascending), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));

    auto descending = input;
    // Not the ascending result reversed, which would give d, f, c, a, e, b: the ties a, c, f still
    // run forwards.
    Sys::StableSortByDescending(descending, &Item::first);
    EXPECT_EQ(Names(descending), (std::vector<std::string>{"d", "a", "c", "f", "b", "e"}));

    // A three-way comparison; here the later of equal keys must not overtake the earlier one.
    auto compared = input;
    // Negative means x goes first, so keys 3 and 2 give 2 - 3 = -1 and the larger key leads.
    Sys::StableSort(compared, [](const Item& x, const Item& y) { return y.first - x.first; });
    EXPECT_EQ(Names(compared), Names(descending));
}
