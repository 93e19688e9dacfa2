/*
 * Defines the two-, three- and four-component float vectors together with their arithmetic,
 * interpolation, projection and named constants. Simple component formulas are constexpr and live
 * here, while members that need a root, an arc cosine or a throw are only declared and call into
 * the source file. The types refer to each other, so the order matters: forward declarations, then
 * the three structs, then the conversions and constants that need complete types. Most operations
 * return a new value; Set, Scale with one argument, Normalize without arguments, the compound
 * assignments and writes through the index operator change the vector in place.
 */
#pragma once
// The engine's float vectors. Fields are plain floats in the order x, y, z, w with no padding:
// replicated fields and saves copy them component by component in that order. Every operation uses
// the engine's formula, rounded per single-precision operation, because logic results that views,
// replicas and predictions compare must come out bit for bit alike.
//
// Equality follows the engine: `==` is approximate (squared distance below kEpsilon squared, about
// 1e-10), `Equals` compares the components exactly. Vectors convert into each other implicitly as
// in the engine (missing components are 0, extra ones dropped), so mixing two kinds in one
// operator is ambiguous and must be spelled out.

#include "Shared/Base/Sys/Math/Mathf.h"

namespace Sys {

// Vector2's converting constructors take references to these two, for which a declaration is
// enough; their bodies read the fields and so must wait until the structs are complete.
struct Vector3;
struct Vector4;

namespace Detail {
// Sys::IndexOutOfRangeException with the engine's text ("Invalid Vector3 index!").
[[noreturn]] void ThrowInvalidIndex(const char* message);
} // namespace Detail

// Two floats with value semantics. Unlike its larger siblings it also multiplies and divides
// component by component through operators.
struct Vector2 {
    // The initialisers make a default-constructed vector (0, 0), not indeterminate.
    float x = 0.0f;
    float y = 0.0f;

    // A length: Normalize compares the magnitude with it directly, while operator== compares
    // squared distances and therefore squares it.
    static constexpr float kEpsilon = 0.00001f;
    // Compared in Angle with the product of two lengths, not with one length. Two vectors of
    // length 1e-6 have the product 1e-12 and still get an angle, although Normalize turns each of
    // them into zero.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector2() noexcept = default;
    constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}
    // Drops z silently. The body follows after Vector3 is complete.
    constexpr Vector2(const Vector3& v) noexcept; // NOLINT: implicit as in the engine
    constexpr Vector2(const Vector4& v) noexcept; // NOLINT

    constexpr void Set(float newX, float newY) noexcept
    {
        x = newX;
        y = newY;
    }

    // Returns a reference into this vector, so v[1] = 5 writes y and the reference lasts only as
    // long as the vector. Naming each field avoids stepping a pointer from x to its neighbours,
    // which C++ does not define for separate members.
    float& operator[](int index)
    {
        if (index == 0)
            return x;
        if (index == 1)
            return y;
        // Negative indices end up here too. No return is needed after the call because it is
        // declared [[noreturn]].
        Detail::ThrowInvalidIndex("Invalid Vector2 index!");
    }
    // Reuses the checked lookup above. The cast never leads to a write, since the element is only
    // read and handed back by value.
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    // Needs no root, so it suits comparing lengths, provided the limit is squared as well: within
    // 5 means at most 25.
    constexpr float sqrMagnitude() const noexcept { return x * x + y * y; }
    float magnitude() const noexcept;
    // Unit length, or zero when the magnitude is at most kEpsilon.
    Vector2 normalized() const noexcept;
    // Changes this vector, whereas normalized returns a new one.
    void Normalize() noexcept;
    // Changes this vector; the static overload with two arguments returns the product instead.
    constexpr void Scale(const Vector2& scale) noexcept
    {
        x *= scale.x;
        y *= scale.y;
    }
    // Follows IEEE comparison: 0 equals -0, and a vector with a NaN component does not equal
    // itself.
    constexpr bool Equals(const Vector2& other) const noexcept { return x == other.x && y == other.y; }

