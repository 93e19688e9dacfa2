/*
 * Builds, converts and blends rotations; the public Quaternion methods at the end are mostly thin
 * wrappers over the file-local helpers above them. Look directions and vector pairs first become a
 * Matrix3 and then pass through MatrixToQuaternion, while eulerAngles goes the other way through
 * QuaternionToMatrix and MatrixToEuler. Both interpolations end in NativeSlerp or NativeLerp, and
 * RotateTowards reuses the slerp with a computed fraction. The matrix conversions and blends
 * expect unit quaternions, and FromToRotationMatrix expects unit vectors, so its callers divide by
 * the length first.
 */
#include "Shared/Base/Sys/Math/Quaternion.h"

#include <cmath>
#include <initializer_list>

namespace Sys {

namespace {

// The native layer's single-precision helpers (float square root, no double detour).
constexpr float kNativeVectorEpsilon = 0.00001f;

float NativeMagnitude(const Vector3& v) noexcept { return std::sqrt(Vector3::Dot(v, v)); }

// There is no zero test here: a zero quaternion divides 0 by 0 and gives NaN, whereas
// Quaternion::Normalize returns identity.
Quaternion NativeNormalize(const Quaternion& q) noexcept
{
    const float mag = std::sqrt(Quaternion::Dot(q, q));
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

// A 3x3 rotation matrix, column-major like the engine's: Get(row, column).
struct Matrix3 {
    // Starts as the identity, which FromToRotationMatrix relies on when it returns an empty
    // initialiser.
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    // Row 1, column 2 is m[1 + 2 * 3] = m[7].
    float Get(int row, int column) const noexcept { return m[row + column * 3]; }
    float& At(int row, int column) noexcept { return m[row + column * 3]; }

    // The three basis vectors become the columns.
    void SetOrthoNormalBasis(const Vector3& inX, const Vector3& inY, const Vector3& inZ) noexcept
    {
        At(0, 0) = inX.x;
        At(1, 0) = inX.y;
        At(2, 0) = inX.z;
        At(0, 1) = inY.x;
        At(1, 1) = inY.y;
        At(2, 1) = inY.z;
        At(0, 2) = inZ.x;
        At(1, 2) = inZ.y;
        At(2, 2) = inZ.z;
    }
};

// Expects a unit quaternion and uses the same terms as the quaternion-times-point operator. A
// quarter turn about z (0, 0, 0.7071, 0.7071) has zz and wz near 1, so the first column becomes
// (0, 1, 0): the x axis turns into y.
Matrix3 QuaternionToMatrix(const Quaternion& q) noexcept
{
    const float x = q.x * 2.0f;
    const float y = q.y * 2.0f;
    const float z = q.z * 2.0f;
    const float xx = q.x * x;
    const float yy = q.y * y;
    const float zz = q.z * z;
    const float xy = q.x * y;
    const float xz = q.x * z;
    const float yz = q.y * z;
    const float wx = q.w * x;
    const float wy = q.w * y;
    const float wz = q.w * z;

    Matrix3 m;
    m.m[0] = 1.0f - (yy + zz);
    m.m[1] = xy + wz;
    m.m[2] = xz - wy;
    m.m[3] = xy - wz;
    m.m[4] = 1.0f - (xx + zz);
    m.m[5] = yz + wx;
    m.m[6] = xz + wy;
    m.m[7] = yz - wx;
    m.m[8] = 1.0f - (xx + yy);
    return m;
}

Quaternion MatrixToQuaternion(const Matrix3& k) noexcept
{
    Quaternion q;
    const float trace = k.Get(0, 0) + k.Get(1, 1) + k.Get(2, 2);
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means |w| is above 0.5 and
    // the division by root is well conditioned. Otherwise one of x, y and z is at least 0.5 in
    // size and takes that role.
    if (trace > 0.0f) {
        float root = std::sqrt(trace + 1.0f); // 2w
        q.w = 0.5f * root;
        root = 0.5f / root; // 1 / (4w)
        q.x = (k.Get(2, 1) - k.Get(1, 2)) * root;
        q.y = (k.Get(0, 2) - k.Get(2, 0)) * root;
        q.z = (k.Get(1, 0) - k.Get(0, 1)) * root;
    } else {
        // The largest diagonal entry picks the component computed from the root.
        constexpr int next[3] = {1, 2, 0};
        int i = 0;
        if (k.Get(1, 1) > k.Get(0, 0))
            i = 1;
        if (k.Get(2, 2) > k.Get(i, i))
            i = 2;
        // j and l follow i cyclically, which keeps the signs in the w formula right. A half turn
        // about y has diagonal (-1, 1, -1): i = 1, j = 2, l = 0, root = 2, so y = 1 and w = 0.
        const int j = next[i];
        const int l = next[j];
        float root = std::sqrt(k.Get(i, i) - k.Get(j, j) - k.Get(l, l) + 1.0f);
        float* components[3] = {&q.x, &q.y, &q.z};
        *components[i] = 0.5f * root;
        root = 0.5f / root;
        q.w = (k.Get(l, j) - k.Get(j, l)) * root;
        *components[j] = (k.Get(j, i) + k.Get(i, j)) * root;
        *components[l] = (k.Get(l, i) + k.Get(i, l)) * root;
    }
    // Removes the length error left by rounding in the matrix and the square root.
    return NativeNormalize(q);
}

// Euler angles in radians, order Y X Z (the inverse of the z-x-y application order).
Vector3 MatrixToEuler(const Matrix3& m) noexcept
{
    constexpr float kHalfPi = 3.14159274101257324f * 0.5f;
    // The 0.999 limits absorb rounding near the poles, where y and z are not unique: z is then 0.
    if (m.Get(1, 2) < 0.999f) {
        if (m.Get(1, 2) > -0.999f)
            return {std::asin(-m.Get(1, 2)), std::atan2(m.Get(0, 2), m.Get(2, 2)), std::atan2(m.Get(1, 0), m.Get(1, 1))};
        // Here x is near +90 degrees and y and z turn about the same axis, so just their
        // difference can be recovered; it is given to y. The last return does the same with their
        // sum at -90. The 0.999 limit means that x beyond about 87.4 degrees is reported as 90.
        return {kHalfPi, std::atan2(m.Get(0, 1), m.Get(0, 0)), 0.0f};
    }
    return {-kHalfPi, std::atan2(-m.Get(0, 1), m.Get(0, 0)), 0.0f};
}

// The shortest rotation between two unit vectors, built without trigonometry from their cross and
// dot products.
Matrix3 FromToRotationMatrix(const Vector3& from, const Vector3& to) noexcept
{
    constexpr double kEpsilon = 0.000001;
    float mtx[3][3];
    const Vector3 v = Vector3::Cross(from, to);
    const float e = Vector3::Dot(from, to);
    // Nearly parallel vectors have a cross product near zero, and the general formula below would
    // divide by its squared length.
    if (e > 1.0 - kEpsilon) {
        return {};
    }
    if (e < -1.0 + kEpsilon) {
        // Opposite vectors: rotate half a turn about any axis perpendicular to from.
        float left[3] = {0.0f, from.z, -from.y};
        // The first candidate vanishes when from lies along x; the replacement is also
        // perpendicular to from and is then close to unit length.
        if (left[0] * left[0] + left[1] * left[1] + left[2] * left[2] < kEpsilon) {
            left[0] = -from.z;
            left[1] = 0.0f;
            left[2] = from.x;
        }
        const float invLen = 1.0f / std::sqrt(left[0] * left[0] + left[1] * left[1] + left[2] * left[2]);
        left[0] *= invLen;
        left[1] *= invLen;
        left[2] *= invLen;
        // up completes a perpendicular unit triple with from and left, and it is the axis of the
        // half turn.
        const float up[3] = {left[1] * from.z - left[2] * from.y, left[2] * from.x - left[0] * from.z,
                             left[0] * from.y - left[1] * from.x};

        const float fxx = -from.x * from.x;
        const float fyy = -from.y * from.y;
        const float fzz = -from.z * from.z;
        const float fxy = -from.x * from.y;
        const float fxz = -from.x * from.z;
        const float fyz = -from.y * from.z;

        const float uxx = up[0] * up[0];
        const float uyy = up[1] * up[1];
        const float uzz = up[2] * up[2];
        const float uxy = up[0] * up[1];
        const float uxz = up[0] * up[2];
        const float uyz = up[1] * up[2];

        const float lxx = -left[0] * left[0];
        const float lyy = -left[1] * left[1];
        const float lzz = -left[2] * left[2];
        const float lxy = -left[0] * left[1];
        const float lxz = -left[0] * left[2];
        const float lyz = -left[1] * left[2];

        // The sum keeps up and negates from and left, which is a half turn about up. For from =
        // (0, 0, 1), left is (0, 1, 0) and up is (1, 0, 0), giving the diagonal (1, -1, -1).
        mtx[0][0] = fxx + uxx + lxx;
        mtx[0][1] = fxy + uxy + lxy;
        mtx[0][2] = fxz + uxz + lxz;
        mtx[1][0] = mtx[0][1];
        mtx[1][1] = fyy + uyy + lyy;
        mtx[1][2] = fyz + uyz + lyz;
        mtx[2][0] = mtx[0][2];
        mtx[2][1] = mtx[1][2];
        mtx[2][2] = fzz + uzz + lzz;
    } else {
        // For unit vectors this equals 1 / (1 + e), since the squared cross product is 1 - e².
        // Turning (0, 0, 1) into (1, 0, 0) has v = (0, 1, 0), e = 0 and h = 1, so the third column
        // comes out as (1, 0, 0).
        const float h = (1.0f - e) / Vector3::Dot(v, v);
        const float hvx = h * v.x;
        const float hvz = h * v.z;
        const float hvxy = hvx * v.y;
        const float hvxz = hvx * v.z;
        const float hvyz = hvz * v.y;
        mtx[0][0] = e + hvx * v.x;
        mtx[0][1] = hvxy - v.z;
        mtx[0][2] = hvxz + v.y;
        mtx[1][0] = hvxy + v.z;
        mtx[1][1] = e + h * v.y * v.y;
        mtx[1][2] = hvyz - v.x;
        mtx[2][0] = hvxz - v.y;
        mtx[2][1] = hvyz + v.x;
        mtx[2][2] = e + hvz * v.z;
    }
    Matrix3 m;
    // mtx is indexed by row first while Matrix3 stores columns, so a plain memory copy would give
    // the transpose, which is the opposite rotation.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.At(r, c) = mtx[r][c];
    return m;
}

Quaternion FromToSafe(const Vector3& from, const Vector3& to) noexcept
{
    const float fromMag = NativeMagnitude(from);
    const float toMag = NativeMagnitude(to);
    // Tested before the divisions below; a vector too short to have a usable direction gives no
    // rotation.
    if (fromMag < kNativeVectorEpsilon || toMag < kNativeVectorEpsilon)
        return Quaternion::identity;
    return MatrixToQuaternion(FromToRotationMatrix(from / fromMag, to / toMag));
}

// The basis whose z is the view direction and whose y is as near to up as possible; false when
// the view direction is zero or parallel to up.
bool LookRotationToMatrix(const Vector3& viewVec, const Vector3& upVec, Matrix3& m) noexcept
{
    Vector3 z = viewVec;
    float mag = NativeMagnitude(z);
    if (mag < kNativeVectorEpsilon)
        return false;
    z /= mag;

    // The order of the operands sets the handedness: up (0, 1, 0) crossed with (0, 0, 1) gives x =
    // (1, 0, 0). upVec is not normalised first, so a zero or very short up also fails the length
    // test below.
    Vector3 x = Vector3::Cross(upVec, z);
    mag = NativeMagnitude(x);
    if (mag < kNativeVectorEpsilon)
        return false;
    x /= mag;

    const Vector3 y = Vector3::Cross(z, x);
    // z and x are perpendicular unit vectors, so y should have length 1 already; a larger error
    // rejects the basis. m is written after the last test, so it is untouched when this returns
    // false.
    if (std::fabs(Vector3::Dot(y, y) - 1.0f) > 0.000001f)
        return false;
    m.SetOrthoNormalBasis(x, y, z);
    return true;
}

Quaternion NativeLerp(const Quaternion& q1, const Quaternion& q2, float t) noexcept
{
    // Quaternions cover each rotation twice; lerping towards -q2 when the dot is negative takes
    // the shorter way.
    Quaternion r;
    if (Quaternion::Dot(q1, q2) < 0.0f)
        r.Set(q1.x + t * (-q2.x - q1.x), q1.y + t * (-q2.y - q1.y), q1.z + t * (-q2.z - q1.z),
              q1.w + t * (-q2.w - q1.w));
    else
        r.Set(q1.x + t * (q2.x - q1.x), q1.y + t * (q2.y - q1.y), q1.z + t * (q2.z - q1.z), q1.w + t * (q2.w - q1.w));
    // For unit inputs and t in 0..1 the sign choice above keeps the blend's length at about 0.707
    // or more, so this division is well conditioned.
    return NativeNormalize(r);
}

// Weights both ends by sines so that the rotation advances evenly with t. At t = 1 the result can
// be -q2, the same rotation, which == nevertheless reports as different.
Quaternion NativeSlerp(const Quaternion& q1, const Quaternion& q2, float t) noexcept
{
    float dot = Quaternion::Dot(q1, q2);
    Quaternion q = q2;
    if (dot < 0.0f) {
        dot = -dot;
        q.Set(-q2.x, -q2.y, -q2.z, -q2.w);
    }
    // Near a dot of 1 the sine of the angle approaches 0 and the division would lose precision, so
    // close rotations use the lerp. The limit is about 18.2 degrees between the quaternions, which
    // is about 36.4 degrees of rotation because the dot is the cosine of half the angle.
    if (dot < 0.95f) {
        const float angle = std::acos(dot);
        const float sinADiv = 1.0f / std::sin(angle);
        const float sinAT = std::sin(angle * t);
        const float sinAOmt = std::sin(angle * (1.0f - t));
        // Unit inputs give a unit result without normalising: with dot 0 and t = 0.5 both weights
        // are 0.7071.
        return {(q1.x * sinAOmt + q.x * sinAT) * sinADiv, (q1.y * sinAOmt + q.y * sinAT) * sinADiv,
                (q1.z * sinAOmt + q.z * sinAT) * sinADiv, (q1.w * sinAOmt + q.w * sinAT) * sinADiv};
    }
    return NativeLerp(q1, q, t);
}

// One added or subtracted turn is enough because MatrixToEuler yields angles within -180..180. The
// small tolerance keeps rounding noise near 0: -90 becomes 270, but -0.001 stays as it is.
Vector3 MakePositive(Vector3 euler) noexcept
{
    constexpr float negativeFlip = -0.0001f * Mathf::Rad2Deg;
    constexpr float positiveFlip = 360.0f + negativeFlip;
    for (float* v : {&euler.x, &euler.y, &euler.z}) {
        if (*v < negativeFlip)
            *v += 360.0f;
        else if (*v > positiveFlip)
            *v -= 360.0f;
    }
    return euler;
}

} // namespace

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) noexcept
{
    // The absolute value makes q and -q zero degrees apart, and the cap stops rounding above 1
    // from making Acos return NaN.
    const float dot = Mathf::Min(Mathf::Abs(Dot(a, b)), 1.0f);
    // The dot is the cosine of half the angle, hence the doubling: 0.7071 gives 90 degrees. Angles
    // below about 0.16 degrees are reported as 0.
    return dot > 1.0f - kEpsilon ? 0.0f : Mathf::Acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Euler(float x, float y, float z) noexcept
{
    const Vector3 rad = Vector3(x, y, z) * Mathf::Deg2Rad;
    const float cX = std::cos(rad.x / 2.0f);
    const float sX = std::sin(rad.x / 2.0f);
    const float cY = std::cos(rad.y / 2.0f);
    const float sY = std::sin(rad.y / 2.0f);
    const float cZ = std::cos(rad.z / 2.0f);
    const float sZ = std::sin(rad.z / 2.0f);
    const Quaternion qX(sX, 0.0f, 0.0f, cX);
    const Quaternion qY(0.0f, sY, 0.0f, cY);
    const Quaternion qZ(0.0f, 0.0f, sZ, cZ);
    // The rightmost factor acts on a point first, so this order applies z, then x, then y.
    return (qY * qX) * qZ;
}

Vector3 Quaternion::eulerAngles() const noexcept
{
    // The angles describe the same rotation but need not be those given to Euler, since x comes
    // from an arcsine: Euler(100, 0, 0) reads back as about (80, 180, 180).
    return MakePositive(MatrixToEuler(QuaternionToMatrix(*this)) * Mathf::Rad2Deg);
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) noexcept
{
    const float mag = NativeMagnitude(axis);
    if (mag <= 0.000001f)
        return identity;
    const float halfAngle = angle * Mathf::Deg2Rad * 0.5f;
    // Dividing by the length here normalises the axis in the same step: 180 degrees about (0, 2,
    // 0) gives s = 0.5 and y = 1.
    const float s = std::sin(halfAngle) / mag;
    return {s * axis.x, s * axis.y, s * axis.z, std::cos(halfAngle)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) noexcept
{
    Matrix3 m;
    if (LookRotationToMatrix(forward, upwards, m))
        return MatrixToQuaternion(m);
    const float mag = NativeMagnitude(forward);
    // Reached when no basis could be built, so upwards plays no part in the result. Forward (0, 1,
    // 0) with the default up becomes a quarter turn about the negative x axis.
    if (mag > kNativeVectorEpsilon)
        return MatrixToQuaternion(FromToRotationMatrix(Vector3::forward, forward / mag));
    return identity;
}

Quaternion Quaternion::FromToRotation(const Vector3& fromDirection, const Vector3& toDirection) noexcept
{
    return FromToSafe(fromDirection, toDirection);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) noexcept
{
    const float angle = Angle(from, to);
    // Also keeps the division below from dividing by zero; to is returned as given, with its own
    // sign.
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3. Just the upper end is capped, so a
    // negative limit gives a negative t and turns away from to.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(const Quaternion& q) noexcept
{
    const float mag = Mathf::Sqrt(Dot(q, q));
    // Mathf::Epsilon is the smallest positive float, so this holds just for a magnitude of 0,
    // including components so small that their squares underflow.
    if (mag < Mathf::Epsilon)
        return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) noexcept
{
    return NativeSlerp(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept
{
    // A t outside 0..1 extrapolates past the ends along the same arc.
    return NativeSlerp(a, b, t);
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) noexcept
{
    // Follows the same path as Slerp, but the turning speed varies with t because the blend is
    // straight and then normalised.
    return NativeLerp(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) noexcept
{
    return NativeLerp(a, b, t);
}

} // namespace Sys
