#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "Shared/Base/Sys/Types/CachedCast.h"

namespace {

struct Base {
    virtual ~Base() = default;
    int base = 0;
};
struct Side {
    virtual ~Side() = default;
    int side = 0;
};
struct Left : Base {
    int left = 0;
};
struct Right : Base {
    int right = 0;
};
// Two Base parts at different places, and Side behind them: the answer depends on which part the
// pointer names as well as on the dynamic type.
struct Twice : Left, Side, Right {
    int twice = 0;
};
struct Plain : Base {};
template <int N>
struct Many : Base {
    int pad[N + 1] = {};
};

// Every cast twice, so the second one reads what the first left in the table.
template <class To, class From>
void ExpectSameAsDynamicCast(From* from)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Sys::CachedCast<To>(from), dynamic_cast<To>(from));
    }
}

} // namespace

TEST(CachedCast, AnswersAsDynamicCastForEachPartOfAnObject)
{
    Twice twice;
    Plain plain;
    Base* viaLeft = static_cast<Left*>(&twice);
    Base* viaRight = static_cast<Right*>(&twice);
    ASSERT_NE(static_cast<void*>(viaLeft), static_cast<void*>(viaRight));
    for (Base* from : {viaLeft, viaRight, static_cast<Base*>(&plain), static_cast<Base*>(nullptr)}) {
        ExpectSameAsDynamicCast<Left*>(from);
        ExpectSameAsDynamicCast<Right*>(from);
        ExpectSameAsDynamicCast<Side*>(from);
        ExpectSameAsDynamicCast<Twice*>(from);
        ExpectSameAsDynamicCast<Plain*>(from);
        ExpectSameAsDynamicCast<const Side*>(static_cast<const Base*>(from));
    }
    Side* side = &twice;
    ExpectSameAsDynamicCast<Right*>(side);
    ExpectSameAsDynamicCast<Plain*>(side);
}

// More dynamic types than the table has places: an entry another type took over is worked out
// again rather than read for the wrong type.
TEST(CachedCast, TypesSharingATablePlaceKeepTheirOwnAnswers)
{
    std::vector<std::unique_ptr<Base>> objects;
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (objects.push_back(std::make_unique<Many<N>>()), ...);
    }(std::make_integer_sequence<int, 40>());
    objects.push_back(std::unique_ptr<Left>(std::make_unique<Twice>()));
    for (int round = 0; round < 3; ++round) {
        for (const auto& object : objects) {
            EXPECT_EQ(Sys::CachedCast<Many<7>*>(object.get()), dynamic_cast<Many<7>*>(object.get()));
            EXPECT_EQ(Sys::CachedCast<Side*>(object.get()), dynamic_cast<Side*>(object.get()));
        }
    }
}

TEST(CachedCast, ThePointerFormSharesOwnership)
{
    const std::shared_ptr<Left> twice = std::make_shared<Twice>();
    const std::shared_ptr<Side> side = Sys::CachedPointerCast<Side>(twice);
    ASSERT_EQ(side.get(), dynamic_cast<Side*>(twice.get()));
    EXPECT_EQ(twice.use_count(), 2);
    EXPECT_EQ(Sys::CachedPointerCast<Plain>(twice), nullptr);
    std::shared_ptr<Left> moved = twice;
    EXPECT_EQ(Sys::CachedPointerCast<Side>(std::move(moved)), side);
    EXPECT_EQ(moved, nullptr);
    EXPECT_EQ(twice.use_count(), 2);
    EXPECT_EQ(Sys::CachedPointerCast<Side>(std::shared_ptr<Left>()), nullptr);
}
