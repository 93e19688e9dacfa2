/*
 * Checks that HashSet hands out its slots in the reference runtime's order, which is the order an
 * enumeration shows. A vacated slot is reused before the end of the table, the last one vacated
 * first, so the tests make gaps, add new values and read from the resulting order which slots were
 * free. Small helpers build a set, punch gaps in it and copy it, and can be chained in one
 * expression. The copy tests use the same probe to see whether gaps survived, which depends on how
 * much room the source had. Other tests cover growth, changes made during a walk, and adding
 * without a search.
 */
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
    // The view refers to the vector and does not own it, so a temporary argument lasts just to the
    // end of the full expression. Use the result in the same call and do not store it.
    return items | std::views::filter([](int) { return true; });
}

// Both ends are included: Range(6, 20) gives fifteen values. When from is above to, the result is
// empty.
Ints Range(int from, int to)
{
    Ints items;
    for (int i = from; i <= to; ++i)
        items.push_back(i);
    return items;
}

// Adds one by one from an empty set, so the table reaches its size by the set's own growth steps.
// The copy tests depend on that size; Grown(0) is a set nothing was added to.
HashSet<int> Grown(int n)
{
    HashSet<int> s;
    for (int i = 1; i <= n; ++i)
        s.Add(i);
    return s;
}

// Removes in the order of gone, which decides which slot is refilled first: the slot of the last
// value removed. It changes the caller's set and returns that same set.
HashSet<int>& Without(HashSet<int>& s, const Ints& gone)
{
    for (int x : gone)
        s.Remove(x);
    return s;
}

// Lets a temporary go through the same removal and stay an rvalue. Inside, s is an lvalue, so the
// call picks the other overload instead of recursing. The result refers to the caller's temporary,
// so it must be copied or moved from within the same full expression.
HashSet<int>&& Without(HashSet<int>&& s, const Ints& gone)
{
    return std::move(Without(s, gone));
}

// What `new HashSet<int>(source)` makes.
HashSet<int> CopyOf(const HashSet<int>& source)
{
    return HashSet<int>(source);
}

// The copy's order after 100, 101 and 102 were added to it: a copy that kept its source's vacated
// slots fills them first.
template <class Set>
Ints Probed(Set&& copy)
{
    // The three values must be absent from the probed set, or they would take no slot and the
    // order would say less.
    copy.UnionWith(Ints{100, 101, 102});
    // The iterators do not convert to int, so the braces select the vector's range constructor and
    // not a list of two elements.
    return {copy.begin(), copy.end()};
}

// Equal to the default comparer in every answer, but another comparer type.
struct OtherHash {
    std::size_t operator()(int x) const noexcept { return static_cast<std::size_t>(x); }
};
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
    // In the first case 2 and 4 leave slots 1 and 3, counted from 0. 9 takes slot 3, the last
    // vacated, 8 takes slot 1 and 7 goes to the end: 1, 8, 3, 9, 5, 7. IntersectWith {4, 2}
    // vacates slots 0, 2 and 4 in that order whatever the argument's order, so 9, 8 and 7 fill
    // them from the back.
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
        // Lookup is checked apart from the order, because a member could still be listed and yet
        // no longer be found by its hash.
        for (int x : c.expected)
            EXPECT_TRUE(s.Contains(x)) << c.name << " lost " << x;
    }

    HashSet<int> s{1, 2, 3};
    // The argument is the very set being emptied. A removal during an enumeration throws, as a
    // later test shows, so this call has to cope with being its own argument.
    s.ExceptWith(s);
    EXPECT_EQ(s.Count(), 0);
}

TEST(HashSet, GrowsAndFindsAfterManyChanges)
{
    // Room for 4 is far below the 2000 items, so the additions force repeated growth, and the
    // lookups below show that members survive it.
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
    // An assertion that stops the test, because the lines below index up to 1001.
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
    // The removed member was already visited, so the walk itself would not miss it; the change is
    // still reported.
    EXPECT_THROW(
        {
            for (int x : s)
                if (x == 2)
                    s.Remove(1);
        },
        Sys::InvalidOperationException);
    // The addition happens at the last member, so the error has to come from the step that would
    // otherwise end the loop.
    EXPECT_THROW(
        {
            for (int x : s)
                if (x == 3)
                    s.Add(4);
        },
        Sys::InvalidOperationException);
}