    // Zero for perpendicular vectors, negative when they point more than 90 degrees apart.
    static constexpr float Dot(const Vector2& a, const Vector2& b) noexcept { return a.x * b.x + a.y * b.y; }
    static constexpr float SqrMagnitude(const Vector2& a) noexcept { return a.x * a.x + a.y * a.y; }
    static float Distance(const Vector2& a, const Vector2& b) noexcept;
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector2& from, const Vector2& to) noexcept;
    // Angle in degrees, positive counter-clockwise from `from` to `to`.
    static float SignedAngle(const Vector2& from, const Vector2& to) noexcept;
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) noexcept;
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) noexcept;
    // Returns target itself once the step reaches it, so repeated calls arrive exactly instead of
    // circling around it.
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) noexcept;
    // A vector already within maxLength comes back unchanged, with no rounding from a needless
    // rescale.
    static Vector2 ClampMagnitude(const Vector2& vector, float maxLength) noexcept;
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) noexcept { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 Reflect(const Vector2& inDirection, const Vector2& inNormal) noexcept;
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(const Vector2& inDirection) noexcept { return {-inDirection.y, inDirection.x}; }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2), the
    // lower corner of the box around both points.
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) noexcept
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) noexcept
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }

    // Only const here, because a constexpr static member would need its type complete, and the
    // struct is still open. The definitions below the structs add constexpr.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // As friends defined inside the struct, these operators are found only when an operand brings
    // the type along, which keeps them out of overload resolution for unrelated types.
    friend constexpr Vector2 operator+(const Vector2& a, const Vector2& b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a, const Vector2& b) noexcept { return {a.x - b.x, a.y - b.y}; }
    // Component by component, not a dot product: (2, 3) * (4, 5) is (8, 15).
    friend constexpr Vector2 operator*(const Vector2& a, const Vector2& b) noexcept { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(const Vector2& a, const Vector2& b) noexcept { return {a.x / b.x, a.y / b.y}; }
    friend constexpr Vector2 operator-(const Vector2& a) noexcept { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(const Vector2& a, float d) noexcept { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, const Vector2& a) noexcept { return {a.x * d, a.y * d}; }
    // Divides each component directly. Multiplying by 1 / d would round twice and could change the
    // last bit.
    friend constexpr Vector2 operator/(const Vector2& a, float d) noexcept { return {a.x / d, a.y / d}; }
    // The sum is complete before the assignment, so a += a works.
    friend constexpr Vector2& operator+=(Vector2& a, const Vector2& b) noexcept { return a = a + b; }
    friend constexpr Vector2& operator-=(Vector2& a, const Vector2& b) noexcept { return a = a - b; }
    friend constexpr Vector2& operator*=(Vector2& a, float d) noexcept { return a = a * d; }
    friend constexpr Vector2& operator/=(Vector2& a, float d) noexcept { return a = a / d; }
    // Not transitive: along x, 0 equals 0.000008 and that equals 0.000016, yet the outer two
    // differ by more than the tolerance. This makes it unsuitable as a key comparison in hashed or
    // sorted containers.
    friend constexpr bool operator==(const Vector2& a, const Vector2& b) noexcept
    {
        // Infinity minus infinity is NaN, which fails the comparison below: positiveInfinity ==
        // positiveInfinity is false, while Equals returns true.
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy < kEpsilon * kEpsilon;
    }
};

// Adds the cross product and the projections to the two-component set. There is no operator for
// multiplying two Vector3 by component; use Scale, so that the product is not mistaken for a dot
// or cross product.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr float kEpsilon = 0.00001f;
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    constexpr Vector3() noexcept = default;
    constexpr Vector3(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}
    // z keeps its initialiser, 0.
    constexpr Vector3(float x_, float y_) noexcept : x(x_), y(y_) {}
    // Can be defined on the spot, since Vector2 is complete by now; the Vector4 conversion below
    // cannot.
    constexpr Vector3(const Vector2& v) noexcept : x(v.x), y(v.y) {} // NOLINT: implicit as in the engine
    constexpr Vector3(const Vector4& v) noexcept;                     // NOLINT

    constexpr void Set(float newX, float newY, float newZ) noexcept
    {
        x = newX;
        y = newY;
        z = newZ;
    }

    float& operator[](int index)
    {
        if (index == 0)
            return x;
        if (index == 1)
            return y;
        if (index == 2)
            return z;
        Detail::ThrowInvalidIndex("Invalid Vector3 index!");
    }
    // Forwards to the checked overload and returns a copy, so a const vector cannot be changed
    // through it.
    float operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

    constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z; }
    float magnitude() const noexcept;
    // Unit length, or zero when the magnitude is at most kEpsilon.
    Vector3 normalized() const noexcept { return Normalize(*this); }
    // Shares its name with the static one-argument function, which it calls; the argument count
    // tells the two apart.
    void Normalize() noexcept { *this = Normalize(*this); }
    constexpr void Scale(const Vector3& scale) noexcept
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
    }
    constexpr bool Equals(const Vector3& other) const noexcept
    {
        return x == other.x && y == other.y && z == other.z;
    }

    static constexpr float Dot(const Vector3& a, const Vector3& b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, and zero when they are parallel. The order matters: right with
    // up gives forward (0, 0, 1), up with right gives back.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) noexcept
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr float SqrMagnitude(const Vector3& a) noexcept { return a.x * a.x + a.y * a.y + a.z * a.z; }
    static float Magnitude(const Vector3& a) noexcept;
    // Leaves its argument alone and returns the result; calling it as a statement on its own has
    // no effect.
    static Vector3 Normalize(const Vector3& value) noexcept;
    static float Distance(const Vector3& a, const Vector3& b) noexcept;
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    static float Angle(const Vector3& from, const Vector3& to) noexcept;
    // Angle in degrees, signed by the side of `axis` the cross product of from and to lies on.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) noexcept;
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) noexcept;
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept;
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) noexcept;
    // Keeps the direction and shortens only vectors longer than maxLength; it never lengthens one.
    static Vector3 ClampMagnitude(const Vector3& vector, float maxLength) noexcept;
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) noexcept
    {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) noexcept;
    static constexpr Vector3 Project(const Vector3& vector, const Vector3& onNormal) noexcept;
    static constexpr Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) noexcept;
    // Per component, as in Vector2. Folding Min and Max over a set of points yields the two
    // corners of their bounding box.
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) noexcept
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) noexcept
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 forward; // (0, 0, 1)
    static const Vector3 back;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    friend constexpr Vector3 operator+(const Vector3& a, const Vector3& b) noexcept
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a, const Vector3& b) noexcept
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr Vector3 operator-(const Vector3& a) noexcept { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(const Vector3& a, float d) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, const Vector3& a) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(const Vector3& a, float d) noexcept { return {a.x / d, a.y / d, a.z / d}; }
    friend constexpr Vector3& operator+=(Vector3& a, const Vector3& b) noexcept { return a = a + b; }
    friend constexpr Vector3& operator-=(Vector3& a, const Vector3& b) noexcept { return a = a - b; }
    friend constexpr Vector3& operator*=(Vector3& a, float d) noexcept { return a = a * d; }
    friend constexpr Vector3& operator/=(Vector3& a, float d) noexcept { return a = a / d; }
    // The tolerance applies to the whole distance, not to each axis, so small differences on
    // several axes add up.
    friend constexpr bool operator==(const Vector3& a, const Vector3& b) noexcept
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz < kEpsilon * kEpsilon;
    }
};

