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

// Against a plain stack of every free index (new ones pushed from the top down, released ones on
// top): the same index from each acquire and the same count held, through growth when none is
// free, releases in any order, and raises of the capacity by hand with and without older free
// indices (never handed out, released, or both).
TEST(Indexer, HandsOutWhatAStackOfEveryFreeIndexWould)
{
    struct Stack {
        int32_t capacity = 0;
        std::vector<int32_t> free;
        void Raise(int32_t value)
        {
            for (int32_t i = value - 1; i >= capacity; --i)
                free.push_back(i);
            capacity = value;
        }
        int32_t Acquire()
        {
            if (free.empty())
                Raise(Detail::GrownCapacity(capacity, Indexer::GrowthFactor));
            const int32_t idx = free.back();
            free.pop_back();
            return idx;
        }
    };
    for (const int32_t initial : {0, 1, 5, 40}) {
        Indexer indexer(initial);
        Stack model;
        model.Raise(initial);
        std::vector<int32_t> held;
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(initial);
        for (int step = 0; step < 600; ++step) {
            seed = seed * 1664525u + 1013904223u;
            const std::uint32_t pick = seed >> 24;
            if (pick < 120 || held.empty()) {
                const int32_t idx = indexer.Acquire();
                ASSERT_EQ(idx, model.Acquire()) << "initial " << initial << ", step " << step;
                held.push_back(idx);
            } else if (pick < 248) {
                const size_t at = (seed >> 8) % held.size();
                indexer.Release(held[at]);
                model.free.push_back(held[at]);
                held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                const int32_t value = indexer.Capacity() + static_cast<int32_t>((seed >> 8) % 4);
                indexer.Capacity(value);
                model.Raise(value);
            }
            ASSERT_EQ(indexer.Capacity(), model.capacity);
            ASSERT_EQ(indexer.Acquired(), model.capacity - static_cast<int32_t>(model.free.size()));
        }
    }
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

namespace {

// Counts the elements a pool makes and ends; each remembers the order it was made in.
struct Counted {
    static inline int32_t made = 0;
    static inline int32_t ended = 0;
    int32_t serial = made++;
    int32_t value = 0;
    Counted() = default;
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    ~Counted() { ++ended; }
};

} // namespace

// A pool that makes its elements as their slots are first taken hands out the same slots as one
// that makes them all at once, through growth past its first capacity, with each slot's element
// kept at its address and reused after a release, and makes only the elements of slots taken.
TEST(Pool, MakingElementsOnFirstUseHandsOutTheSameSlotsAndKeepsTheirElements)
{
    Counted::made = Counted::ended = 0;
    {
        Pool<int> eager(3);
        Pool<Counted, PoolGrowth::OnFirstUse> lazy(3);
        EXPECT_EQ(Counted::made, 0);
        EXPECT_TRUE(lazy.Items().empty());
        EXPECT_EQ(lazy.Capacity(), 3);

        std::vector<const Counted*> addresses;
        std::vector<int32_t> held;
        // Takes one slot from each pool, the same one, and checks its element is the slot's own.
        const auto take = [&] {
            const int32_t index = eager.Acquire();
            int32_t got = -1;
            Counted& element = lazy.AcquireItem(got);
            EXPECT_EQ(got, index);
            if (static_cast<size_t>(index) == addresses.size()) {
                // Never taken before: a new element, made just now for this slot.
                EXPECT_EQ(element.serial, index);
                EXPECT_EQ(element.value, 0);
                addresses.push_back(&element);
            } else {
                ASSERT_LT(static_cast<size_t>(index), addresses.size());
                EXPECT_EQ(&element, addresses[static_cast<size_t>(index)]);
                // The value the last user left.
                EXPECT_EQ(element.value, 100 + index);
            }
            element.value = 100 + index;
            held.push_back(index);
        };
        const auto release = [&](size_t at) {
            const int32_t index = held[at];
            held.erase(held.begin() + static_cast<std::ptrdiff_t>(at));
            eager.Release(index);
            lazy.Release(index);
        };
        // Taking, releasing (from the end, the start and the middle of those held) and taking again,
        // across the growths 3 -> 6 -> 11 -> 19.
        const std::vector<std::pair<int, std::vector<size_t>>> rounds{
            {2, {}}, {2, {0}}, {3, {1, 0}}, {4, {}}, {1, {3, 3, 0}}, {6, {}}, {2, {5}}, {5, {}}};
        for (const auto& [takes, releases] : rounds) {
            for (int i = 0; i < takes; ++i)
                take();
            for (const size_t at : releases)
                release(at);
            ASSERT_FALSE(::testing::Test::HasFailure());
            EXPECT_EQ(lazy.Capacity(), eager.Capacity());
            EXPECT_EQ(lazy.Acquired(), eager.Acquired());
            // One element per slot ever taken, those slots being the first ones, in order.
            EXPECT_EQ(lazy.Items().size(), addresses.size());
            EXPECT_EQ(Counted::made, static_cast<int32_t>(addresses.size()));
            for (size_t i = 0; i < addresses.size(); ++i)
                EXPECT_EQ(&lazy.Items()[i], addresses[i]);
        }
        EXPECT_EQ(eager.Capacity(), 19);
        EXPECT_LT(addresses.size(), static_cast<size_t>(eager.Capacity()));
        EXPECT_EQ(Counted::ended, 0);
        // A slot within the capacity but never handed out has no element to reach.
        EXPECT_EQ(&lazy[static_cast<int32_t>(addresses.size()) - 1], addresses.back());
        EXPECT_THROW(lazy[static_cast<int32_t>(addresses.size())], Sys::IndexOutOfRangeException);
        EXPECT_THROW(lazy[-1], Sys::IndexOutOfRangeException);
    }
    EXPECT_EQ(Counted::ended, Counted::made);
}

// Past several of the blocks the elements made on first use are kept in, those that double and
// those of the largest size after them, each element stays where it was made and is reached by its
// slot, over-aligned ones keep their alignment, and the pool ends each element it made once.
TEST(Pool, ElementsMadeOnFirstUseStayPutAcrossTheirBlocks)
{
    Counted::made = Counted::ended = 0;
    constexpr int32_t slots = 1300;
    {
        Pool<Counted, PoolGrowth::OnFirstUse> lazy(1);
        std::vector<const Counted*> addresses;
        for (int32_t i = 0; i < slots; ++i) {
            int32_t index = -1;
            Counted& element = lazy.AcquireItem(index);
            ASSERT_EQ(index, i);
            element.value = 7 * i;
            addresses.push_back(&element);
        }
        ASSERT_EQ(lazy.Items().size(), static_cast<size_t>(slots));
        for (int32_t i = 0; i < slots; ++i) {
            EXPECT_EQ(&lazy[i], addresses[static_cast<size_t>(i)]);
            EXPECT_EQ(lazy[i].serial, i);
            EXPECT_EQ(lazy[i].value, 7 * i);
        }
        EXPECT_EQ(Counted::ended, 0);
    }
    EXPECT_EQ(Counted::made, slots);
    EXPECT_EQ(Counted::ended, slots);

    struct alignas(64) Wide {
        int32_t value = 0;
    };
    Pool<Wide, PoolGrowth::OnFirstUse> wide(0);
    for (int32_t i = 0; i < 40; ++i) {
        int32_t index = -1;
        const Wide& element = wide.AcquireItem(index);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&element) % 64, 0u);
        EXPECT_EQ(element.value, 0);
    }
}
