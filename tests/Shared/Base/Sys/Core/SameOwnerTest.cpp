#include "Shared/Base/Sys/Core/SameOwner.h"

#include <gtest/gtest.h>

#include <memory>

// One owner is one control block: pointers into one object's parts share it, two objects never do,
// and a weak pointer that expired still tells its own object from one made after it and from none.
TEST(SameOwner, IsOneControlBlockWhateverTheAddresses)
{
    struct Pair {
        int first = 1;
        int second = 2;
    };
    auto pair = std::make_shared<Pair>();
    const std::shared_ptr<int> part(pair, &pair->second);
    const std::weak_ptr<Pair> watch = pair;
    EXPECT_TRUE(Sys::SameOwner(pair, part));
    EXPECT_TRUE(Sys::SameOwner(watch, part));
    EXPECT_FALSE(Sys::SameOwner(pair, std::make_shared<Pair>()));
    EXPECT_TRUE(Sys::SameOwner(std::weak_ptr<Pair>(), std::shared_ptr<int>()));
    EXPECT_FALSE(Sys::SameOwner(watch, std::weak_ptr<Pair>()));

    const std::weak_ptr<int> expired = std::weak_ptr<int>(std::make_shared<int>(7));
    const auto later = std::make_shared<int>(7);
    EXPECT_TRUE(expired.expired());
    EXPECT_FALSE(Sys::SameOwner(expired, later));
    EXPECT_FALSE(Sys::SameOwner(expired, std::weak_ptr<int>()));
}