// Has no angle, clamping or reflection functions, and hence no kEpsilonNormalSqrt either.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr float kEpsilon = 0.00001f;

    constexpr Vector4() noexcept = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}
    // The shorter constructors leave the remaining components at 0, w included.
    constexpr Vector4(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}
    constexpr Vector4(float x_, float y_) noexcept : x(x_), y(y_) {}
    constexpr Vector4(const Vector2& v) noexcept : x(v.x), y(v.y) {}        // NOLINT: implicit as in the engine
    // w becomes 0, not 1, so a caller that wants a homogeneous point has to set w itself.
    constexpr Vector4(const Vector3& v) noexcept : x(v.x), y(v.y), z(v.z) {} // NOLINT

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
        // The call does not return, so every path through the switch ends in a return or a throw.
        default: Detail::ThrowInvalidIndex("Invalid Vector4 index!");
        }
    }
    float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    // Goes through Dot, as Magnitude does, so the squared length and the root are based on the
    // same sum.
    constexpr float sqrMagnitude() const noexcept { return Dot(*this, *this); }
    float magnitude() const noexcept { return Magnitude(*this); }
    Vector4 normalized() const noexcept { return Normalize(*this); }
    void Normalize() noexcept { *this = Normalize(*this); }
    constexpr void Scale(const Vector4& scale) noexcept
    {
        x *= scale.x;
        y *= scale.y;
        z *= scale.z;
        w *= scale.w;
    }
    constexpr bool Equals(const Vector4& other) const noexcept
    {
        return x == other.x && y == other.y && z == other.z && w == other.w;
    }

    // Takes w like any other component; callers that use w as a homogeneous coordinate get it
    // counted in lengths and distances too.
    static constexpr float Dot(const Vector4& a, const Vector4& b) noexcept
    {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static constexpr float SqrMagnitude(const Vector4& a) noexcept { return Dot(a, a); }
    static float Magnitude(const Vector4& a) noexcept;
    static Vector4 Normalize(const Vector4& a) noexcept;
    static float Distance(const Vector4& a, const Vector4& b) noexcept;
    static constexpr Vector4 Project(const Vector4& a, const Vector4& b) noexcept;
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) noexcept;
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) noexcept;
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) noexcept;
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) noexcept
    {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) noexcept
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) noexcept
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }

    static const Vector4 zero;
    static const Vector4 one;
    static const Vector4 positiveInfinity;
    static const Vector4 negativeInfinity;

    friend constexpr Vector4 operator+(const Vector4& a, const Vector4& b) noexcept
    {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a, const Vector4& b) noexcept
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(const Vector4& a) noexcept { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(const Vector4& a, float d) noexcept
    {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator*(float d, const Vector4& a) noexcept
    {
        return {a.x * d, a.y * d, a.z * d, a.w * d};
    }
    friend constexpr Vector4 operator/(const Vector4& a, float d) noexcept
    {
        return {a.x / d, a.y / d, a.z / d, a.w / d};
    }
    friend constexpr Vector4& operator+=(Vector4& a, const Vector4& b) noexcept { return a = a + b; }
    friend constexpr Vector4& operator-=(Vector4& a, const Vector4& b) noexcept { return a = a - b; }
    friend constexpr Vector4& operator*=(Vector4& a, float d) noexcept { return a = a * d; }
    friend constexpr Vector4& operator/=(Vector4& a, float d) noexcept { return a = a / d; }
    // Four components each off by 0.000006 add up to about 1.44e-10 and compare unequal, although
    // one such difference alone, 3.6e-11, would pass.
    friend constexpr bool operator==(const Vector4& a, const Vector4& b) noexcept
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        const float dw = a.w - b.w;
        return dx * dx + dy * dy + dz * dz + dw * dw < kEpsilon * kEpsilon;
    }
};

