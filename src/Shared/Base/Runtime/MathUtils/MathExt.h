#pragma once
// Vector, angle and rotation helpers over the engine's math types. Angles are in degrees unless a
// function says otherwise; degrees and radians convert with the fixed factors 0.017453292 and
// 57.29578.

#include "Shared/Base/Rt/Math/Quaternion.h"
#include "Shared/Base/Rt/Math/Vector.h"

namespace Platform::MathUtils {

class MathExt {
public:
    MathExt() = delete;

    static constexpr float Epsilon = 1e-6f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    // (axis * sin(angle / 2), cos(angle / 2)) with angle in radians; the axis is used as given.
    static Rt::Quaternion CreateFromAxisAngle(const Rt::Vector3& axis, float angle) noexcept;
    // The vector rotated by the quaternion (the rotation-matrix expansion).
    static Rt::Vector3 Transform(const Rt::Vector3& value, const Rt::Quaternion& rotation) noexcept;
    // Rotates v about the y axis through the origin by angle degrees (x towards z); y stays.
    static void RotateAroundZeroXZ(Rt::Vector3& v, float angle) noexcept;

    // Scales v to unit length and returns its former length; a squared length below the threshold
    // (Rt::Mathf::Epsilon in 3D, 1e-6 in 2D) returns 0 and leaves v alone.
    static float NormalizeL(Rt::Vector3& v) noexcept;
    static float NormalizeL(Rt::Vector2& v) noexcept;

    static constexpr bool ApproximatelyEquals(float a, float b, float epsilon = Epsilon) noexcept
    {
        return Rt::Mathf::Abs(a - b) < epsilon;
    }
    // Squared distance below epsilon squared.
    static constexpr bool ApproximatelyEquals(const Rt::Vector3& a, const Rt::Vector3& b, float epsilon = Epsilon) noexcept
    {
        return (a - b).sqrMagnitude() < epsilon * epsilon;
    }

    // The angle between two unit vectors: arc cosine of their dot product, clamped to -1..1.
    static float GetAngle(const Rt::Vector3& src, const Rt::Vector3& dst) noexcept;
    // GetAngle, negative when dst lies clockwise of src seen from above (src.x dst.z - src.z dst.x < 0).
    static float GetAngleTo(const Rt::Vector3& src, const Rt::Vector3& dst) noexcept;
    // The engine's angle between forward (0, 0, 1) and diff, negative when diff.x < 0.
    static float GetPlainAngle(const Rt::Vector3& diff) noexcept;
    // The signed angle in the XZ plane from `from` to `to` (atan2 of their cross and dot products).
    static float GetAngleXZClockwise(const Rt::Vector3& from, const Rt::Vector3& to) noexcept;
    // GetAngle after normalising dst (0 when dst is nearly zero). The pointer form writes the
    // normalised dst back.
    static float GetAngleN1(const Rt::Vector3& src, const Rt::Vector3& dst) noexcept;
    static float GetAngleN1(const Rt::Vector3& src, Rt::Vector3* dst) noexcept;
    // GetAngle after normalising both (0 when either is nearly zero).
    static float GetAngleN01(const Rt::Vector3& src, const Rt::Vector3& dst) noexcept;

    // Brought into [0, 360) by whole turns. Angles too large for a turn to change them (and the
    // infinities, which give NaN) are reduced by the exact remainder instead of looping forever.
    static float ClampAngle(float angle) noexcept;
    // Limits angle to the arc from angleMinOrg to angleMax (an arc that crosses 0 when
    // angleMinOrg > angleMax): returns angleMinOrg or angleMax when outside, else angle itself.
    static float ClampAngle(float angle, float angleMinOrg, float angleMax) noexcept;

    static Rt::Vector3 Abs(const Rt::Vector3& v) noexcept
    {
        return {Rt::Mathf::Abs(v.x), Rt::Mathf::Abs(v.y), Rt::Mathf::Abs(v.z)};
    }
    static Rt::Vector2 Abs(const Rt::Vector2& v) noexcept { return {Rt::Mathf::Abs(v.x), Rt::Mathf::Abs(v.y)}; }

    // The rotation looking along the current forward moved towards direction by delta (0..1).
    static Rt::Quaternion LerpDirection(const Rt::Quaternion& currentRotation, const Rt::Vector3& direction,
                                        float delta) noexcept;
};

} // namespace Platform::MathUtils
