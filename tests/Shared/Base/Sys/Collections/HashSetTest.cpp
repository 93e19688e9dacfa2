#include <gtest/gtest.h>

#include <list>
#include <ranges>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Core/Exceptions.h"

using Sys::HashSet;
using Ints = std::vector<int>;

namespace {
// A range that does not know its size, like the runtime's lazy sequences.
auto Unsized(const Ints& items)
{
    return items | std::views::filter([](int) { return true; });
}
} // namespace

// Each case changes {1, 2, 3, 4, 5}, then adds 9, 8 and 7 (when not present) to show which slots
// were vacated, and in which order. The expected orders were printed by the reference runtime.
TEST(HashSet, SetOperationsKeepTheSlotRule)
{
    struct Case {
        const char* name;
        void (*change)(HashSet<int>&);
        Ints expected;
    };
    const std::vector<Case> cases = {
        {"two removals", [](HashSet<int>& s) { s.Remove(2); s.Remove(4); }, {1, 8, 3, 9, 5, 7}},
        {"ExceptWith removes in the argument's order", [](HashSet<int>& s) { s.ExceptWith(Ints{2, 4}); },
         {1, 8, 3, 9, 5, 7}},
        {"ExceptWith in the other order", [](HashSet<int>& s) { s.ExceptWith({4, 2}); }, {1, 9, 3, 8, 5, 7}},
        {"IntersectWith removes in slot order", [](HashSet<int>& s) { s.IntersectWith(Ints{4, 2}); },
         {7, 2, 8, 4, 9}},
        {"IntersectWith another set", [](HashSet<int>& s) { s.IntersectWith(HashSet<int>{4, 2}); }, {7, 2, 8, 4, 9}},
        {"IntersectWith an unsized range", [](HashSet<int>& s) { s.IntersectWith(Unsized({4, 2})); },
         {7, 2, 8, 4, 9}},
        {"RemoveWhere removes in slot order",
         [](HashSet<int>& s) { EXPECT_EQ(s.RemoveWhere([](int x) { return x % 2 == 0; }), 2); },
         {1, 8, 3, 9, 5, 7}},
        {"UnionWith adds new members in order",
         [](HashSet<int>& s) { s.Remove(3); s.UnionWith(std::list<int>{5, 6, 1}); }, {1, 2, 6, 4, 5, 9, 8, 7}},
        {"emptied by removals: appends from the start", [](HashSet<int>& s) { s.ExceptWith({1, 2, 3, 4, 5}); },
         {9, 8, 7}},
        {"emptied by IntersectWith of an empty range", [](HashSet<int>& s) { s.IntersectWith(Ints{}); }, {9, 8, 7}},
        {"emptied by an unsized range with no members", [](HashSet<int>& s) { s.IntersectWith(Unsized({50, 51})); },
         {9, 8, 7}},
        {"Clear", [](HashSet<int>& s) { s.Remove(1); s.Clear(); }, {9, 8, 7}},
        {"self as argument", [](HashSet<int>& s) { s.UnionWith(s); s.IntersectWith(s); }, {1, 2, 3, 4, 5, 9, 8, 7}},
    };
    for (const auto& c : cases) {
        HashSet<int> s{1, 2, 3, 4, 5};
        c.change(s);
        for (int x : {9, 8, 7})
            s.Add(x);
        EXPECT_EQ(s.ToVector(), c.expected) << c.name;
        EXPECT_EQ(s.Count(), static_cast<std::int32_t>(c.expected.size())) << c.name;
        for (int x : c.expected)
            EXPECT_TRUE(s.Contains(x)) << c.name << " lost " << x;
    }

    HashSet<int> s{1, 2, 3};
    s.ExceptWith(s);
    EXPECT_EQ(s.Count(), 0);
}

TEST(HashSet, GrowsAndFindsAfterManyChanges)
{
    HashSet<std::string> s(4);
    for (int i = 0; i < 2000; ++i)
        EXPECT_TRUE(s.Add("k" + std::to_string(i)));
    EXPECT_FALSE(s.Add("k7"));
    EXPECT_EQ(s.RemoveWhere([](const std::string& k) { return k.size() == 5; }), 1000); // k1000..k1999
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(s.Contains("k" + std::to_string(i)), i < 1000) << i;
    // RemoveWhere vacated slots 1000..1999 in ascending order, so slot 1999 is taken first.
    s.Add("new1");
    s.Add("new2");
    const auto order = s.ToVector();
    ASSERT_EQ(order.size(), 1002u);
    EXPECT_EQ(order[999], "k999");
    EXPECT_EQ(order[1000], "new2");
    EXPECT_EQ(order[1001], "new1");
}

TEST(HashSet, ChangingMembersDuringEnumerationIsDetected)
{
    HashSet<int> s{1, 2, 3};
    // Adding a present member changes nothing and is allowed.
    for (int x : s)
        s.Add(x);
    EXPECT_THROW(
        {
            for (int x : s)
                if (x == 2)
                    s.Remove(1);
        },
        Sys::InvalidOperationException);
    EXPECT_THROW(
        {
            for (int x : s)
                if (x == 3)
                    s.Add(4);
        },
        Sys::InvalidOperationException);
}