// Guards the layout that component-wise copying depends on: an added field or a virtual function
// stops the build here.
static_assert(sizeof(Vector2) == 8 && sizeof(Vector3) == 12 && sizeof(Vector4) == 16);

// ---- definitions that need the later types -------------------------------------------------

constexpr Vector2::Vector2(const Vector3& v) noexcept : x(v.x), y(v.y) {}
// Drops z and w without dividing by w.
constexpr Vector2::Vector2(const Vector4& v) noexcept : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) noexcept : x(v.x), y(v.y), z(v.z) {}

// inline lets every source file include this definition without a duplicate symbol, and constexpr
// fixes the value at compile time, so other static initialisers can read it regardless of their
// order.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
// Differences between infinite vectors are NaN, so test against these constants with Equals rather
// than ==.
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
// Forward is +z and up is +y; Cross(up, forward) is right.
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Vector4 Vector4::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector4 Vector4::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity, Mathf::NegativeInfinity};

constexpr Vector2 Vector2::Lerp(const Vector2& a, const Vector2& b, float t) noexcept
{
    // Keeps the result between a and b: t = 1.5 counts as 1. At t = 1 the formula is a + (b - a),
    // which rounding can leave slightly off b.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
// t outside 0..1 extrapolates: from (0, 0) to (10, 0), 1.5 gives (15, 0) and -0.5 gives (-5, 0).
constexpr Vector2 Vector2::LerpUnclamped(const Vector2& a, const Vector2& b, float t) noexcept
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
constexpr Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) noexcept
{
    // Expects inNormal to have unit length, as nothing here divides by it. Direction (1, -1) on
    // normal (0, 1) has the dot product -1, so the factor is 2 and the result (1, 1).
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y};
}

