/*
 * Gives grids and tile code whole-number vectors of two and three components, which convert
 * implicitly to the float vectors but only explicitly to each other. Component sums, differences
 * and products all pass through the wrapping helpers in Detail, and quotients through the checked
 * one, so no operator relies on signed overflow. The operators build on the named methods: the
 * vector product calls Scale, equality calls Equals, and the compound forms reuse the plain ones.
 * The hashes at the end read the same fields as Equals, so equal vectors hash alike.
 */
#pragma once
// The engine's integer vectors: plain int32 fields x, y (, z) in that order. Arithmetic wraps on
// 32 bits like the engine's unchecked integer code; integer division by zero raises
// Sys::DivideByZeroException and the one overflowing quotient (int32 minimum by -1)
// Sys::OverflowException, as the runtime does. Equality is exact.

#include <cstdint>
#include <functional>

#include "Shared/Base/Sys/Math/Vector.h"

namespace Sys {

// Named early because Vector2Int declares a constructor that takes it by reference; that
// constructor's body has to wait until this type is complete.
struct Vector3Int;

namespace Detail {
// Sys::IndexOutOfRangeException "Invalid <type> index addressed: <index>!".
[[noreturn]] void ThrowInvalidIntIndex(const char* typeName, int index);
// The checked quotient of the runtime's 32-bit division.
std::int32_t CheckedDivide(std::int32_t a, std::int32_t b);

// Signed overflow is undefined in C++, while unsigned sums wrap modulo 2^32, hence the detour:
// 2147483647 + 1 becomes 2147483648 unsigned and comes back as -2147483648.
constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// Also serves negation as 0 - v, where the int32 minimum has no positive counterpart and comes
// back unchanged.
constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// Keeps the low 32 bits of the product: 65536 * 65536 is 2^32 and gives 0.
constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) noexcept
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
} // namespace Detail

struct Vector2Int {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr Vector2Int() noexcept = default;
    constexpr Vector2Int(std::int32_t x_, std::int32_t y_) noexcept : x(x_), y(y_) {}
    // Drops z, so (1, 2, 3) becomes (1, 2); explicit, so that the loss is visible at the call.
    constexpr explicit Vector2Int(const Vector3Int& v) noexcept;

    constexpr void Set(std::int32_t newX, std::int32_t newY) noexcept
    {
        x = newX;
        y = newY;
    }

    // Returns a reference, so v[0] = 5 writes x. Any index but 0 and 1, negative ones included,
    // ends in the throw.
    std::int32_t& operator[](int index)
    {
        if (index == 0)
            return x;
        if (index == 1)
            return y;
        // The helper is declared noreturn, which is why the function may end here without a return
        // statement.
        Detail::ThrowInvalidIntIndex("Vector2Int", index);
    }
    // Borrows the index check of the other overload. The cast is only read through and the
    // component is returned by value, so a const vector is never written.
    std::int32_t operator[](int index) const { return const_cast<Vector2Int&>(*this)[index]; }

    // A float holds every integer exactly only up to 2^24: 16777217 turns into 16777216, so
    // different integer vectors can convert to the same float vector.
    constexpr operator Vector2() const noexcept { return {static_cast<float>(x), static_cast<float>(y)}; } // NOLINT

