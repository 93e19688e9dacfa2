#include <gtest/gtest.h>

#include <vector>

#include "Shared/Base/Sys/Types/ExactCast.h"

namespace {

struct Entry {
    int Key = 0;
    int Answer = 0;
};

// Looks `key` up in the way the tables do: the first way in line, then RememberedIn. Counts the
// walks so a step can tell a remembered answer from one worked out again.
int LookUp(Sys::Detail::TwoWays<Entry>& ways, int key, int& walks)
{
    if (ways.First.Key == key)
        return ways.First.Answer;
    return Sys::Detail::RememberedIn(
               ways, [&](const Entry& e) { return e.Key == key; },
               [&] {
                   ++walks;
                   return Entry{key, key * 10};
               })
        .Answer;
}

// Keys that share one slot: the two last asked stay, the one asked last first, and the third key
// drops the older of them. Every answer is the walk's whichever way it came from.
TEST(TwoWays, TheTwoKeysAskedLastStayAndAThirdDropsTheOlder)
{
    struct Step {
        int Key;
        bool Walks;
        int First;
        int Second;
    };
    const std::vector<Step> steps = {
        {1, true, 1, 0},  // into an empty slot
        {2, true, 2, 1},  // a second key keeps the first
        {1, false, 1, 2}, // found second: comes first, nothing walked
        {1, false, 1, 2}, // found first
        {2, false, 2, 1},
        {3, true, 3, 2},  // a third key drops the older (1)
        {1, true, 1, 3},  // so 1 is walked again, and 2 drops
        {3, false, 3, 1},
        {2, true, 2, 3},
    };
    Sys::Detail::TwoWays<Entry> ways{};
    int walks = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const int before = walks;
        EXPECT_EQ(LookUp(ways, step.Key, walks), step.Key * 10) << "step " << i;
        EXPECT_EQ(walks - before, step.Walks ? 1 : 0) << "step " << i;
        EXPECT_EQ(ways.First.Key, step.First) << "step " << i;
        EXPECT_EQ(ways.Second.Key, step.Second) << "step " << i;
    }
}

// A walk that looks up another key of the same slot (a cast that needs the form of another class
// whose answer shares the slot) leaves both answers in place, its own first.
TEST(TwoWays, AWalkThatFillsTheSameSlotLeavesBothAnswers)
{
    Sys::Detail::TwoWays<Entry> ways{};
    int walks = 0;
    const int answer = Sys::Detail::RememberedIn(
                           ways, [](const Entry& e) { return e.Key == 7; },
                           [&] {
                               EXPECT_EQ(LookUp(ways, 8, walks), 80);
                               return Entry{7, 70};
                           })
                           .Answer;
    EXPECT_EQ(answer, 70);
    EXPECT_EQ(ways.First.Key, 7);
    EXPECT_EQ(ways.Second.Key, 8);
    EXPECT_EQ(LookUp(ways, 8, walks), 80);
    EXPECT_EQ(walks, 1);
}

} // namespace