// ForEach is the enumeration without an iterator: the same members in the same order, vacated
// slots skipped, and a visit that changes the set stops the walk with the same exception, before
// the next member is read.
TEST(HashSet, ForEachWalksAsTheEnumerationDoes)
{
    HashSet<int> s = Grown(8);
    Without(s, {2, 5, 8});
    s.Add(20); // takes the slot 8 vacated
    Ints visited;
    s.ForEach([&](int x) { visited.push_back(x); });
    EXPECT_EQ(visited, s.ToVector());
    EXPECT_EQ(visited, (Ints{1, 3, 4, 6, 7, 20}));

    // Adding a present member changes nothing, so the walk goes on.
    visited.clear();
    s.ForEach([&](int x) {
        s.Add(x);
        visited.push_back(x);
    });
    EXPECT_EQ(visited, s.ToVector());

    struct Case {
        const char* name;
        void (*change)(HashSet<int>&);
    };
    const std::vector<Case> cases = {
        {"a removal", [](HashSet<int>& t) { t.Remove(7); }},
        {"an addition", [](HashSet<int>& t) { t.Add(99); }},
        {"an addition that grows the table", [](HashSet<int>& t) { t.UnionWith(Range(100, 200)); }},
        {"Clear", [](HashSet<int>& t) { t.Clear(); }},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since the change damages the set. The live order is 1, 3, 4,
        // 6, 7.
        HashSet<int> t = Without(Grown(8), {2, 5, 8});
        visited.clear();
        EXPECT_THROW(t.ForEach([&](int x) {
            visited.push_back(x);
            if (x == 4)
                c.change(t);
        }),
                     Sys::InvalidOperationException)
            << c.name;
        // The change happens while 4 is visited, so 6 must not appear, even when the addition had
        // made the table grow.
        EXPECT_EQ(visited, (Ints{1, 3, 4})) << c.name;
    }
}

