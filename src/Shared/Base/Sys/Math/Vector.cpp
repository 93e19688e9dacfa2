/*
 * Supplies the parts of the float and integer vectors that need a square root, an arc cosine or a
 * throw, so the headers can stay light. Lengths, distances and angles all take their roots through
 * one private helper, which keeps their rounding alike. The three float types repeat the same
 * formulas with more components, so a change to one normally belongs in its siblings too. No
 * function here keeps state between calls.
 */
#include "Shared/Base/Sys/Math/Vector.h"

#include <cmath>
#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/VectorInt.h"

namespace Sys {

namespace Detail {

// Declared [[noreturn]] in the header, and the index operators rely on that: they have no return
// statement after calling it, so this must throw on every path.
void ThrowInvalidIndex(const char* message)
{
    throw IndexOutOfRangeException(message);
}

// Builds the text from the type name and the index: "Vector2Int" and 5 give "Invalid Vector2Int
// index addressed: 5!".
void ThrowInvalidIntIndex(const char* typeName, int index)
{
    throw IndexOutOfRangeException("Invalid " + std::string(typeName) + " index addressed: " + std::to_string(index) +
                                   "!");
}

std::int32_t CheckedDivide(std::int32_t a, std::int32_t b)
{
    // Both checks must come before the division, because C++ leaves integer division undefined in
    // these two cases.
    if (b == 0)
        throw DivideByZeroException();
    // The lowest value is -2147483648, and its negation 2147483648 is one more than an int32 can
    // hold.
    if (b == -1 && a == std::numeric_limits<std::int32_t>::min())
        throw OverflowException();
    // Truncates toward zero: -7 / 2 is -3.
    return a / b;
}

} // namespace Detail

namespace {

// The engine takes square roots in double precision of a float argument and rounds the root.
float SqrtOf(float value) noexcept
{
    // Callers sum the squares in float first, so a component above about 1.8e19 already arrives
    // here as infinity; the double root cannot recover it.
    return static_cast<float>(std::sqrt(static_cast<double>(value)));
}

} // namespace

// ---- Vector2 ----------------------------------------------------------------------------------

float Vector2::magnitude() const noexcept { return SqrtOf(x * x + y * y); }

Vector2 Vector2::normalized() const noexcept
{
    // Works on a copy, so both forms share the threshold and rounding of Normalize.
    Vector2 v(x, y);
    v.Normalize();
    return v;
}

void Vector2::Normalize() noexcept
{
    const float mag = magnitude();
    // (3, 4) has magnitude 5 and becomes (0.6, 0.8); a length of 0.000005 becomes zero instead of
    // amplified noise. A NaN magnitude fails the comparison and gives zero as well.
    if (mag > kEpsilon)
        *this = *this / mag;
    else
        *this = zero;
}

float Vector2::Distance(const Vector2& a, const Vector2& b) noexcept
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return SqrtOf(dx * dx + dy * dy);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) noexcept
{
    // One root of the product stands in for the product of two lengths. For (1, 0) and (1, 1) it
    // is the root of 2, the quotient below is about 0.7071 and the angle 45 degrees.
    const float denominator = SqrtOf(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt)
        return 0.0f;
    // Rounding can push the quotient of parallel vectors just past 1, where an arc cosine has no
    // real result.
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) noexcept
{
    const float unsignedAngle = Angle(from, to);
    // The 2D cross product is positive when `to` lies counter-clockwise of `from`: (1, 0) to (0,
    // -1) gives -1, hence -90 degrees.
    const float sign = Mathf::Sign(from.x * to.y - from.y * to.x);
    return unsignedAngle * sign;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) noexcept
{
    const float tx = target.x - current.x;
    const float ty = target.y - current.y;
    const float sqDist = tx * tx + ty * ty;
    // A zero distance must leave here, or the division below would be 0 / 0. The sign test is
    // needed because squaring hides it: a step of -5 would otherwise pass as 25 and jump to the
    // target instead of moving away from it.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    const float dist = SqrtOf(sqDist);
    // From (0, 0) toward (3, 4) with step 1 the distance is 5 and the result (0.6, 0.8).
    return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta};
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) noexcept
{
    const float sqrMag = vector.sqrMagnitude();
    // Comparing squares spares vectors within the limit the root. (6, 8) limited to 5 compares 100
    // with 25, then scales to (3, 4).
    if (sqrMag > maxLength * maxLength) {
        const float mag = SqrtOf(sqrMag);
        const float nx = vector.x / mag;
        const float ny = vector.y / mag;
        return {nx * maxLength, ny * maxLength};
    }
    return vector;
}

