/*
 * Computes angles, rotations and unit vectors as stateless functions that work on their arguments
 * alone. The unsigned angle comes from GetAngle, which expects unit vectors. GetAngleTo adds a
 * sign to it, and the N1 and N01 forms first pass one or both vectors through NormalizeL, whose 0
 * result means too short to have a direction. The signed functions do not share one sign
 * convention, so they cannot be swapped for each other.
 */
#include "Shared/Base/Runtime/MathUtils/MathExt.h"

#include <cmath>

#include "Shared/Base/Sys/Core/Assert.h"

namespace Platform::MathUtils {

using Sys::Mathf::Acos;
using Sys::Mathf::Clamp;

namespace {

// Rounding can push the dot product of two unit vectors slightly past 1, where the arc cosine is
// NaN; the clamp turns that into 0 or 180 degrees.
float ArcCosDegrees(float dot) noexcept
{
    return Acos(Clamp(dot, -1.0f, 1.0f)) * MathExt::Rad2Deg;
}

} // namespace

Sys::Quaternion MathExt::CreateFromAxisAngle(const Sys::Vector3& axis, float angle) noexcept
{
    // Radians here, unlike the degrees of RotateAroundZeroXZ. An axis that is not of unit length
    // gives a quaternion that is not either, and Transform would then distort lengths.
    const float half = angle * 0.5f;
    const float s = Sys::Mathf::Sin(half);
    const float c = Sys::Mathf::Cos(half);
    return {axis.x * s, axis.y * s, axis.z * s, c};
}

Sys::Vector3 MathExt::Transform(const Sys::Vector3& value, const Sys::Quaternion& rotation) noexcept
{
    const float x2 = rotation.x + rotation.x;
    const float y2 = rotation.y + rotation.y;
    const float z2 = rotation.z + rotation.z;
    const float wx2 = rotation.w * x2;
    const float wy2 = rotation.w * y2;
    const float wz2 = rotation.w * z2;
    const float xx2 = rotation.x * x2;
    const float xy2 = rotation.x * y2;
    const float xz2 = rotation.x * z2;
    const float yy2 = rotation.y * y2;
    const float yz2 = rotation.y * z2;
    const float zz2 = rotation.z * z2;
    return {value.x * (1.0f - yy2 - zz2) + value.y * (xy2 - wz2) + value.z * (xz2 + wy2),
            value.x * (xy2 + wz2) + value.y * (1.0f - xx2 - zz2) + value.z * (yz2 - wx2),
            value.x * (xz2 - wy2) + value.y * (yz2 + wx2) + value.z * (1.0f - xx2 - yy2)};
}

void MathExt::RotateAroundZeroXZ(Sys::Vector3& v, float angle) noexcept
{
    const float a = angle * Deg2Rad;
    const float c = Sys::Mathf::Cos(a);
    const float s = Sys::Mathf::Sin(a);
    // Both old coordinates are saved because v.x is overwritten before v.z is computed. With 90
    // degrees, (1, 0, 0) becomes about (0, 0, 1).
    const float x = v.x;
    const float z = v.z;
    v.x = x * c - z * s;
    v.z = x * s + z * c;
}

float MathExt::NormalizeL(Sys::Vector3& v) noexcept
{
    const float sqrLength = v.sqrMagnitude();
    // Testing the squared length spares the square root and keeps a zero vector from being divided
    // by 0.
    if (sqrLength < Sys::Mathf::Epsilon)
        return 0.0f;
    const float length = Sys::Mathf::Sqrt(sqrLength);
    v /= length;
    return length;
}

float MathExt::NormalizeL(Sys::Vector2& v) noexcept
{
    const float sqrLength = v.sqrMagnitude();
    if (sqrLength < 1e-6f)
        return 0.0f;
    const float length = Sys::Mathf::Sqrt(sqrLength);
    v /= length;
    return length;
}

float MathExt::GetAngle(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept
{
    return ArcCosDegrees(Sys::Vector3::Dot(src, dst));
}

float MathExt::GetAngleTo(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept
{
    const float angle = GetAngle(src, dst);
    // From (0, 0, 1) to (1, 0, 0) the cross term is 0 * 0 - 1 * 1 = -1, giving -90; GetPlainAngle
    // gives +90 for that same direction.
    return src.x * dst.z - src.z * dst.x < 0.0f ? -angle : angle;
}

float MathExt::GetPlainAngle(const Sys::Vector3& diff) noexcept
{
    const float angle = Sys::Vector3::Angle(Sys::Vector3::forward, diff);
    return diff.x < 0.0f ? -angle : angle;
}

float MathExt::GetAngleXZClockwise(const Sys::Vector3& from, const Sys::Vector3& to) noexcept
{
    return Sys::Mathf::Atan2(from.x * to.z - to.x * from.z, from.x * to.x + from.z * to.z) * Rad2Deg;
}

float MathExt::GetAngleN1(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept
{
    Sys::Vector3 unit = dst;
    return GetAngleN1(src, &unit);
}

float MathExt::GetAngleN1(const Sys::Vector3& src, Sys::Vector3* dst) noexcept
{
    SYS_ASSERT(dst != nullptr, "GetAngleN1 without a vector to normalise");
    // The exact comparison is enough, since NormalizeL returns a literal 0 for a short vector. src
    // is not normalised and must already be of unit length.
    if (NormalizeL(*dst) == 0.0f)
        return 0.0f;
    return GetAngle(src, *dst);
}

float MathExt::GetAngleN01(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept
{
    Sys::Vector3 a = src;
    Sys::Vector3 b = dst;
    if (NormalizeL(a) == 0.0f || NormalizeL(b) == 0.0f)
        return 0.0f;
    return GetAngle(a, b);
}

float MathExt::ClampAngle(float angle) noexcept
{
    // The exact remainder is what adding or subtracting 360 step by step gives: below 2^27 every
    // float is a multiple of 8, so each whole turn is exact. Beyond that the step-by-step loop
    // stops making progress (and never ends for the infinities, which give NaN here).
    if (angle != angle)
        return angle;
    if (angle >= 0.0f) // -0 included, and kept
        return angle < 360.0f ? angle : std::fmod(angle, 360.0f);
    // The remainder keeps the sign of the angle: -390 gives -30 and then 330, while -720 gives -0,
    // which the next test turns into plain 0.
    const float r = std::fmod(angle, 360.0f); // exact, in (-360, 0]
    if (r == 0.0f)
        return 0.0f;
    const float turned = r + 360.0f; // rounds up to 360 for tiny negative angles
    return turned >= 360.0f ? turned - 360.0f : turned;
}

float MathExt::ClampAngle(float angle, float angleMinOrg, float angleMax) noexcept
{
    // An arc across 0 gets its start moved down a turn: 350 to 20 becomes -10 to 20, a width of
    // 30. Angle 355 is then 365 past the start, reduced to 5, and is returned unchanged; 100 is
    // 110 past it and gives 20; 300 folds from 310 to -50 and gives 350.
    const float min = angleMinOrg > angleMax ? angleMinOrg - 360.0f : angleMinOrg;
    float d = angle - min;
    if (d >= 360.0f)
        d = std::fmod(d, 360.0f);
    if (Sys::Mathf::Abs(d) > 180.0f)
        d = d > 0.0f ? d - 360.0f : d + 360.0f;
    if (d <= 0.0f)
        return angleMinOrg;
    if (d < angleMax - min)
        return angle;
    return angleMax;
}

Sys::Quaternion MathExt::LerpDirection(const Sys::Quaternion& currentRotation, const Sys::Vector3& direction,
                                      float delta) noexcept
{
    // Only the forward direction of the current rotation enters the result, so its roll is not
    // carried over.
    const Sys::Vector3 forward = currentRotation * Sys::Vector3::forward;
    return Sys::Quaternion::LookRotation(Sys::Vector3::Lerp(forward, direction, delta));
}

} // namespace Platform::MathUtils
