/*
 * Checks Sys::Quaternion by what its rotations do to the axis vectors, and by comparing rotations
 * built in different ways. ExpectNear compares points component by component, while
 * ExpectSameRotation ignores the overall sign of a quaternion. Exact Equals is kept for cases that
 * must return a fixed result, such as identity for degenerate input.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Shared/Base/Sys/Math/Quaternion.h"

using Sys::Quaternion;
using Sys::Vector3;

namespace {

// The tolerance is absolute and applies to each component, so callers raise it for larger vectors
// and for angles in degrees.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The same rotation (q and -q rotate alike).
void ExpectSameRotation(const Quaternion& a, const Quaternion& b)
{
    // For unit quaternions the dot product is the cosine of half the angle between them, so this
    // slack lets rotations up to about half a degree apart pass. Longer quaternions would inflate
    // the product and make the check meaningless.
    EXPECT_GT(Sys::Mathf::Abs(Quaternion::Dot(a, b)), 1.0f - 1e-5f)
        << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z
        << ", " << b.w << ")";
}

} // namespace

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    EXPECT_TRUE(Quaternion::Euler(0, 0, 0).Equals(Quaternion::identity));
    // The axes are left-handed: a positive quarter turn about y takes forward to right.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);

    const Quaternion combined = Quaternion::Euler(30, 60, 45);
    // The right-hand factor of a product acts first, hence z stands last.
    ExpectSameRotation(combined, Quaternion::Euler(0, 60, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 45));
    // Rotating a point step by step in that order gives the same point.
    const Vector3 p(1, 2, 3);
    ExpectNear(combined * p,
               Quaternion::Euler(0, 60, 0) * (Quaternion::Euler(30, 0, 0) * (Quaternion::Euler(0, 0, 45) * p)), 1e-4f);
}

TEST(Quaternion, EulerAnglesComeBackPositive)
{
    const std::vector<std::array<float, 3>> angles{{10, 20, 30}, {-10, 0, 0}, {80, 200, 350}, {0, -90, 0}, {45, 0, -45}};
    for (const auto& a : angles) {
        const Quaternion q = Quaternion::Euler(a[0], a[1], a[2]);
        const Vector3 e = q.eulerAngles();
        SCOPED_TRACE(testing::Message() << a[0] << ", " << a[1] << ", " << a[2]);
        // Angles are reported from 0 up to 360; the lower bound leaves room for a tiny negative
        // value from rounding.
        for (float c : {e.x, e.y, e.z}) {
            EXPECT_GT(c, -0.006f);
            EXPECT_LT(c, 360.0f);
        }
        // Different angle triples can describe one rotation, so the rotation is compared and not
        // the numbers.
        ExpectSameRotation(Quaternion::Euler(e), q);
    }
    ExpectNear(Quaternion::Euler(-10, 0, 0).eulerAngles(), {350, 0, 0}, 1e-3f);
    ExpectNear(Quaternion::Euler(10, 20, 30).ToEuler(), {10, 20, 30}, 1e-3f);
    // Looking straight down, y and z are not unique: z comes back as 0 and y carries the rest.
    const Vector3 pole = Quaternion::Euler(90, 30, 0).eulerAngles();
    // The tolerance is wider than above because the angles are poorly determined near the pole.
    ExpectNear(pole, {90, 30, 0}, 1e-2f);
}

TEST(Quaternion, AngleAxisAndInverse)
{
    ExpectSameRotation(Quaternion::AngleAxis(90, Vector3::up), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0)); // the axis is normalised
    // A zero axis has no direction to turn about and gives identity.
    EXPECT_TRUE(Quaternion::AngleAxis(90, Vector3::zero).Equals(Quaternion::identity));

    const Quaternion q = Quaternion::Euler(20, 40, 60);
    // The product carries rounding errors, so the tolerant == is used here and not Equals.
    EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::identity);
    ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}, 1e-4f);
    // The right factor takes forward to right, and q then turns the result.
    ExpectNear((q * Quaternion::Euler(0, 90, 0)) * Vector3::forward, q * Vector3::right);
}

TEST(Quaternion, LookRotationFacesTheDirection)
{
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
    ExpectSameRotation(Quaternion::LookRotation(Vector3::back), Quaternion::Euler(0, 180, 0));
    const Vector3 dir = Vector3(1, 2, 3).normalized();
    // The factor 7 checks that the length of the direction does not matter.
    const Quaternion look = Quaternion::LookRotation(dir * 7.0f);
    ExpectNear(look * Vector3::forward, dir);
    EXPECT_NEAR((look * Vector3::right).y, 0.0f, 1e-6f); // no roll: the right axis stays level
    EXPECT_GT((look * Vector3::up).y, 0.0f);

    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero).Equals(Quaternion::identity));
    // Along the up vector there is no unique roll: the shortest turn from forward is taken.
    ExpectNear(Quaternion::LookRotation(Vector3::up) * Vector3::forward, Vector3::up);
    // The second argument is the up direction: facing stays forward and the roll brings up onto
    // right.
    ExpectNear(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up, Vector3::right);
}

TEST(Quaternion, FromToRotationTakesTheShortestTurn)
{
    ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::up) * Vector3::right, Vector3::up);
    // Both vectors have lengths other than 1, which must not affect the turn.
    ExpectNear(Quaternion::FromToRotation({2, 0, 0}, {0, 0, 3}) * Vector3::right, Vector3::forward);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::FromToRotation(Vector3::right, {1, 1, 0}), Quaternion::identity), 45.0f,
                1e-3f);
    // Opposite vectors leave the turning axis open, so only the place where forward lands is
    // checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back);
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::up, Vector3::up).Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion::FromToRotation(Vector3::zero, Vector3::up).Equals(Quaternion::identity));
}

TEST(Quaternion, EqualityAnglesAndInterpolation)
{
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
    EXPECT_FALSE(q == negated); // the same rotation, but the dot product is -1
    // Angle ignores the sign of the dot product, unlike ==, and so sees no turn between q and its
    // negation.
    EXPECT_EQ(Quaternion::Angle(q, negated), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.0f, 1e-3f);
    // Quaternions this close are reported as exactly 0 degrees apart.
    EXPECT_EQ(Quaternion::Angle(q, Quaternion::Euler(0, 90.0001f, 0)), 0.0f);

    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity, q, 0.5f), Quaternion::Euler(0, 45, 0));
    // The fraction 2 is clamped to 1 and ends at q; the unclamped form goes on to 90 * 2 = 180
    // degrees.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity, q, 2.0f), q);
    ExpectSameRotation(Quaternion::SlerpUnclamped(Quaternion::identity, q, 2.0f), Quaternion::Euler(0, 180, 0));
    ExpectSameRotation(Quaternion::Lerp(Quaternion::identity, Quaternion::Euler(0, 10, 0), 0.5f),
                       Quaternion::Euler(0, 5, 0));
    // Both take the shorter way round when handed the negated end.
    ExpectSameRotation(Quaternion::Slerp(Quaternion::identity, negated, 0.5f), Quaternion::Euler(0, 45, 0));
    // A plain average of q and its negation would be the zero quaternion; flipping one end first
    // gives q.
    ExpectSameRotation(Quaternion::Lerp(q, negated, 0.5f), q);

    const Quaternion toward = Quaternion::RotateTowards(Quaternion::identity, q, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, toward), 30.0f, 1e-3f);
    // The allowed 100 degrees exceed the 90 between the two, so the result stops at q.
    EXPECT_TRUE(Quaternion::RotateTowards(Quaternion::identity, q, 100.0f) == q);

    // A zero quaternion cannot be divided by its length and becomes identity.
    EXPECT_TRUE(Quaternion(0, 0, 0, 0).normalized().Equals(Quaternion::identity));
    EXPECT_TRUE(Quaternion(0, 0, 0, 2).normalized().Equals(Quaternion::identity));
    // The length is 5, giving 3 / 5 = 0.6 and 4 / 5 = 0.8.
    EXPECT_TRUE(Quaternion(0, 3, 0, 4).normalized().Equals({0, 0.6f, 0, 0.8f}));
}
