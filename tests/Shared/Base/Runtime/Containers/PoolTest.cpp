#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Containers/ContainerErrors.h"
#include "Shared/Base/Runtime/Containers/Indexer.h"
#include "Shared/Base/Runtime/Containers/Pool.h"

using namespace Platform::Containers;

namespace {

// The capacities an indexer passes through while indices are only acquired.
std::vector<int32_t> Growth(int32_t initial, size_t steps)
{
    Indexer indexer(initial);
    std::vector<int32_t> capacities;
    while (capacities.size() < steps) {
        const int32_t before = indexer.Capacity();
        indexer.Acquire();
        if (indexer.Capacity() != before)
            capacities.push_back(indexer.Capacity());
    }
    return capacities;
}

} // namespace

TEST(Indexer, GrowsByTheGoldenRatioInSinglePrecision)
{
    EXPECT_EQ(Growth(0, 8), (std::vector<int32_t>{1, 3, 6, 11, 19, 32, 53, 87}));
    EXPECT_EQ(Growth(16, 4), (std::vector<int32_t>{27, 45, 74, 121}));
    // Where single and double precision part ways: 10000001 * 1.618 is 16180001.618 exactly, but
    // the single-precision product rounds to 16180002.
    EXPECT_EQ(Detail::GrownCapacity(10000000, Indexer::GrowthFactor), 16180002);
    EXPECT_EQ(Detail::GrownCapacity(10000000, 1.68f), 16800002);
    EXPECT_THROW(Detail::GrownCapacity(1500000000, Indexer::GrowthFactor), Sys::OverflowException);
}

TEST(Indexer, ReusesTheLastReleasedIndexFirst)
{
    Indexer indexer(8);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(indexer.Acquire(), i);
    indexer.Release(1);
    indexer.Release(3);
    EXPECT_EQ(indexer.Acquired(), 3);
    EXPECT_EQ(indexer.Acquire(), 3);
    EXPECT_EQ(indexer.Acquire(), 1);
    EXPECT_EQ(indexer.Acquire(), 5);
    EXPECT_EQ(indexer.Capacity(), 8);

    // Raising the capacity by hand puts the new indices, lowest first, ahead of the older free ones.
    indexer.Capacity(10);
    EXPECT_EQ(indexer.Acquire(), 8);
    EXPECT_EQ(indexer.Acquire(), 9);
    EXPECT_EQ(indexer.Acquire(), 6);
    EXPECT_EQ(indexer.Acquire(), 7);
    EXPECT_EQ(indexer.Acquired(), 10);
}

TEST(Indexer, RefusesToShrinkOrToTakeBackForeignIndices)
{
    EXPECT_THROW(Indexer(-1), Sys::ArgumentOutOfRangeException);
    Indexer indexer(4);
    EXPECT_THROW(indexer.Capacity(3), Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(indexer.Capacity(), 4);
    // Handing out an index with no slot behind it would let a pool user write past its elements.
    EXPECT_DEATH(indexer.Release(4), "assertion failed");
    EXPECT_DEATH(indexer.Release(-1), "assertion failed");
}

TEST(Pool, HandsOutSlotsAndGrows)
{
    Pool<int> pool(4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pool.Acquire(), i);
    EXPECT_EQ(pool.Items().size(), 4u);
    EXPECT_EQ(pool.Acquire(), 4);
    EXPECT_EQ(pool.Capacity(), 8);
    EXPECT_EQ(pool.Items().size(), 8u);
    // New slots hold a newly constructed element.
    EXPECT_EQ(pool.Items()[7], 0);

    Pool<int> empty(0);
    EXPECT_EQ(empty.Acquire(), 0);
    EXPECT_EQ(empty.Capacity(), 1);
}

TEST(Pool, AReleasedSlotKeepsItsElementForTheNextUser)
{
    Pool<std::string> pool(2);
    const int32_t a = pool.Add("first");
    const int32_t b = pool.Add("second");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    const std::string* element = &pool.Items()[0];
    pool.Release(a);
    EXPECT_EQ(pool.Acquired(), 1);
    EXPECT_EQ(pool.Acquire(), 0);
    EXPECT_EQ(&pool[0], element);
    EXPECT_EQ(pool[0], "first");
    EXPECT_EQ(pool.Acquired(), 2);

    // The one-call form hands out the same slot with its kept element, also where it grows.
    pool.Release(b);
    int32_t index = -1;
    std::string& kept = pool.AcquireItem(index);
    EXPECT_EQ(index, b);
    EXPECT_EQ(&kept, &pool[b]);
    EXPECT_EQ(kept, "second");
    std::string& fresh = pool.AcquireItem(index);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(pool.Capacity(), 4);
    EXPECT_EQ(&fresh, &pool[2]);
    EXPECT_TRUE(fresh.empty());

    // Growth leaves existing elements where they are.
    for (int i = 0; i < 100; ++i)
        pool.Acquire();
    EXPECT_EQ(&pool[0], element);
    EXPECT_EQ(pool[1], "second");
    EXPECT_THROW(pool[pool.Capacity()], Sys::IndexOutOfRangeException);
}

TEST(Pool, AcquiredCountsHeldSlots)
{
    Pool<int> pool(0);
    pool.Acquire();
    const int32_t second = pool.Acquire();
    pool.Acquire();
    pool.Release(second);
    EXPECT_EQ(pool.Acquired(), 2);
}
