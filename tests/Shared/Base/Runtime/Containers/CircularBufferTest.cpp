/*
 * Checks a fixed-capacity ring that hands items back oldest first and, when full, either refuses a
 * new item or drops the oldest, depending on a constructor flag. Reading, removing, searching and
 * copying follow the age of the items, not their place in storage, so several tests first overfill
 * the ring to make it wrap.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Containers/CircularBuffer.h"
#include "Support/Failures.h"

using Platform::Containers::CircularBuffer;

namespace {

// Walks the ring without taking anything out, so a test can go on using it afterwards.
template <class T>
std::vector<T> Held(const CircularBuffer<T>& ring)
{
    std::vector<T> items;
    for (const auto& item : ring)
        items.push_back(item);
    return items;
}

// The message of the invalid-operation error a call raises, or "" when it succeeds.
const auto ErrorOf = &TestSupport::MessageOf<Sys::InvalidOperationException>;

} // namespace

TEST(CircularBuffer, FullRingRefusesWithoutOverflow)
{
    CircularBuffer<std::string> ring(2);
    EXPECT_TRUE(ring.Put("a"));
    EXPECT_TRUE(ring.Put("b"));
    // Both ways of adding refuse when full: Put returns false and Add throws. Neither disturbs the
    // held items.
    EXPECT_FALSE(ring.Put("c"));
    EXPECT_EQ(ErrorOf([&] { ring.Add("c"); }), "The RingBuffer is full");
    EXPECT_EQ(Held(ring), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ring.Get(), "a");
    EXPECT_EQ(ring.Get(), "b");
    EXPECT_EQ(ErrorOf([&] { ring.Get(); }), "Buffer is empty.");
    EXPECT_EQ(ring.Size(), 0);
}

TEST(CircularBuffer, OverflowDropsTheOldest)
{
    CircularBuffer<std::string> ring(2, true);
    for (const char* item : {"a", "b", "c"})
        EXPECT_TRUE(ring.Put(item));
    // The third item replaced "a", so the count stays at the capacity of 2.
    EXPECT_EQ(ring.Count(), 2);
    EXPECT_EQ(Held(ring), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(ring.UnsafePeek(), "b");
    EXPECT_EQ(ring.Get(), "b");
    ring.Add("d");
    EXPECT_EQ(Held(ring), (std::vector<std::string>{"c", "d"}));
}

TEST(CircularBuffer, RemoveKeepsTheOthersInOrderAcrossTheWrap)
{
    CircularBuffer<int> ring(3, true);
    for (int i = 1; i <= 3; ++i)
        ring.Put(i);
    EXPECT_TRUE(ring.Remove(2));
    EXPECT_EQ(Held(ring), (std::vector<int>{1, 3}));
    EXPECT_FALSE(ring.Remove(9));
    EXPECT_EQ(Held(ring), (std::vector<int>{1, 3}));

    // Wrapped: 4 overwrote 1, so the oldest item sits in the middle of the storage.
    CircularBuffer<int> wrapped(3, true);
    for (int i = 1; i <= 4; ++i)
        wrapped.Put(i);
    // Storage holds 4, 2, 3 with 2 the oldest. Taking out 3 has to close the gap across the wrap
    // and leave 2 before 4.
    EXPECT_TRUE(wrapped.Remove(3));
    EXPECT_EQ(Held(wrapped), (std::vector<int>{2, 4}));
    // 5 takes the freed room and 6 then overwrites 2, which shows that the write position is still
    // right after the removal.
    wrapped.Put(5);
    wrapped.Put(6);
    EXPECT_EQ(Held(wrapped), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(wrapped.Get(), 4);
    EXPECT_EQ(wrapped.Get(), 5);
    EXPECT_EQ(wrapped.Get(), 6);
    EXPECT_EQ(wrapped.Count(), 0);
}

TEST(CircularBuffer, ClearReleasesWhatTheStorageHeld)
{
    auto item = std::make_shared<int>(1);
    CircularBuffer<std::shared_ptr<int>> ring(2);
    ring.Put(item);
    ring.Put(item);
    ring.Get();
    // A taken item stays in its storage entry until it is overwritten or cleared.
    EXPECT_EQ(item.use_count(), 3);
    // Before this, the local pointer and both storage entries own the item, although only one
    // entry is live. Clearing must reset the taken entry as well, or the count would stay at 2.
    ring.Clear();
    EXPECT_EQ(item.use_count(), 1);
    EXPECT_EQ(ring.Size(), 0);
    ring.Put(std::make_shared<int>(2));
    EXPECT_EQ(*ring.Get(), 2);
}

TEST(CircularBuffer, ContainsAndCopyToReadOldestFirst)
{
    CircularBuffer<int> ring(3, true);
    for (int i = 1; i <= 4; ++i)
        ring.Put(i);
    EXPECT_TRUE(ring.Contains(4));
    EXPECT_FALSE(ring.Contains(1));

    std::vector<int> target(5, 0);
    // Writes three items from index 1 and leaves the rest of the target alone. From index 3 they
    // would need six places, and the target has five.
    ring.CopyTo(target, 1);
    EXPECT_EQ(target, (std::vector<int>{0, 2, 3, 4, 0}));
    EXPECT_THROW(ring.CopyTo(target, 3), Sys::ArgumentException);
    EXPECT_THROW(ring.CopyTo(target, -1), Sys::ArgumentOutOfRangeException);
}

TEST(CircularBuffer, Construction)
{
    // The default ring has room for four and refuses when full.
    CircularBuffer<int> ring;
    EXPECT_EQ(ring.Capacity(), 4);
    EXPECT_FALSE(ring.AllowOverflow());
    EXPECT_FALSE(ring.IsReadOnly());
    // A ring with no room could never hold its first item.
    EXPECT_THROW(CircularBuffer<int>(0), Sys::ArgumentOutOfRangeException);
}
