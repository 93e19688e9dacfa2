/*
 * Pins the numeric behaviour of the Sys::Mathf functions: rounding of ties, saturating
 * conversions, clamping, angle wrapping and damping. Many expectations use exact equality on
 * purpose, because a result one float step away counts as a failure. Infinity and NaN inputs are
 * shared constants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/Mathf.h"

namespace Mathf = Sys::Mathf;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(Mathf, ConstantsAreTheEnginesFloats)
{
    EXPECT_EQ(Mathf::PI, static_cast<float>(3.14159265358979323846));
    EXPECT_EQ(Mathf::Deg2Rad, 0.017453292f);
    EXPECT_EQ(Mathf::Rad2Deg, 57.29578f);
    EXPECT_EQ(Mathf::Epsilon, 1.401298e-45f);
    EXPECT_GT(Mathf::Epsilon, 0.0f);
    // Epsilon is the smallest subnormal float, so half of it rounds to 0. The check above it fails
    // if the processor is set to flush subnormals to zero.
    EXPECT_EQ(Mathf::Epsilon / 2.0f, 0.0f);
}

TEST(Mathf, RoundingGoesToEvenAndConversionsAreDefined)
{
    struct Case {
        float value;
        int round, floor, ceil;
    };
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2, while 2.5000002 is just above the
    // tie and gives 3.
    const std::vector<Case> cases{
        {0.5f, 0, 0, 1},  {1.5f, 2, 1, 2},    {2.5f, 2, 2, 3},    {-2.5f, -2, -3, -2},
        {-0.5f, 0, -1, 0}, {2.5000002f, 3, 2, 3}, {-7.0f, -7, -7, -7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(Mathf::Round(c.value), static_cast<float>(c.round)) << c.value;
        EXPECT_EQ(Mathf::FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(Mathf::CeilToInt(c.value), c.ceil) << c.value;
    }
    // EXPECT_EQ treats 0 and -0 as equal, so the kept sign needs its own check.
    EXPECT_TRUE(std::signbit(Mathf::Round(-0.5f)));
    // A plain cast of NaN or of a value outside int is undefined in C++; here NaN gives 0 and the
    // others stop at the nearest limit.
    EXPECT_EQ(Mathf::RoundToInt(kNaN), 0);
    EXPECT_EQ(Mathf::RoundToInt(3e9f), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::FloorToInt(-kInf), std::numeric_limits<int>::min());
}

TEST(Mathf, ClampLerpAndFriends)
{
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    // The fraction 2 is clamped to 1 and yields the end value; unclamped it gives 2 + 2 * 2 = 6.
    EXPECT_EQ(Mathf::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(1.0f, 5.0f, 1.5f), 2.5f);
    // The step of 1.5 is longer than the remaining 1, so the result stops on the target.
    EXPECT_EQ(Mathf::MoveTowards(1.0f, 2.0f, 1.5f), 2.0f);
    EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(kNaN), -1.0f);
    EXPECT_EQ(Mathf::Abs(-0.0f), 0.0f);
    EXPECT_FALSE(std::signbit(Mathf::Abs(-0.0f)));
    EXPECT_EQ(Mathf::Abs(-3), 3);
    // The magnitude of the smallest int does not fit in an int.
    EXPECT_THROW(Mathf::Abs(std::numeric_limits<int>::min()), Sys::OverflowException);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude)
{
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    // Near zero a relative tolerance would vanish, so a few Epsilon still pass, while 1e-40,
    // roughly 71000 Epsilon, does not.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 5 * Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-40f));
}

TEST(Mathf, AnglesWrap)
{
    // -1 lies one period below 2; an exact multiple of the length, as in the next line, gives 0
    // and not the length.
    EXPECT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_EQ(Mathf::Repeat(7.5f, 2.5f), 0.0f);
    EXPECT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    // A full there-and-back takes 6, so 7 is the same as 1.
    EXPECT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
    // 350 - 10 = 340 is more than half a turn, so 360 is subtracted.
    EXPECT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    // The result is not wrapped: 350 + 20 * 0.5 = 360.
    EXPECT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // Once the step covers the gap, the target comes back as passed, 10 and not 370.
    EXPECT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);
}

TEST(Mathf, FunctionsRoundDoubleResults)
{
    EXPECT_EQ(Mathf::Log(8.0f, 2.0f), 3.0f);
    // Bases 1 and 0 give NaN, except that the logarithm of 1 to base 0 is 0.
    EXPECT_TRUE(std::isnan(Mathf::Log(8.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Mathf::Log(8.0f, 0.0f)));
    EXPECT_EQ(Mathf::Log(1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Atan2(1.0f, 1.0f) * Mathf::Rad2Deg, 45.0f);
    EXPECT_EQ(Mathf::Sqrt(2.0f), std::sqrt(2.0f));
    EXPECT_EQ(Mathf::Pow(2.0f, 10.0f), 1024.0f);
}

TEST(Mathf, SmoothDampSettlesWithoutOvershooting)
{
    float velocity = 0.0f;
    float value = 0.0f;
    for (int frame = 0; frame < 600; ++frame) {
        // The velocity is updated by each call and must be carried to the next one. 600 frames of
        // 1/60 s make 10 s, long against the smoothing time of 0.3 s.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    // The speed limit keeps the pursued target within maxSpeed * smoothTime of the value.
    float v = 0.0f;
    // 5 * 0.1 = 0.5 is the furthest the value may move; the small margin allows for rounding.
    EXPECT_LE(Mathf::SmoothDamp(0.0f, 100.0f, v, 0.1f, 5.0f, 0.1f), 0.5f + 1e-6f);
}
