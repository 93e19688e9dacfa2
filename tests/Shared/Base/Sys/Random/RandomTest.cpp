/*
 * Holds Sys::Random to the exact number sequences of a reference runtime, from a data file and
 * from values listed here. A generator's state moves on with its draws, so the tests check both
 * the values and how many steps each call consumes. The order of calls on one generator is
 * therefore part of the expectation, and moving a draw changes those after it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Support/TestData.h"

using Sys::Random;

namespace {
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Takes the generator by reference, so its state moves on and the next block continues where this
// one stopped.
template <class Draw>
std::vector<std::int32_t> Draws(Random& r, int count, Draw draw)
{
    std::vector<std::int32_t> values;
    for (int i = 0; i < count; ++i)
        values.push_back(draw(r));
    return values;
}
} // namespace

TEST(Random, ReproducesTheRuntimeDraws)
{
    const auto data = TestSupport::LoadJson("vectors/random.json").at("random");
    // Guards against a data file with missing seeds, which would otherwise let the loop pass with
    // little or nothing checked.
    ASSERT_EQ(data.size(), 3u);
    for (const auto& seed : data) {
        SCOPED_TRACE("seed " + seed.at("seed").dump());
        Random r(seed.at("seed").get<std::int32_t>());
        // One generator, in the file's call order.
        EXPECT_EQ(Draws(r, 8, [](Random& g) { return g.Next(); }), seed.at("next").get<std::vector<std::int32_t>>());
        // Continues from the state left by the eight draws before it, so a wrong step count in one
        // block also shows in the later ones.
        EXPECT_EQ(Draws(r, 8, [](Random& g) { return g.Next(100); }), seed.at("next_100").get<std::vector<std::int32_t>>());
        EXPECT_EQ(Draws(r, 8, [](Random& g) { return g.Next(-5, 5); }), seed.at("next_m5_5").get<std::vector<std::int32_t>>());
        for (const auto& expected : seed.at("next_double_r"))
            EXPECT_EQ(r.NextDouble(), expected.get<double>());
        // The width of this range, 2^32 - 1, does not fit in an int32 and has to be computed in a
        // wider type.
        EXPECT_EQ(Draws(r, 4, [](Random& g) { return g.Next(kMin, kMax); }), seed.at("next_big").get<std::vector<std::int32_t>>());
    }
}

// Further values printed by the reference runtime.
TEST(Random, MatchesTheRuntimeAtTheEdges)
{
    {
        // Ranges that hold one value still take their step.
        Random r(3);
        EXPECT_EQ(r.Next(0), 0);
        EXPECT_EQ(r.Next(5, 5), 5);
        // This value belongs to the third step, so it shows that both calls above consumed one.
        EXPECT_EQ(r.Next(), 1857544709);
    }
    {
        // A range of exactly int32 max takes one step, one wider takes two.
        Random r(11);
        // The width here is 2147483647; starting at -1 in the next block makes it 2147483648, the
        // first that needs two steps.
        EXPECT_EQ(Draws(r, 3, [](Random& g) { return g.Next(0, kMax); }),
                  (std::vector<std::int32_t>{1015591673, 96486769, 981165059}));
        EXPECT_EQ(Draws(r, 3, [](Random& g) { return g.Next(-1, kMax); }),
                  (std::vector<std::int32_t>{2046587808, 889315209, 42191283}));
        EXPECT_EQ(Draws(r, 3, [](Random& g) { return g.Next(kMax); }),
                  (std::vector<std::int32_t>{708597731, 850279168, 118484398}));
        // Confirms the total: 3 draws of one step, 3 of two and 3 of one make 12 steps before this
        // one.
        EXPECT_EQ(r.Next(), 417944814);
    }
    {
        Random r(5);
        // The width of 4000000000 exceeds int32 max, so these draws take two steps each and can
        // have either sign.
        EXPECT_EQ(Draws(r, 6, [](Random& g) { return g.Next(-2000000000, 2000000000); }),
                  (std::vector<std::int32_t>{676739681, 525925283, -926923707, 292621107, 1192266510, 1951117848}));
    }
    {
        // One step per byte, the sample's low byte.
        Random r(123456789);
        std::array<std::uint8_t, 13> bytes{};
        r.NextBytes(bytes);
        EXPECT_EQ(bytes, (std::array<std::uint8_t, 13>{217, 20, 142, 129, 95, 19, 137, 88, 99, 73, 131, 247, 200}));
        // Follows 13 bytes and so 13 steps; filling several bytes from one step would change it.
        EXPECT_EQ(r.Next(), 1014899853);
    }
}

TEST(Random, SeedsFoldToTheirAbsoluteValue)
{
    // Builds a new generator for each seed, so the streams are compared from their first value.
    const auto stream = [](std::int32_t seed) {
        Random r(seed);
        return Draws(r, 16, [](Random& g) { return g.Next(); });
    };
    EXPECT_EQ(stream(-42), stream(42));
    // The absolute value of the smallest int32 does not fit, and the largest int32 stands in for
    // it.
    EXPECT_EQ(stream(kMin), stream(kMax));
    // The largest seed overflows while the table is built; the reference runtime wraps around.
    EXPECT_EQ(stream(kMax), (std::vector<std::int32_t>{1559595546, 1755192844, 1649316172, 1198642031, 442452829,
                                                       1200195955, 1945678308, 949569752, 2099272109, 587775835,
                                                       626863973, 1003550677, 1358624999, 1008269081, 2109153755,
                                                       65212616}));
}

TEST(Random, BadRangesThrowWithoutDrawing)
{
    Random r(9);
    // Starts with the same seed and is left alone while r receives the bad calls, as a record of
    // the undisturbed sequence.
    Random twin(9);
    try {
        // A negative bound is refused, whereas 0 is accepted and yields 0, as the edge cases above
        // show.
        r.Next(-1);
        FAIL() << "no error";
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "maxValue");
        EXPECT_EQ(e.BareMessage(), "'maxValue' must be greater than zero.");
    }
    try {
        r.Next(5, 4);
        FAIL() << "no error";
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "minValue");
        EXPECT_EQ(e.BareMessage(), "'minValue' cannot be greater than maxValue.");
    }
    // The two differ if either refused call took a step before throwing.
    EXPECT_EQ(r.Next(), twin.Next());
}

TEST(Random, DefaultSeededGeneratorsDiffer)
{
    Random a;
    Random b;
    const auto first = Draws(a, 4, [](Random& g) { return g.Next(); });
    const auto second = Draws(b, 4, [](Random& g) { return g.Next(); });
    // Four draws are compared because a single one could coincide by chance.
    EXPECT_NE(first, second);
    for (int i = 0; i < 1000; ++i) {
        const double d = a.NextDouble();
        // The range is half open: 0 may occur and 1 may not. ASSERT ends the loop at the first bad
        // value instead of reporting up to a thousand.
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}
