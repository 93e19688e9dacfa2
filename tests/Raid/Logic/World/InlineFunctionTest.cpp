#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "Raid/Logic/World/InlineFunction.h"

namespace {

using Counter = Raid::Detail::InlineFunction<int(int), 32>;

// A callable held in place and one too big for the buffer behave alike: copies count on their
// own, moves take the state along and leave the source empty, and what they hold lives exactly
// as long as the last holder.
template <class Make>
void CheckHolder(Make make)
{
    auto owned = std::make_shared<int>(0);
    Counter first = make(owned);
    EXPECT_TRUE(first);
    EXPECT_EQ(first(1), 1);
    EXPECT_EQ(first(2), 3) << "a mutable callable keeps its state from call to call";

    Counter copy = first;
    EXPECT_EQ(copy(10), 13);
    EXPECT_EQ(first(1), 4) << "a copy counts on its own";

    Counter moved = std::move(first);
    EXPECT_FALSE(first); // NOLINT: the moved-from holder is empty
    EXPECT_EQ(moved(1), 5);

    Counter assigned;
    assigned = moved;
    EXPECT_EQ(assigned(1), 6);
    assigned = std::move(copy);
    EXPECT_EQ(assigned(1), 14);
    const Counter& same = assigned;
    assigned = same; // assigning a holder to itself keeps its callable
    EXPECT_EQ(assigned(1), 15);

    EXPECT_EQ(owned.use_count(), 3); // moved, assigned and this test
    moved = nullptr;
    assigned = Counter();
    EXPECT_EQ(owned.use_count(), 1) << "emptied holders let go of what they held";
}

TEST(InlineFunction, InPlaceAndOnTheHeapHoldAndLetGoAlike)
{
    {
        SCOPED_TRACE("in place");
        CheckHolder([](const std::shared_ptr<int>& owned) {
            return Counter([owned, total = 0](int add) mutable { return total += add; });
        });
    }
    {
        SCOPED_TRACE("on the heap");
        CheckHolder([](const std::shared_ptr<int>& owned) {
            return Counter([owned, pad = std::array<long long, 8>{}, total = 0](int add) mutable {
                return total += add + static_cast<int>(pad[0]);
            });
        });
    }
}

TEST(InlineFunction, EmptyHoldersStayEmptyAndRefuseCalls)
{
    const std::function<int(int)> none;
    int (*noPointer)(int) = nullptr;
    for (const Counter& empty : {Counter(), Counter(nullptr), Counter(none), Counter(noPointer)}) {
        EXPECT_FALSE(empty);
        EXPECT_THROW(empty(1), std::bad_function_call);
    }
    const Counter wrapped(std::function<int(int)>([](int v) { return v * 2; }));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped(4), 8);
}

} // namespace