// The expected orders were printed by the reference runtime (reference/HashSetCopies.cs holds the
// same cases).
TEST(HashSet, CopiesKeepGapsOnlyWhereTheRuntimeDoes)
{
    struct Case {
        const char* name;
        Ints (*run)();
        Ints expected;
    };
    // A kept gap shows as a new value between old ones. In "few gaps" 100 takes the slot of 4, 101
    // that of 2, and 102 is appended. A compacted copy has 100, 101 and 102 together at the end.
    // The two "ten of seventeen" cases sit on either side of the limit: five members left keep the
    // gaps, four drop them.
    const std::vector<Case> cases = {
        {"never used", [] { return Probed(CopyOf(HashSet<int>())); }, {100, 101, 102}},
        {"emptied by removals", [] { return Probed(CopyOf(Without(Grown(5), {1, 2, 3, 4, 5}))); },
         {100, 101, 102}},
        {"few gaps", [] { return Probed(CopyOf(Without(Grown(5), {2, 4}))); }, {1, 101, 3, 100, 5, 102}},
        {"ten of seventeen, five left", [] { return Probed(CopyOf(Without(Grown(10), {2, 4, 6, 8, 10}))); },
         {1, 3, 5, 102, 7, 101, 9, 100}},
        {"ten of seventeen, four left",
         [] { return Probed(CopyOf(Without(Grown(10), {1, 2, 4, 6, 8, 10}))); }, {3, 5, 7, 9, 100, 101, 102}},
        {"twenty, five left",
         [] {
             // Leaves 1, 3, 4, 5 and 13. Five members kept their gaps in the table that held ten,
             // but not in the larger one that held twenty.
             Ints gone = Range(6, 20);
             std::erase(gone, 13);
             gone.push_back(2);
             return Probed(CopyOf(Without(Grown(20), gone)));
         },
         {1, 3, 4, 5, 13, 100, 101, 102}},
        {"made with room for 100",
         [] {
             // The reserved room counts, not the number of items ever added: five additions and
             // one gap would otherwise look like "few gaps".
             HashSet<int> s(100);
             s.UnionWith(Range(1, 5));
             return Probed(CopyOf(Without(s, {2})));
         },
         {1, 3, 4, 5, 100, 101, 102}},
        {"cleared after twenty",
         [] {
             // Clear does not give the room back, so the set refilled with five members still
             // copies like a large one.
             HashSet<int> s = Grown(20);
             s.Clear();
             s.UnionWith(Range(1, 5));
             return Probed(CopyOf(Without(s, {2})));
         },
         {1, 3, 4, 5, 100, 101, 102}},
        {"copy of a compacted copy",
         [] {
             // Compacting also gives the copy a smaller table. The gap left by 3 is therefore kept
             // by the second copy, and 100 lands in it.
             HashSet<int> compacted = CopyOf(Without(Grown(20), Range(6, 20)));
             return Probed(CopyOf(Without(compacted, {3})));
         },
         {1, 2, 100, 4, 5, 101, 102}},
        {"from a list of repeats",
         [] {
             // Thirty items but three distinct values. The gap left by 2 survives the copy, so the
             // table must not stay sized for thirty.
             Ints repeats;
             for (int i = 0; i < 30; ++i)
                 repeats.push_back(1 + i % 3);
             return Probed(CopyOf(Without(HashSet<int>(repeats), {2})));
         },
         {1, 100, 3, 101, 102}},
        {"from an unsized sequence",
         [] {
             Ints gone = Range(6, 20);
             gone.push_back(2);
             return Probed(CopyOf(Without(HashSet<int>(Unsized(Range(1, 20))), gone)));
         },
         {1, 3, 4, 5, 100, 101, 102}},
        {"other comparer", [] { return Probed(HashSet<int, OtherHash>(Without(Grown(5), {2, 4}))); },
         {1, 3, 5, 100, 101, 102}},
        {"capacity ensured",
         [] {
             HashSet<int> s = Grown(5);
             s.EnsureCapacity(50);
             return Probed(CopyOf(Without(s, {2})));
         },
         {1, 3, 4, 5, 100, 101, 102}},
        {"assigned over another set",
         [] {
             // Assignment has to follow the rule of copy construction: the gaps of the source
             // arrive, and nothing of 7, 8, 9 remains.
             const HashSet<int> source = Without(Grown(5), {2, 4});
             HashSet<int> copy{7, 8, 9};
             copy = source;
             return Probed(copy);
         },
         {1, 101, 3, 100, 5, 102}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

// AddAbsent skips Add's search only: the item lands in the same slot, and the set grows as Add's
// would (a copy keeps or drops gaps by that size).
TEST(HashSet, AddAbsentLandsWhereAddWould)
{
    struct Case {
        const char* name;
        int grown;
        Ints gone;
        Ints added;
    };
    const std::vector<Case> cases = {
        {"into an empty set", 0, {}, {5, 3, 9}},
        {"into vacated slots", 5, {2, 4}, {9, 8, 7}},
        {"through a growth", 3, {}, Range(10, 30)},
        {"emptied, then refilled", 10, Range(1, 10), {4, 40, 11}},
    };
    for (const Case& c : cases) {
        HashSet<int> byAdd = Without(Grown(c.grown), c.gone);
        HashSet<int> byAbsent = Without(Grown(c.grown), c.gone);
        for (int x : c.added) {
            // A true result also proves that x was absent, which is what AddAbsent relies on
            // without searching.
            EXPECT_TRUE(byAdd.Add(x)) << c.name;
            byAbsent.AddAbsent(x);
        }
        EXPECT_EQ(Ints(byAbsent.begin(), byAbsent.end()), Ints(byAdd.begin(), byAdd.end())) << c.name;
        EXPECT_EQ(byAbsent.Count(), byAdd.Count()) << c.name;
        for (int x : c.added)
            EXPECT_TRUE(byAbsent.Contains(x)) << c.name;
        // Taking out one added value leaves a gap in both sets, so the copies below differ if the
        // two tables had grown to different sizes.
        Without(byAdd, {c.added.front()});
        Without(byAbsent, {c.added.front()});
        EXPECT_EQ(Probed(CopyOf(byAbsent)), Probed(CopyOf(byAdd))) << c.name;
    }
}