// ---- Vector3 ----------------------------------------------------------------------------------

float Vector3::magnitude() const noexcept { return SqrtOf(x * x + y * y + z * z); }

float Vector3::Magnitude(const Vector3& a) noexcept { return a.magnitude(); }

Vector3 Vector3::Normalize(const Vector3& value) noexcept
{
    // The member forms in the header forward to this function, the reverse of Vector2, where the
    // member does the work.
    const float mag = Magnitude(value);
    if (mag > kEpsilon)
        return value / mag;
    return zero;
}

float Vector3::Distance(const Vector3& a, const Vector3& b) noexcept
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return SqrtOf(dx * dx + dy * dy + dz * dz);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) noexcept
{
    const float denominator = SqrtOf(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt)
        return 0.0f;
    const float dot = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) noexcept
{
    const float unsignedAngle = Angle(from, to);
    const float cx = from.y * to.z - from.z * to.y;
    const float cy = from.z * to.x - from.x * to.z;
    const float cz = from.x * to.y - from.y * to.x;
    // Only the sign of this product is used, so axis need not have unit length. From right to up
    // the cross product is (0, 0, 1): +90 about forward, -90 about back.
    const float sign = Mathf::Sign(axis.x * cx + axis.y * cy + axis.z * cz);
    return unsignedAngle * sign;
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) noexcept
{
    const float tx = target.x - current.x;
    const float ty = target.y - current.y;
    const float tz = target.z - current.z;
    const float sqDist = tx * tx + ty * ty + tz * tz;
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    const float dist = SqrtOf(sqDist);
    return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta,
            current.z + tz / dist * maxDistanceDelta};
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) noexcept
{
    const float sqrMag = vector.sqrMagnitude();
    if (sqrMag > maxLength * maxLength) {
        const float mag = SqrtOf(sqrMag);
        const float nx = vector.x / mag;
        const float ny = vector.y / mag;
        const float nz = vector.z / mag;
        return {nx * maxLength, ny * maxLength, nz * maxLength};
    }
    return vector;
}

// ---- Vector4 ----------------------------------------------------------------------------------

float Vector4::Magnitude(const Vector4& a) noexcept { return SqrtOf(Dot(a, a)); }

Vector4 Vector4::Normalize(const Vector4& a) noexcept
{
    const float mag = Magnitude(a);
    if (mag > kEpsilon)
        return a / mag;
    return zero;
}

float Vector4::Distance(const Vector4& a, const Vector4& b) noexcept { return Magnitude(a - b); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) noexcept
{
    const float tx = target.x - current.x;
    const float ty = target.y - current.y;
    const float tz = target.z - current.z;
    const float tw = target.w - current.w;
    const float sqDist = tx * tx + ty * ty + tz * tz + tw * tw;
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta))
        return target;
    const float dist = SqrtOf(sqDist);
    return {current.x + tx / dist * maxDistanceDelta, current.y + ty / dist * maxDistanceDelta,
            current.z + tz / dist * maxDistanceDelta, current.w + tw / dist * maxDistanceDelta};
}

// ---- integer vectors --------------------------------------------------------------------------

float Vector2Int::Distance(const Vector2Int& a, const Vector2Int& b) noexcept
{
    // Subtracting before converting keeps small differences between large coordinates: 16777217
    // and 16777216 are 1 apart, but become the same float.
    const auto dx = static_cast<float>(Detail::WrapSub(a.x, b.x));
    const auto dy = static_cast<float>(Detail::WrapSub(a.y, b.y));
    return SqrtOf(dx * dx + dy * dy);
}

Vector2Int Vector2Int::FloorToInt(const Vector2& v) noexcept { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
Vector2Int Vector2Int::CeilToInt(const Vector2& v) noexcept { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
Vector2Int Vector2Int::RoundToInt(const Vector2& v) noexcept { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }

Vector3Int Vector3Int::FloorToInt(const Vector3& v) noexcept
{
    return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
}
Vector3Int Vector3Int::CeilToInt(const Vector3& v) noexcept
{
    return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
}
Vector3Int Vector3Int::RoundToInt(const Vector3& v) noexcept
{
    return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
}

} // namespace Sys
