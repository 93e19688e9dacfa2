/*
 * Vector, quaternion and angle helpers are fed small hand-checkable inputs, and their results are
 * compared exactly where rounding is part of the contract and within a tolerance elsewhere.
 * Several helpers change their argument in place and also return a value, so those tests check
 * both. Angles are in degrees, except for the angle given to CreateFromAxisAngle, which is in
 * radians. The last test covers Rect, whose Update stores new fields and reports how many
 * differed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Shared/Base/Runtime/MathUtils/MathExt.h"
#include "Shared/Base/Runtime/MathUtils/Rect.h"

using Platform::MathUtils::MathExt;
using Sys::Quaternion;
using Sys::Vector2;
using Sys::Vector3;

namespace {

// The tolerance applies to each component separately, not to the distance between the vectors.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(MathExt, AxisAngleAndTransformRotateLikeTheEngine)
{
    // The axis is taken as given: a doubled axis doubles the vector part.
    const Quaternion q = MathExt::CreateFromAxisAngle({0.0f, 2.0f, 0.0f}, 3.14159265f);
    // Half of the angle is 90 degrees, so y is 2 * sin(90) = 2 and w is cos(90), about 0. A helper
    // that normalised the axis would give y = 1.
    EXPECT_FLOAT_EQ(q.y, 2.0f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);

    const std::vector<Quaternion> rotations{Quaternion::Euler(0, 90, 0), Quaternion::Euler(30, -45, 10),
                                            MathExt::CreateFromAxisAngle(Vector3(1, 1, 0).normalized(), 1.0f)};
    for (const Quaternion& rotation : rotations) {
        const Vector3 v(0.5f, -2.0f, 3.0f);
        // The quaternion's own operator is the yardstick, so Transform has to agree with it for
        // single-axis, mixed and slanted rotations.
        ExpectNear(MathExt::Transform(v, rotation), rotation * v);
    }
    ExpectNear(MathExt::Transform(Vector3::forward, Quaternion::Euler(0, 90, 0)), Vector3::right);

    Vector3 v(1.0f, 5.0f, 0.0f);
    // The x axis turns towards z here, while Euler(0, 90, 0) above turns z towards x: the two have
    // opposite senses. The height, 5, is untouched.
    MathExt::RotateAroundZeroXZ(v, 90.0f);
    ExpectNear(v, {0.0f, 5.0f, 1.0f});
}

TEST(MathExt, NormalizeLUsesADifferentThresholdPerDimension)
{
    Vector3 v(3.0f, 0.0f, 4.0f);
    // The return value is the length before scaling, sqrt(9 + 16) = 5, and v itself becomes the
    // unit vector.
    EXPECT_EQ(MathExt::NormalizeL(v), 5.0f);
    EXPECT_TRUE(v.Equals({0.6f, 0.0f, 0.8f}));

    // 3D only gives up below the smallest float, so a length of 1e-4 still normalises...
    Vector3 small3(1e-4f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(MathExt::NormalizeL(small3), 1e-4f);
    EXPECT_TRUE(small3.Equals(Vector3::right));
    // ...while 2D stops at a squared length of 1e-6 and leaves the vector alone.
    Vector2 small2(1e-4f, 0.0f);
    // The squared length is 1e-8, below the threshold, and 0 is returned instead of the real
    // length, so 0 tells the caller that nothing was scaled.
    EXPECT_EQ(MathExt::NormalizeL(small2), 0.0f);
    EXPECT_TRUE(small2.Equals({1e-4f, 0.0f}));
    Vector3 zero;
    EXPECT_EQ(MathExt::NormalizeL(zero), 0.0f);
    EXPECT_TRUE(zero.Equals(Vector3::zero));
}

TEST(MathExt, ApproximatelyEqualsIsStrict)
{
    EXPECT_TRUE(MathExt::ApproximatelyEquals(1.0f, 1.0000005f));
    EXPECT_FALSE(MathExt::ApproximatelyEquals(0.0f, 0.5f, 0.5f));
    // Vectors are compared by squared distance: about 0.01 against 0.2 * 0.2 = 0.04.
    EXPECT_TRUE(MathExt::ApproximatelyEquals(Vector3(1, 2, 3), Vector3(1.1f, 2, 3), 0.2f));
    EXPECT_FALSE(MathExt::ApproximatelyEquals(Vector3(0, 0, 0), Vector3(0.3f, 0.4f, 0), 0.5f)); // 0.25 is not < 0.25
}

TEST(MathExt, AnglesInDegrees)
{
    EXPECT_FLOAT_EQ(MathExt::GetAngle(Vector3::forward, Vector3::right), 90.0f);
    // Dot products beyond +-1 are clamped rather than giving NaN.
    EXPECT_EQ(MathExt::GetAngle({2, 0, 0}, {2, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(MathExt::GetAngle({-2, 0, 0}, {2, 0, 0}), 180.0f);

    // Unlike GetAngle, this one is signed: right of forward is negative, left is positive.
    EXPECT_FLOAT_EQ(MathExt::GetAngleTo(Vector3::forward, Vector3::right), -90.0f);
    EXPECT_FLOAT_EQ(MathExt::GetAngleTo(Vector3::forward, Vector3::left), 90.0f);

    EXPECT_FLOAT_EQ(MathExt::GetPlainAngle({1, 0, 1}), 45.0f);
    // The height counts towards the length: 1 + 25 + 1 = 27, so the angle is acos(1 / sqrt(27)),
    // about 78.9 degrees, negated because x is negative. Flattening the vector first would give
    // -45.
    EXPECT_NEAR(MathExt::GetPlainAngle({-1, 5, 1}), -std::acos(1.0 / std::sqrt(27.0)) * 57.29577951, 1e-4);
    EXPECT_FLOAT_EQ(MathExt::GetPlainAngle(Vector3::back), 180.0f);

    EXPECT_FLOAT_EQ(MathExt::GetAngleXZClockwise(Vector3::forward, Vector3::right), -90.0f);
    EXPECT_FLOAT_EQ(MathExt::GetAngleXZClockwise(Vector3::right, Vector3::forward), 90.0f);

    Vector3 dst(0.0f, 0.0f, 10.0f);
    // The pointer overload also normalises its target in place, so (0, 0, 10) becomes forward; the
    // next overload takes a const vector and leaves it alone.
    EXPECT_FLOAT_EQ(MathExt::GetAngleN1(Vector3::right, &dst), 90.0f);
    EXPECT_TRUE(dst.Equals(Vector3::forward));
    const Vector3 far(10.0f, 0.0f, 0.0f);
    EXPECT_EQ(MathExt::GetAngleN1(Vector3::right, far), 0.0f);
    EXPECT_EQ(MathExt::GetAngleN1(Vector3::right, Vector3::zero), 0.0f);
    // Both arguments are normalised here, so lengths 3 and 4 do not matter, and a zero vector
    // gives 0 degrees instead of NaN.
    EXPECT_FLOAT_EQ(MathExt::GetAngleN01({0, 0, 3}, {0, 4, 0}), 90.0f);
    EXPECT_EQ(MathExt::GetAngleN01(Vector3::zero, {0, 4, 0}), 0.0f);
}

TEST(MathExt, ClampAngleTurnsIntoOneTurn)
{
    struct Case {
        float angle;
        float expected;
    };
    // Results lie in 0 up to but not including 360: 725 loses two turns and gives 5, while 360
    // itself gives 0.
    const std::vector<Case> cases{
        {-90.0f, 270.0f}, {725.0f, 5.0f}, {360.0f, 0.0f}, {359.5f, 359.5f}, {-720.0f, 0.0f},
        {1000.1f, (1000.1f - 360.0f) - 360.0f}, // the same as turning step by step
        // A tiny negative angle plus a turn rounds to 360, and so wraps to 0.
        {-1e-10f, 0.0f}, {-359.99997f, -359.99997f + 360.0f},
    };
    // The comparison is exact, so a shortcut that rounds differently from repeated
    // single-precision subtraction fails on 1000.1.
    for (const auto& c : cases)
        EXPECT_EQ(MathExt::ClampAngle(c.angle), c.expected) << c.angle;

    // Where turning one step at a time would never finish.
    EXPECT_TRUE(std::isnan(MathExt::ClampAngle(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(MathExt::ClampAngle(-std::numeric_limits<float>::infinity())));
    // Floats near 1e20 lie much further apart than 360, so subtracting one turn changes nothing.
    // Only the range of the result is checked.
    const float huge = MathExt::ClampAngle(1e20f);
    EXPECT_GE(huge, 0.0f);
    EXPECT_LT(huge, 360.0f);
}

TEST(MathExt, ClampAngleToAnArc)
{
    struct Case {
        float angle, min, max, expected;
    };
    // An angle outside the arc snaps to the nearer end, measured around the circle: 350 is 10 away
    // from 0 but 100 away from 90. When min is above max the arc runs through 0, so 350..10
    // contains 355 and 5, and 300 goes to 350 (50 away) rather than 10 (70 away).
    const std::vector<Case> cases{
        {10, 0, 90, 10},   {350, 0, 90, 0}, {100, 0, 90, 90}, {-10, 0, 90, 0},
        {370, 0, 90, 370}, // inside after whole turns: the angle itself comes back
        {5, 350, 10, 5},   {355, 350, 10, 355}, {300, 350, 10, 350}, {20, 350, 10, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MathExt::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle << " in " << c.min << ".." << c.max;
}

TEST(MathExt, LerpDirectionClampsItsStep)
{
    // Half of the quarter turn from forward to right is 45 degrees, which points along (1, 0, 1).
    const Quaternion half = MathExt::LerpDirection(Quaternion::identity, Vector3::right, 0.5f);
    ExpectNear(half * Vector3::forward, Vector3(1, 0, 1).normalized());
    // A step of 3 acts as 1 and lands on the target without overshooting; a step of -1 acts as 0
    // and leaves the rotation unchanged.
    ExpectNear(MathExt::LerpDirection(Quaternion::identity, Vector3::right, 3.0f) * Vector3::forward, Vector3::right);
    EXPECT_TRUE(MathExt::LerpDirection(Quaternion::identity, Vector3::right, -1.0f) == Quaternion::identity);

    EXPECT_TRUE(MathExt::Abs(Vector3(-1, 2, -0.0f)).Equals({1, 2, 0}));
}

TEST(MathUtilsRect, UpdateCountsChangedFields)
{
    Platform::MathUtils::Rect rect(1, 2, 3, 4);
    EXPECT_EQ(rect.Update(1, 2, 3, 4), 0);
    // The count is taken against the values stored by the previous call, so only the second field
    // differs here. In the last update all four do.
    EXPECT_EQ(rect.Update(1, 9, 3, 4), 1);
    EXPECT_EQ(rect, Platform::MathUtils::Rect(1, 9, 3, 4));
    EXPECT_EQ(rect.Update(5, 6, 7, 8), 4);
    EXPECT_EQ(rect, Platform::MathUtils::Rect(5, 6, 7, 8));
}
