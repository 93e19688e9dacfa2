/*
 * Each random helper is run on a RecordingRandom with a fixed seed, and the test pins both the
 * mapped result and the list of draws that produced it. Draws come from one stream per generator,
 * so the calls inside a test depend on their order: adding, removing or moving one changes the
 * expected values after it. Where a case needs a particular raw value, scriptedNext supplies it
 * ahead of the seeded stream. The last test uses the overloads that take no generator, from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RecordingRandom.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"

using Platform::MathUtils::RandomExtensions;
using TestSupport::RecordingRandom;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Builds the expected call log for an operation that makes the same draw count times.
std::vector<std::string> Repeat(const std::string& call, size_t count)
{
    return std::vector<std::string>(count, call);
}

// Comparing bit patterns makes a difference in the last binary digit fail, which a tolerance would
// hide.
std::uint32_t Bits(float f)
{
    return std::bit_cast<std::uint32_t>(f);
}

} // namespace

// Expected values in this file were printed by the reference runtime (reference/RandomExtensionsValues.cs):
// its seeded generator, with each mapping computed in its own single-precision arithmetic.

TEST(RandomExtensions, IntRangeTakesOneDrawUnlessTheBoundsAreEqual)
{
    RecordingRandom rng(12345);
    EXPECT_EQ(RandomExtensions::Range(rng, 0, 10), 1);
    EXPECT_EQ(RandomExtensions::Range(rng, -5, 5), 3);
    // Equal bounds return the bound without touching the generator, which is why the six calls
    // here leave five draws.
    EXPECT_EQ(RandomExtensions::Range(rng, 7, 7), 7);
    // max below min: the remainder by a negative difference is still not negative.
    EXPECT_EQ(RandomExtensions::Range(rng, 10, 3), 13);
    // The full range wraps to a difference of -1, so every draw lands on min.
    EXPECT_EQ(RandomExtensions::Range(rng, kMin, kMax), kMin);
    // Difference and sum both wrap: 2147483646 + 4 comes out negative.
    EXPECT_EQ(RandomExtensions::Range(rng, kMax - 1, kMin + 5), -2147483646);
    EXPECT_EQ(rng.calls, Repeat("Next()", 5));
    // Pins the position in the stream: a helper that consumed a different number of raw values
    // would leave another one next.
    EXPECT_EQ(rng.NextUnrecorded(), 1776631026);
}

TEST(RandomExtensions, UnsignedRangeIsComputedIn64Bits)
{
    RecordingRandom rng(777);
    EXPECT_EQ(RandomExtensions::Range(rng, 0u, 10u), 7);
    // The result is 4000000000 + 250862544, more than a signed 32-bit integer can hold, so the sum
    // must be made in the wider type.
    EXPECT_EQ(RandomExtensions::Range(rng, 4000000000u, 4294967295u), 4250862544);
    // 3 - 10 wraps to 4294967289 as unsigned, so the draw passes through unreduced.
    EXPECT_EQ(RandomExtensions::Range(rng, 10u, 3u), 1893417638);
    EXPECT_EQ(RandomExtensions::Range(rng, 5u, 5u), 5);
    EXPECT_EQ(rng.calls, Repeat("Next()", 3));
}

TEST(RandomExtensions, FloatRangeAlwaysDrawsAndRoundsInSinglePrecision)
{
    RecordingRandom rng(99);
    EXPECT_EQ(Bits(RandomExtensions::Range(rng, 0.0f, 1.0f)), 0x3EE487E8u);
    EXPECT_EQ(Bits(RandomExtensions::Range(rng, -10.0f, 10.0f)), 0x40EA1784u);
    EXPECT_EQ(Bits(RandomExtensions::Range(rng, 0.0f, 100.0f)), 0x42C19117u);
    // A range of 3 to 3 can only give 3, but it still uses up a draw, unlike the integer form.
    // Skipping it would shift the value after it and the count of five.
    EXPECT_EQ(Bits(RandomExtensions::Range(rng, 3.0f, 3.0f)), 0x40400000u);
    EXPECT_EQ(Bits(RandomExtensions::Range(rng, 1.5f, 0.25f)), 0x3EBE0098u);
    EXPECT_EQ(rng.calls, Repeat("Next()", 5));

    // The draw becomes a float before scaling: from 2^31 - 64 up it rounds to 2^31 and the result
    // is max itself; one below still lands under it.
    RecordingRandom edge;
    // Floats just below 2^31 are 128 apart, so 2147483584 is halfway and rounds up to 2^31, while
    // 2147483583 rounds down to 2^31 - 128. The upper bound is thus a possible result of the float
    // range, and a draw of 0 gives the lower one.
    edge.scriptedNext = {2147483584, 2147483583, kMax - 1, 0};
    EXPECT_EQ(RandomExtensions::Range(edge, 0.0f, 1.0f), 1.0f);
    EXPECT_LT(RandomExtensions::Range(edge, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(RandomExtensions::Range(edge, 2.0f, 7.0f), 7.0f);
    EXPECT_EQ(RandomExtensions::Range(edge, 2.0f, 7.0f), 2.0f);
}

TEST(RandomExtensions, CircleDrawsTheRadiusOnlyForARealRange)
{
    RecordingRandom rng(5);
    // Two draws are made when the radii differ, and the point lies about 2.85 from the centre,
    // between 2 and 5.
    const Sys::Vector2 ring = RandomExtensions::Circle(rng, 2.0f, 5.0f);
    EXPECT_EQ(Bits(ring.x), 0xBFC08635u);
    EXPECT_EQ(Bits(ring.y), 0x401B2CE8u);
    EXPECT_EQ(rng.calls, Repeat("Next()", 2));

    // With equal radii there is a single draw, and the point has length 1, not 2: the radius is
    // not applied.
    const Sys::Vector2 unit = RandomExtensions::Circle(rng, 2.0f, 2.0f);
    EXPECT_EQ(Bits(unit.x), 0xBDA69E54u);
    EXPECT_EQ(Bits(unit.y), 0x3F7F26C0u);
    EXPECT_NEAR(unit.magnitude(), 1.0f, 1e-6f);
    EXPECT_EQ(rng.calls, Repeat("Next()", 3));
}

TEST(RandomExtensions, ShuffleSwapsFromTheEnd)
{
    RecordingRandom rng(31);
    std::vector<int> items{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Each bound is the number of places still open, from 10 down to 2. The last remaining item
    // has nowhere else to go, so n items take n - 1 draws.
    RandomExtensions::Shuffle(rng, items);
    EXPECT_EQ(items, (std::vector<int>{0, 5, 2, 4, 7, 6, 1, 3, 8, 9}));
    EXPECT_EQ(rng.calls, (std::vector<std::string>{"Next(10)", "Next(9)", "Next(8)", "Next(7)", "Next(6)", "Next(5)",
                                                   "Next(4)", "Next(3)", "Next(2)"}));
    EXPECT_EQ(rng.NextUnrecorded(), 1513951242);

    RecordingRandom three;
    std::array<std::string, 3> array{"a", "b", "c"};
    RandomExtensions::Shuffle(three, array);
    EXPECT_EQ(three.calls, (std::vector<std::string>{"Next(3)", "Next(2)"}));
    // Only the contents are compared, not the order, to show that swapping strings neither loses
    // nor duplicates one.
    EXPECT_EQ(std::multiset<std::string>(array.begin(), array.end()), (std::multiset<std::string>{"a", "b", "c"}));

    RecordingRandom few;
    std::vector<int> one{42};
    std::vector<int> none;
    // Lists of one and zero items need no swap, so the generator must stay untouched.
    RandomExtensions::Shuffle(few, one);
    RandomExtensions::Shuffle(few, none);
    EXPECT_TRUE(few.calls.empty());
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(RandomExtensions, NextItemDrawsBeforeLookingAtTheList)
{
    RecordingRandom rng(8);
    const std::vector<std::string> items{"a", "b", "c", "d", "e"};
    std::string picked;
    for (int i = 0; i < 3; ++i)
        picked += RandomExtensions::NextItem(rng, items);
    EXPECT_EQ(picked, "acb");

    // The element comes back by reference, so callers can change it in place.
    std::vector<int> values{7};
    RandomExtensions::NextItem(rng, values) = 8;
    EXPECT_EQ(values[0], 8);

    RecordingRandom empty;
    std::vector<int> nothing;
    // The draw happens before the empty list is noticed, so the exception still costs one value,
    // as the recorded call shows.
    EXPECT_THROW(RandomExtensions::NextItem(empty, nothing), Sys::IndexOutOfRangeException);
    EXPECT_EQ(empty.calls, Repeat("Next()", 1));
}

TEST(RandomExtensions, RandomStringDrawsOneIndexPerCharacter)
{
    RecordingRandom rng(2024);
    EXPECT_EQ(RandomExtensions::RandomString(rng, 16), "HrgjAUv0XmanCcsD");
    // One bounded draw per character, each over the 62 possible characters. A length of 0 draws
    // nothing, and a negative one throws.
    EXPECT_EQ(rng.calls, Repeat("Next(62)", 16));

    RecordingRandom quiet;
    EXPECT_EQ(RandomExtensions::RandomString(quiet, 0), "");
    EXPECT_TRUE(quiet.calls.empty());
    EXPECT_THROW(RandomExtensions::RandomString(quiet, -1), Sys::ArgumentOutOfRangeException);
}

TEST(RandomExtensions, RandomUlongReadsEightBytesLittleEndian)
{
    RecordingRandom rng(4);
    EXPECT_EQ(RandomExtensions::RandomUlong(rng), 496238097881962952ull);
    // The eight bytes come from a single NextBytes call; two 32-bit draws would be a different use
    // of the stream.
    EXPECT_EQ(rng.calls, (std::vector<std::string>{"NextBytes(8)"}));
    EXPECT_EQ(rng.NextUnrecorded(), 1014506826);
}

TEST(RandomExtensions, SharedGeneratorServesManyThreads)
{
    EXPECT_EQ(RandomExtensions::Range(5, 5), 5);
    std::vector<std::thread> threads;
    // Each thread writes only its own element. Array elements of type bool are separate memory
    // locations, so this needs no lock; std::vector<bool> packs its bits and would not allow it.
    std::array<bool, 4> ok{};
    for (size_t t = 0; t < ok.size(); ++t) {
        // The index is captured by value because the loop goes on changing t while the threads
        // run.
        threads.emplace_back([&ok, t] {
            bool good = true;
            for (int i = 0; i < 2000; ++i) {
                const std::int32_t v = RandomExtensions::Range(-3, 3);
                const std::string s = RandomExtensions::RandomString(4);
                good = good && v >= -3 && v < 3 && s.size() == 4 &&
                       s.find_first_not_of(RandomExtensions::Chars) == std::string::npos;
            }
            ok[t] = good;
        });
    }
    // Joining first makes the threads' writes to ok visible here, and lets the captured array go
    // out of scope only after they have ended.
    for (auto& thread : threads)
        thread.join();
    for (bool good : ok)
        EXPECT_TRUE(good);
}