    constexpr std::int32_t sqrMagnitude() const noexcept
    {
        // The sum must fit int32 to be the true square: (30000, 30000) gives 1800000000, but
        // (40000, 40000) would be 3200000000 and wraps to -1094967296.
        return Detail::WrapAdd(Detail::WrapMul(x, x), Detail::WrapMul(y, y));
    }
    // Takes the root of the int32 sum, so the range of sqrMagnitude applies here too: (3, 4) gives
    // 25 and then 5.
    float magnitude() const noexcept { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    // Works in place. Each component reads only its own factor, so passing the vector itself is
    // fine: (3, 4) becomes (9, 16).
    constexpr void Scale(const Vector2Int& scale) noexcept
    {
        x = Detail::WrapMul(x, scale.x);
        y = Detail::WrapMul(y, scale.y);
    }
    // Each component limited to [min, max] (min wins where the bounds cross).
    constexpr void Clamp(const Vector2Int& min, const Vector2Int& max) noexcept
    {
        // The lower bound is applied first and the upper one last, so the upper one decides when
        // they cross: with min 8 and max 3, an x of 5 goes to 8 and then to 3.
        x = Mathf::Min(max.x, Mathf::Max(min.x, x));
        y = Mathf::Min(max.y, Mathf::Max(min.y, y));
    }
    constexpr bool Equals(const Vector2Int& other) const noexcept { return x == other.x && y == other.y; }

    static float Distance(const Vector2Int& a, const Vector2Int& b) noexcept;
    // Taken per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) noexcept
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) noexcept
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) noexcept
    {
        return {Detail::WrapMul(a.x, b.x), Detail::WrapMul(a.y, b.y)};
    }
    static Vector2Int FloorToInt(const Vector2& v) noexcept;
    static Vector2Int CeilToInt(const Vector2& v) noexcept;
    static Vector2Int RoundToInt(const Vector2& v) noexcept;

    // Only declared here, because a class is incomplete inside its own body and cannot hold a
    // constant of its own type yet; the values follow below the class.
    static const Vector2Int zero;
    static const Vector2Int one;
    static const Vector2Int up;
    static const Vector2Int down;
    static const Vector2Int left;
    static const Vector2Int right;

    friend constexpr Vector2Int operator-(const Vector2Int& v) noexcept
    {
        return {Detail::WrapSub(0, v.x), Detail::WrapSub(0, v.y)};
    }
    friend constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) noexcept
    {
        return {Detail::WrapAdd(a.x, b.x), Detail::WrapAdd(a.y, b.y)};
    }
    friend constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) noexcept
    {
        return {Detail::WrapSub(a.x, b.x), Detail::WrapSub(a.y, b.y)};
    }
    // A product per component, not a dot product: (2, 3) * (4, 5) is (8, 15).
    friend constexpr Vector2Int operator*(const Vector2Int& a, const Vector2Int& b) noexcept { return Scale(a, b); }
    friend constexpr Vector2Int operator*(std::int32_t a, const Vector2Int& b) noexcept
    {
        return {Detail::WrapMul(a, b.x), Detail::WrapMul(a, b.y)};
    }
    friend constexpr Vector2Int operator*(const Vector2Int& a, std::int32_t b) noexcept
    {
        return {Detail::WrapMul(a.x, b), Detail::WrapMul(a.y, b)};
    }
    // Neither constexpr nor noexcept, unlike its neighbours, because the checked quotient can
    // throw. The operands are left untouched when it does.
    friend Vector2Int operator/(const Vector2Int& a, std::int32_t b)
    {
        return {Detail::CheckedDivide(a.x, b), Detail::CheckedDivide(a.y, b)};
    }
    // The sum is complete before it is assigned, so a += a doubles the vector correctly.
    friend constexpr Vector2Int& operator+=(Vector2Int& a, const Vector2Int& b) noexcept { return a = a + b; }
    friend constexpr Vector2Int& operator-=(Vector2Int& a, const Vector2Int& b) noexcept { return a = a - b; }
    friend constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) noexcept { return a.Equals(b); }
};

struct Vector3Int {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;

    constexpr Vector3Int() noexcept = default;
    // With z left out the vector lies in the plane z = 0, so {4, 7} is (4, 7, 0).
    constexpr Vector3Int(std::int32_t x_, std::int32_t y_, std::int32_t z_ = 0) noexcept : x(x_), y(y_), z(z_) {}
    // z is not named in the list and keeps its member default of 0.
    constexpr explicit Vector3Int(const Vector2Int& v) noexcept : x(v.x), y(v.y) {}

    constexpr void Set(std::int32_t newX, std::int32_t newY, std::int32_t newZ) noexcept
    {
        x = newX;
        y = newY;
        z = newZ;
    }

    std::int32_t& operator[](int index)
    {
        if (index == 0)
            return x;
        if (index == 1)
            return y;
        if (index == 2)
            return z;
        Detail::ThrowInvalidIntIndex("Vector3Int", index);
    }
    // Goes through the checked overload above and hands out a copy, as in Vector2Int.
    std::int32_t operator[](int index) const { return const_cast<Vector3Int&>(*this)[index]; }