constexpr Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) noexcept
{
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
constexpr Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) noexcept
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
constexpr Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) noexcept
{
    // Flips the part of the direction along the normal and keeps the rest. The sign of the normal
    // does not matter, because it enters the product twice.
    const float factor = -2.0f * Dot(inNormal, inDirection);
    return {factor * inNormal.x + inDirection.x, factor * inNormal.y + inDirection.y,
            factor * inNormal.z + inDirection.z};
}
constexpr Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) noexcept
{
    // Dividing by the squared length below means onNormal need not be normalised: (3, 4, 0) onto
    // (2, 0, 0) has sqrMag 4 and dot 6, giving 2 * 6 / 4 = 3, so (3, 0, 0).
    const float sqrMag = Dot(onNormal, onNormal);
    // A vanishing onNormal has no direction to project on; returning zero avoids dividing by zero.
    if (sqrMag < Mathf::Epsilon)
        return zero;
    const float dot = Dot(vector, onNormal);
    return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}
constexpr Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) noexcept
{
    const float sqrMag = Dot(planeNormal, planeNormal);
    // Returns the input, where Project returns zero, so the two results still add up to the
    // original vector.
    if (sqrMag < Mathf::Epsilon)
        return vector;
    const float dot = Dot(vector, planeNormal);
    // Subtracts what Project would return: (3, 4, 0) with normal (0, 2, 0) has sqrMag 4 and dot 8,
    // so y becomes 4 - 2 * 8 / 4 = 0 and (3, 0, 0) remains.
    return {vector.x - planeNormal.x * dot / sqrMag, vector.y - planeNormal.y * dot / sqrMag,
            vector.z - planeNormal.z * dot / sqrMag};
}

constexpr Vector4 Vector4::Project(const Vector4& a, const Vector4& b) noexcept
{
    // b may have any length except zero, since its squared length is the divisor. The ratio is
    // formed first and then scales b, whereas Vector3::Project multiplies before dividing; the
    // last bits can differ between them.
    return b * (Dot(a, b) / Dot(b, b));
}
constexpr Vector4 Vector4::Lerp(const Vector4& a, const Vector4& b, float t) noexcept
{
    // Clamps the by-value parameter, so the caller's t is untouched.
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}
// Same formula without the clamp; w is interpolated like the other components.
constexpr Vector4 Vector4::LerpUnclamped(const Vector4& a, const Vector4& b, float t) noexcept
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

} // namespace Sys
