/*
 * Checks the float and integer vectors: memory layout, comparison, arithmetic, geometry,
 * conversions and indexing. On float vectors == is tolerant, so most geometric results are
 * compared with Equals, which accepts no difference. The integer vectors wrap on overflow in
 * addition, negation and multiplication but throw on a division that has no result.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_set>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

using Sys::Vector2;
using Sys::Vector2Int;
using Sys::Vector3;
using Sys::Vector3Int;
using Sys::Vector4;

TEST(Vector, LayoutIsPlainFloatsInOrder)
{
    // std::bit_cast below compiles only for trivially copyable types, and offsetof is only
    // guaranteed for standard layout.
    static_assert(std::is_trivially_copyable_v<Vector3> && std::is_standard_layout_v<Vector3>);
    static_assert(offsetof(Vector4, x) == 0 && offsetof(Vector4, y) == 4 && offsetof(Vector4, z) == 8 &&
                  offsetof(Vector4, w) == 12);
    static_assert(offsetof(Vector2Int, y) == 4 && offsetof(Vector3Int, z) == 8);
    // Comparing the raw words checks both the component order and the IEEE 754 encoding, in which
    // 1.0 is 0x3F800000.
    const auto words = std::bit_cast<std::array<std::uint32_t, 3>>(Vector3(1.0f, -2.0f, 0.5f));
    EXPECT_EQ(words, (std::array<std::uint32_t, 3>{0x3F800000u, 0xC0000000u, 0x3F000000u}));
    EXPECT_TRUE(Vector3::forward.Equals({0, 0, 1}));
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up).Equals(Vector3::forward)); // left-handed axes
}

TEST(Vector, EqualityIsApproximateAndEqualsIsExact)
{
    const Vector3 a(1.0f, 2.0f, 3.0f);
    // Squared distance below about 1e-10 is equal: 9e-6 apart is, 1e-5 apart is not.
    EXPECT_TRUE(a == Vector3(1.0f, 2.0f, 3.000009f));
    // The gap is about 1.05e-5, whose square is roughly 1.1e-10 and just over the threshold.
    EXPECT_FALSE(a == Vector3(1.0f, 2.0f, 3.0000105f));
    // 3.0000002f is the next float after 3, so a single step is enough to fail Equals.
    EXPECT_FALSE(a.Equals(Vector3(1.0f, 2.0f, 3.0000002f)));
    EXPECT_TRUE(a != Vector3(1.1f, 2.0f, 3.0f));

    EXPECT_TRUE(Vector2(0.5f, 0.5f) == Vector2(0.5f, 0.500009f));
    EXPECT_FALSE(Vector2(0.5f, 0.5f) == Vector2(0.5f, 0.50002f));
    EXPECT_TRUE(Vector4(1, 1, 1, 1) == Vector4(1, 1, 1, 1.000009f));
    EXPECT_FALSE(Vector4(1, 1, 1, 1) == Vector4(1, 1, 1, 1.00002f));
}

TEST(Vector, ArithmeticRoundsEachOperation)
{
    // x * x is 1 + 2^-11 + 2^-24, which rounds to 1 + 2^-11: the dot product is 0 only when the
    // product is rounded before the addition (a fused multiply-add gives 2^-24).
    volatile float xv = 1.0f + 1.0f / 4096.0f;
    // Reading through a volatile keeps the compiler from computing the products in advance, so the
    // arithmetic is tested as it runs.
    const float x = xv;
    EXPECT_EQ(Vector2::Dot({x, 1.0f}, {x, -(1.0f + 1.0f / 2048.0f)}), 0.0f);
    EXPECT_EQ(Vector3::Dot({x, 1.0f, 0.0f}, {x, -(1.0f + 1.0f / 2048.0f), 0.0f}), 0.0f);
}

TEST(Vector, NormalizeGivesZeroAtOrBelowTheEnginesEpsilon)
{
    EXPECT_TRUE(Vector3(0, 3, 4).normalized().Equals({0, 0.6f, 0.8f}));
    // A length of 1e-5 still counts as zero, while 2e-5 is scaled up to a full unit vector.
    EXPECT_TRUE(Vector3(0, 0, 1e-5f).normalized().Equals(Vector3::zero));
    EXPECT_TRUE(Vector3(0, 0, 2e-5f).normalized().Equals(Vector3::forward));
    // Normalize changes the vector in place; normalized() returns the result and is tested on
    // temporaries.
    Vector2 v(1e-5f, 0);
    v.Normalize();
    EXPECT_TRUE(v.Equals(Vector2::zero));
    EXPECT_TRUE(Vector2(2e-5f, 0).normalized().Equals(Vector2::right));
    EXPECT_TRUE(Vector4(0, 0, 0, 1e-5f).normalized().Equals(Vector4::zero));
    EXPECT_TRUE(Vector4(0, 0, 0, 2).normalized().Equals({0, 0, 0, 1}));
}

TEST(Vector, AnglesAndDistances)
{
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, {1, 1, 0}), 45.0f);
    // A zero vector has no direction; the angle is 0 and not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::up), 0.0f);
    // The sign follows the cross product of the two vectors: forward x right points along up, so
    // it is positive, and left reverses it.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f); // counter-clockwise positive
    EXPECT_FLOAT_EQ(Vector2::Angle({1, 0}, {-1, 0}), 180.0f);
    EXPECT_EQ(Vector3::Distance({1, 2, 3}, {1, 5, 7}), 5.0f);
    EXPECT_EQ(Vector2::Distance({1, 2}, {4, 6}), 5.0f);
    EXPECT_EQ(Vector4::Distance({1, 0, 0, 0}, {1, 3, 0, 4}), 5.0f);
    EXPECT_EQ(Vector3(1, 2, 2).magnitude(), 3.0f);
}

TEST(Vector, MovesClampsAndProjects)
{
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4).Equals({0, 0, 4}));
    // The distance is 5 and the step 6, so the target itself is returned without overshooting.
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {0, 3, 4}, 6).Equals({0, 3, 4}));
    // A negative step moves away.
    EXPECT_TRUE(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, -1).Equals({0, 0, -1}));
    // 2.5 is half of the distance 5, which gives half of (3, 4).
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f).Equals({1.5f, 2.0f}));
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 4}, 2.5f).Equals({0, 1.5f, 2.0f}));
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 3, 4}, 6).Equals({0, 3, 4}));

    EXPECT_TRUE(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 1.5f).Equals({2, 4, 6}));
    EXPECT_TRUE(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 1.5f).Equals({3, 6, 9}));
    // Dot products 8 and 4 give a factor of 2, and 2 * (0, 2, 0) = (0, 4, 0); the normal need not
    // have unit length.
    EXPECT_TRUE(Vector3::Project({3, 4, 0}, {0, 2, 0}).Equals({0, 4, 0}));
    EXPECT_TRUE(Vector3::Project({3, 4, 0}, Vector3::zero).Equals(Vector3::zero));
    // What remains after removing the projection (0, 4, 0) from (3, 4, 0).
    EXPECT_TRUE(Vector3::ProjectOnPlane({3, 4, 0}, {0, 2, 0}).Equals({3, 0, 0}));
    EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up).Equals({1, 1, 0}));
    // (x, y) becomes (-y, x), a quarter turn counter-clockwise.
    EXPECT_TRUE(Vector2::Perpendicular({2, 1}).Equals({-1, 2}));
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 2, -1}).Equals({2, 4, -3}));
    EXPECT_TRUE((Vector2(1, 2) * Vector2(3, 4)).Equals({3, 8}));
}

TEST(Vector, ConversionsKeepOrDropComponents)
{
    // Copy initialisation compiles only while the conversions stay implicit, so making one
    // explicit breaks this test.
    const Vector2 flat = Vector3(1, 2, 3);
    EXPECT_TRUE(flat.Equals({1, 2}));
    const Vector3 lifted = Vector2(1, 2);
    EXPECT_TRUE(lifted.Equals({1, 2, 0}));
    const Vector4 wide = Vector3(1, 2, 3);
    EXPECT_TRUE(wide.Equals({1, 2, 3, 0}));
    // w is dropped and not divided by; dividing would give (0.25, 0.5, 0.75).
    const Vector3 narrow = Vector4(1, 2, 3, 4);
    EXPECT_TRUE(narrow.Equals({1, 2, 3}));

    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v[1], 5.0f);
    try {
        (void)v[3];
        ADD_FAILURE();
    } catch (const Sys::IndexOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "Invalid Vector3 index!");
    }
}

TEST(VectorInt, ArithmeticWrapsAndDivisionIsChecked)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Signed overflow is undefined in C++, so the operators must wrap by other means than plain
    // int arithmetic.
    EXPECT_EQ(Vector2Int(kMax, 1) + Vector2Int(1, 1), Vector2Int(kMin, 2));
    // The smallest int has no positive counterpart and wraps back to itself.
    EXPECT_EQ(-Vector3Int(kMin, 1, 0), Vector3Int(kMin, -1, 0));
    // 65536 * 65536 = 2^32, whose low 32 bits are 0.
    EXPECT_EQ(Vector2Int(65536, 3) * 65536, Vector2Int(0, 196608));
    // Division truncates toward zero: -3.5 becomes -3.
    EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
    EXPECT_THROW(Vector2Int(1, 1) / 0, Sys::DivideByZeroException);
    // The quotient 2^31 does not fit; unlike negation above, division reports this instead of
    // wrapping.
    EXPECT_THROW(Vector3Int(kMin, 0, 0) / -1, Sys::OverflowException);

    EXPECT_EQ(Vector2Int(3, 4).sqrMagnitude(), 25);
    EXPECT_EQ(Vector2Int(3, 4).magnitude(), 5.0f);
    EXPECT_EQ(Vector2Int::Distance({1, 1}, {4, 5}), 5.0f);
    EXPECT_EQ(Vector3Int::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4.
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, 3.5f}), Vector2Int(2, 4));
    EXPECT_EQ(Vector3Int::FloorToInt({-0.5f, 0.5f, 1.0f}), Vector3Int(-1, 0, 1));
    EXPECT_EQ(Vector3Int::CeilToInt({-0.5f, 0.5f, 1.0f}), Vector3Int(0, 1, 1));

    // Clamp works in place and on each component separately.
    Vector2Int clamped(-5, 50);
    clamped.Clamp({0, 0}, {10, 10});
    EXPECT_EQ(clamped, Vector2Int(0, 10));
    const Vector2 asFloat = Vector2Int(2, -3);
    EXPECT_TRUE(asFloat.Equals({2, -3}));
    EXPECT_EQ(Vector2Int(Vector3Int(1, 2, 3)), Vector2Int(1, 2));

    // (1, 0) is listed twice, so five entries leave four cells; this needs the hash and == to
    // agree.
    const std::unordered_set<Vector2Int> cells{{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 0}};
    EXPECT_EQ(cells.size(), 4u);
    // The same numbers in another order are a different key, so only the repeated (1, 2, 3) is
    // merged.
    EXPECT_EQ(std::unordered_set<Vector3Int>({{1, 2, 3}, {3, 2, 1}, {1, 2, 3}}).size(), 2u);

    try {
        (void)Vector2Int()[2];
        ADD_FAILURE();
    } catch (const Sys::IndexOutOfRangeException& e) {
        // This message names the offending index, while the one for Vector3 does not.
        EXPECT_EQ(e.Message(), "Invalid Vector2Int index addressed: 2!");
    }
}
