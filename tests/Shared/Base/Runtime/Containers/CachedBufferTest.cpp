/*
 * Checks a growable array that keeps its count of live entries apart from its capacity. The
 * checked add and Ensure enlarge the storage, while the plain adds and Peek throw once it is full.
 * Clearing lowers the count and leaves old values in place, so a reused entry can still hold
 * earlier contents. Walks follow the live count even while it changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Containers/CachedBuffer.h"

using Platform::Containers::CachedBuffer;

namespace {

// Collects by iterating, so it shows the live entries and not the spare storage behind them.
template <class T>
std::vector<T> Live(const CachedBuffer<T>& buffer)
{
    std::vector<T> items;
    for (const auto& item : buffer)
        items.push_back(item);
    return items;
}

// Three live entries in a capacity of four, which leaves one free.
CachedBuffer<std::string> Abc()
{
    CachedBuffer<std::string> buffer(4);
    buffer.Add("a");
    buffer.Add("b");
    buffer.Add("c");
    return buffer;
}

} // namespace

TEST(CachedBuffer, AddCheckedGrowsBy168InSinglePrecision)
{
    CachedBuffer<int> buffer(0);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 173; ++i) {
        const int32_t before = buffer.Capacity();
        buffer.AddChecked() = i;
        if (buffer.Capacity() != before)
            capacities.push_back(buffer.Capacity());
    }
    // Each capacity is the previous one plus 1, times 1.68, rounded down: from 3, 4 * 1.68 = 6.72
    // gives 6. Adding 1 first lets a buffer of capacity 0 grow at all. The 173rd item fills the
    // last capacity exactly, hence no free entries at the end.
    EXPECT_EQ(capacities, (std::vector<int32_t>{1, 3, 6, 11, 20, 35, 60, 102, 173}));
    // Contents survive every growth.
    const auto items = buffer.ToArray();
    ASSERT_EQ(items.size(), 173u);
    for (int i = 0; i < 173; ++i)
        EXPECT_EQ(items[static_cast<size_t>(i)], i);
    EXPECT_EQ(buffer.Free(), 0);
}

TEST(CachedBuffer, EnsureGrowsToExactlyTheNeed)
{
    CachedBuffer<int> buffer(3);
    buffer.Ensure(5);
    EXPECT_EQ(buffer.Capacity(), 5);

    CachedBuffer<int> one(3);
    one.Add(9);
    // The argument counts free entries beyond the live ones: 1 + 2 fits in 3, while 1 + 4 needs 5.
    one.Ensure(2);
    EXPECT_EQ(one.Capacity(), 3);
    one.Ensure(4);
    EXPECT_EQ(one.Capacity(), 5);
    EXPECT_EQ(one[0], 9);
}

TEST(CachedBuffer, ClearKeepsStorageAndContents)
{
    auto buffer = Abc();
    buffer.Clear();
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.Items()[0], "a");
    // The entry comes back with its old "a", so a caller that needs a fresh value must assign it.
    std::string& reused = buffer.AddChecked();
    EXPECT_EQ(&reused, &buffer.Items()[0]);
    EXPECT_EQ(reused, "a");
    // Add() reserves the next entry as it is.
    EXPECT_EQ(buffer.Add(), 1);
    EXPECT_EQ(buffer[1], "b");
}

TEST(CachedBuffer, RemoveAtShiftsLaterEntriesDown)
{
    auto buffer = Abc();
    buffer.RemoveAt(1);
    EXPECT_EQ(Live(buffer), (std::vector<std::string>{"a", "c"}));
    try {
        // Index 2 lies within the capacity of 4 but not below the count of 2. The message gives
        // index and count.
        buffer.RemoveAt(2);
        FAIL() << "no error";
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_EQ(e.Message(), "2 vs 2");
    }
    EXPECT_THROW(buffer.RemoveAt(-1), Sys::InvalidOperationException);
    EXPECT_EQ(buffer.Count(), 2);
}

TEST(CachedBuffer, NonGrowingFormsFailWhenFullAndChangeNothing)
{
    CachedBuffer<int> buffer(4);
    buffer.Add(1);
    buffer.Add(2);
    // Peek is the next free entry.
    EXPECT_EQ(&buffer.Peek(), &buffer.Items()[2]);
    buffer.Add(3);
    buffer.Add(4);
    // A refused add must not raise the count, which is checked below together with the contents.
    EXPECT_THROW(buffer.Add(5), Sys::IndexOutOfRangeException);
    EXPECT_THROW(buffer.Add(), Sys::IndexOutOfRangeException);
    EXPECT_THROW(buffer.Peek(), Sys::IndexOutOfRangeException);
    EXPECT_EQ(buffer.Count(), 4);
    EXPECT_EQ(buffer.Capacity(), 4);
    EXPECT_EQ(Live(buffer), (std::vector<int>{1, 2, 3, 4}));

    // Entries are reachable up to the capacity, not beyond.
    CachedBuffer<int> sparse(3);
    sparse[2] = 7;
    EXPECT_EQ(sparse.Item(2), 7);
    EXPECT_THROW(sparse[3], Sys::IndexOutOfRangeException);
    EXPECT_THROW(sparse[-1], Sys::IndexOutOfRangeException);
}

TEST(CachedBuffer, SettingTheCapacity)
{
    auto buffer = Abc();
    buffer.Capacity(8);
    EXPECT_EQ(Live(buffer), (std::vector<std::string>{"a", "b", "c"}));
    // Shrinking to exactly the live count is the smallest size allowed.
    buffer.Capacity(3);
    EXPECT_EQ(buffer.Items().size(), 3u);
    // Cutting live entries is refused.
    EXPECT_THROW(buffer.Capacity(2), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(buffer.Capacity(), 3);

    // With no live entries the new storage starts fresh.
    buffer.Clear();
    // Unlike Clear alone, this replaces the storage, so the old "a" is gone.
    buffer.Capacity(5);
    EXPECT_EQ(buffer.Items()[0], "");
}

TEST(CachedBuffer, EnumerationFollowsTheCountAsItChanges)
{
    CachedBuffer<int> buffer(1);
    buffer.Add(1);
    std::vector<int> seen;
    // A range-for evaluates its end only once and the storage is replaced as it grows from 1, so
    // the iterators have to consult the buffer itself rather than hold pointers into it.
    for (int value : buffer) {
        seen.push_back(value);
        // Adding (and growing) during the walk: the new entries are visited too.
        if (value < 5)
            buffer.AddChecked(value + 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));

    seen.clear();
    for (int value : buffer) {
        seen.push_back(value);
        // Drops the trailing 5 while the walk is at 2, so the walk stops after 4.
        if (value == 2)
            buffer.RemoveAt(buffer.Count() - 1);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4}));
}
