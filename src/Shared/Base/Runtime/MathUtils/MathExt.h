#pragma once
// Vector, angle and rotation helpers over the engine's math types. Angles are in degrees unless a
// function says otherwise; degrees and radians convert with the fixed factors 0.017453292 and
// 57.29578.

#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Platform::MathUtils {

class MathExt {
public:
    MathExt() = delete;

    static constexpr float Epsilon = 1e-6f;
    static constexpr float Deg2Rad = 0.017453292f;
    static constexpr float Rad2Deg = 57.29578f;

    // (axis * sin(angle / 2), cos(angle / 2)) with angle in radians; the axis is used as given.
    static Sys::Quaternion CreateFromAxisAngle(const Sys::Vector3& axis, float angle) noexcept;
    // The vector rotated by the quaternion (the rotation-matrix expansion).
    static Sys::Vector3 Transform(const Sys::Vector3& value, const Sys::Quaternion& rotation) noexcept;
    // Rotates v about the y axis through the origin by angle degrees (x towards z); y stays.
    static void RotateAroundZeroXZ(Sys::Vector3& v, float angle) noexcept;

    // Scales v to unit length and returns its former length; a squared length below the threshold
    // (Sys::Mathf::Epsilon in 3D, 1e-6 in 2D) returns 0 and leaves v alone.
    static float NormalizeL(Sys::Vector3& v) noexcept;
    static float NormalizeL(Sys::Vector2& v) noexcept;

    static constexpr bool ApproximatelyEquals(float a, float b, float epsilon = Epsilon) noexcept
    {
        return Sys::Mathf::Abs(a - b) < epsilon;
    }
    // Squared distance below epsilon squared.
    static constexpr bool ApproximatelyEquals(const Sys::Vector3& a, const Sys::Vector3& b, float epsilon = Epsilon) noexcept
    {
        return (a - b).sqrMagnitude() < epsilon * epsilon;
    }

    // The angle between two unit vectors: arc cosine of their dot product, clamped to -1..1.
    static float GetAngle(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept;
    // GetAngle, negative when dst lies clockwise of src seen from above (src.x dst.z - src.z dst.x < 0).
    static float GetAngleTo(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept;
    // The engine's angle between forward (0, 0, 1) and diff, negative when diff.x < 0.
    static float GetPlainAngle(const Sys::Vector3& diff) noexcept;
    // The signed angle in the XZ plane from `from` to `to` (atan2 of their cross and dot products).
    static float GetAngleXZClockwise(const Sys::Vector3& from, const Sys::Vector3& to) noexcept;
    // GetAngle after normalising dst (0 when dst is nearly zero). The pointer form writes the
    // normalised dst back.
    static float GetAngleN1(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept;
    static float GetAngleN1(const Sys::Vector3& src, Sys::Vector3* dst) noexcept;
    // GetAngle after normalising both (0 when either is nearly zero).
    static float GetAngleN01(const Sys::Vector3& src, const Sys::Vector3& dst) noexcept;

    // Brought into [0, 360) by whole turns. Angles too large for a turn to change them (and the
    // infinities, which give NaN) are reduced by the exact remainder instead of looping forever.
    static float ClampAngle(float angle) noexcept;
    // Limits angle to the arc from angleMinOrg to angleMax (an arc that crosses 0 when
    // angleMinOrg > angleMax): returns angleMinOrg or angleMax when outside, else angle itself.
    static float ClampAngle(float angle, float angleMinOrg, float angleMax) noexcept;

    static Sys::Vector3 Abs(const Sys::Vector3& v) noexcept
    {
        return {Sys::Mathf::Abs(v.x), Sys::Mathf::Abs(v.y), Sys::Mathf::Abs(v.z)};
    }
    static Sys::Vector2 Abs(const Sys::Vector2& v) noexcept { return {Sys::Mathf::Abs(v.x), Sys::Mathf::Abs(v.y)}; }

    // The rotation looking along the current forward moved towards direction by delta (0..1).
    static Sys::Quaternion LerpDirection(const Sys::Quaternion& currentRotation, const Sys::Vector3& direction,
                                        float delta) noexcept;
};

} // namespace Platform::MathUtils