    constexpr operator Vector3() const noexcept // NOLINT: implicit as in the engine
    {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    constexpr std::int32_t sqrMagnitude() const noexcept
    {
        // The three squares share one int32 range, so (30000, 30000, 30000) already wraps:
        // 2700000000 becomes -1594967296.
        return Detail::WrapAdd(Detail::WrapAdd(Detail::WrapMul(x, x), Detail::WrapMul(y, y)), Detail::WrapMul(z, z));
    }
    float magnitude() const noexcept { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    constexpr void Scale(const Vector3Int& scale) noexcept
    {
        x = Detail::WrapMul(x, scale.x);
        y = Detail::WrapMul(y, scale.y);
        z = Detail::WrapMul(z, scale.z);
    }
    constexpr void Clamp(const Vector3Int& min, const Vector3Int& max) noexcept
    {
        // Same order of bounds as in Vector2Int: the upper bound is applied last and decides when
        // they cross.
        x = Mathf::Min(max.x, Mathf::Max(min.x, x));
        y = Mathf::Min(max.y, Mathf::Max(min.y, y));
        z = Mathf::Min(max.z, Mathf::Max(min.z, z));
    }
    constexpr bool Equals(const Vector3Int& other) const noexcept
    {
        return x == other.x && y == other.y && z == other.z;
    }

    // The difference is formed first, with wrapping, and then measured: (4, 6, 3) and (1, 2, 3)
    // differ by (3, 4, 0), which gives 5.
    static float Distance(const Vector3Int& a, const Vector3Int& b) noexcept { return (a - b).magnitude(); }
    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) noexcept
    {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) noexcept
    {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) noexcept
    {
        return {Detail::WrapMul(a.x, b.x), Detail::WrapMul(a.y, b.y), Detail::WrapMul(a.z, b.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) noexcept;
    static Vector3Int CeilToInt(const Vector3& v) noexcept;
    static Vector3Int RoundToInt(const Vector3& v) noexcept;

    static const Vector3Int zero;
    static const Vector3Int one;
    static const Vector3Int up;
    static const Vector3Int down;
    static const Vector3Int left;
    static const Vector3Int right;
    static const Vector3Int forward;
    static const Vector3Int back;

    friend constexpr Vector3Int operator-(const Vector3Int& v) noexcept
    {
        return {Detail::WrapSub(0, v.x), Detail::WrapSub(0, v.y), Detail::WrapSub(0, v.z)};
    }
    friend constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) noexcept
    {
        return {Detail::WrapAdd(a.x, b.x), Detail::WrapAdd(a.y, b.y), Detail::WrapAdd(a.z, b.z)};
    }
    friend constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) noexcept
    {
        return {Detail::WrapSub(a.x, b.x), Detail::WrapSub(a.y, b.y), Detail::WrapSub(a.z, b.z)};
    }
    friend constexpr Vector3Int operator*(const Vector3Int& a, const Vector3Int& b) noexcept { return Scale(a, b); }
    friend constexpr Vector3Int operator*(std::int32_t a, const Vector3Int& b) noexcept
    {
        return {Detail::WrapMul(a, b.x), Detail::WrapMul(a, b.y), Detail::WrapMul(a, b.z)};
    }
    friend constexpr Vector3Int operator*(const Vector3Int& a, std::int32_t b) noexcept
    {
        return {Detail::WrapMul(a.x, b), Detail::WrapMul(a.y, b), Detail::WrapMul(a.z, b)};
    }
    // One divisor serves all three components, so a zero divisor throws whatever the vector holds.
    friend Vector3Int operator/(const Vector3Int& a, std::int32_t b)
    {
        return {Detail::CheckedDivide(a.x, b), Detail::CheckedDivide(a.y, b), Detail::CheckedDivide(a.z, b)};
    }
    friend constexpr Vector3Int& operator+=(Vector3Int& a, const Vector3Int& b) noexcept { return a = a + b; }
    friend constexpr Vector3Int& operator-=(Vector3Int& a, const Vector3Int& b) noexcept { return a = a - b; }
    friend constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) noexcept { return a.Equals(b); }
};

// Pins both types to tightly packed int32 fields. Another field or a virtual method would change
// the size and stop the build here.
static_assert(sizeof(Vector2Int) == 8 && sizeof(Vector3Int) == 12);

// Placed after Vector3Int because it reads that type's fields.
constexpr Vector2Int::Vector2Int(const Vector3Int& v) noexcept : x(v.x), y(v.y) {}

// Being inline, these definitions can sit in a header that many sources include and still name one
// object each; being constexpr, they can be used in constant expressions.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
// The z axis points forward, next to x for right and y for up.
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

} // namespace Sys

// Integer vectors key grid maps (exact equality makes them sound keys; the float vectors, with
// their approximate equality, are not).
template <>
struct std::hash<Sys::Vector2Int> {
    std::size_t operator()(const Sys::Vector2Int& v) const noexcept
    {
        // Packs x into the high half and y into the low half. The step through uint32 matters for
        // negative values: widening y = -1 directly would set all 64 bits and wipe out x, whereas
        // (1, -1) now packs to 0x00000001FFFFFFFF.
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.x)) << 32) |
                                          static_cast<std::uint32_t>(v.y));
    }
};

template <>
struct std::hash<Sys::Vector3Int> {
    std::size_t operator()(const Sys::Vector3Int& v) const noexcept
    {
        const std::size_t xy = std::hash<Sys::Vector2Int>{}(Sys::Vector2Int(v.x, v.y));
        // Mixing shifted copies of xy into the term for z makes the result depend on more than a
        // plain xor of the two hashes. Different vectors may still collide, and the map's equality
        // test then tells them apart.
        return xy ^ (std::hash<std::int32_t>{}(v.z) + 0x9E3779B97F4A7C15ull + (xy << 6) + (xy >> 2));
    }
};
