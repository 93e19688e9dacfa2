#pragma once
// The engine's rotation quaternion: plain floats x, y, z, w in that order (the replicated layout).
// Conventions are the engine's: left-handed axes with forward (0, 0, 1) and up (0, 1, 0), Euler
// angles in degrees applied about z first, then x, then y, and `==` true when the two rotations'
// dot product exceeds 1 - kEpsilon (so q and -q count as different), `Equals` exact.
//
// The engine computes Dot, Angle, Normalize and the products in its scripting layer (single
// precision per operation, transcendental functions in double) and the conversions from Euler
// angles, axis-angle and look directions, as well as Slerp and Lerp, in its native layer in single
// precision; both are reproduced formula for formula.

#include "Shared/Base/Sys/Math/Vector.h"

namespace Sys {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() noexcept = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

    constexpr void Set(float newX, float newY, float newZ, float newW) noexcept
    {
        x = newX;
        y = newY;
        z = newZ;
        w = newW;
    }

    float& operator[](int index)
    {
        switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: Detail::ThrowInvalidIndex("Invalid Quaternion index!");
        }
    }
    float operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

    static const Quaternion identity;

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) noexcept
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations; 0 when they are equal by `==`.
    static float Angle(const Quaternion& a, const Quaternion& b) noexcept;

    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float x, float y, float z) noexcept;
    static Quaternion Euler(const Vector3& euler) noexcept { return Euler(euler.x, euler.y, euler.z); }
    // The Euler angles (degrees, each brought into about -0.0057 .. 360) that Euler turns back into
    // this rotation.
    Vector3 eulerAngles() const noexcept;
    // Same as eulerAngles (degrees).
    Vector3 ToEuler() const noexcept { return eulerAngles(); }

    // Rotation by angle degrees about axis (normalised here); identity for a (nearly) zero axis.
    static Quaternion AngleAxis(float angle, const Vector3& axis) noexcept;
    // The rotation that turns forward (0, 0, 1) into `forward` and keeps `upwards` as near to up as
    // possible. A (nearly) zero forward gives identity; a forward parallel to upwards gives the
    // shortest rotation from (0, 0, 1) to forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up) noexcept;
    // The shortest rotation that turns fromDirection into toDirection.
    static Quaternion FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) noexcept;
    // Towards `to` by at most maxDegreesDelta degrees.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) noexcept;

    // The conjugate: the inverse of a unit quaternion (as the engine assumes).
    static constexpr Quaternion Inverse(const Quaternion& rotation) noexcept
    {
        return {-rotation.x, -rotation.y, -rotation.z, rotation.w};
    }
    // Unit length; identity when the magnitude is below Mathf::Epsilon.
    static Quaternion Normalize(const Quaternion& q) noexcept;
    void Normalize() noexcept { *this = Normalize(*this); }
    Quaternion normalized() const noexcept { return Normalize(*this); }

    // t clamped to 0..1. Spherical interpolation, falling back to the normalised Lerp when the two
    // rotations are within about 18 degrees; both take the shorter way (-b when the dot is
    // negative).
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) noexcept;
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept;

    constexpr bool Equals(const Quaternion& other) const noexcept
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }

    friend constexpr Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) noexcept
    {
        return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
                lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
                lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
                lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
    }
    friend constexpr Quaternion& operator*=(Quaternion& lhs, const Quaternion& rhs) noexcept { return lhs = lhs * rhs; }
    // The point rotated by the rotation.
    friend constexpr Vector3 operator*(const Quaternion& rotation, const Vector3& point) noexcept
    {
        const float x2 = rotation.x * 2.0f;
        const float y2 = rotation.y * 2.0f;
        const float z2 = rotation.z * 2.0f;
        const float xx = rotation.x * x2;
        const float yy = rotation.y * y2;
        const float zz = rotation.z * z2;
        const float xy = rotation.x * y2;
        const float xz = rotation.x * z2;
        const float yz = rotation.y * z2;
        const float wx = rotation.w * x2;
        const float wy = rotation.w * y2;
        const float wz = rotation.w * z2;
        return {(1.0f - (yy + zz)) * point.x + (xy - wz) * point.y + (xz + wy) * point.z,
                (xy + wz) * point.x + (1.0f - (xx + zz)) * point.y + (yz - wx) * point.z,
                (xz - wy) * point.x + (yz + wx) * point.y + (1.0f - (xx + yy)) * point.z};
    }
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) noexcept
    {
        return Dot(a, b) > 1.0f - kEpsilon;
    }
};

static_assert(sizeof(Quaternion) == 16);

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

} // namespace Sys
