#pragma once
// The engine's colours: `Color` with float channels r, g, b, a (normally 0..1) and `Color32` with
// 8-bit channels, each laid out in that order. A Color compares with `==` like a Vector4
// (approximately), `Equals` exactly; Color32 compares exactly.

#include <cstdint>

#include "Shared/Base/Sys/Math/Vector.h"

namespace Sys {

struct Color32;

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() noexcept = default;
    constexpr Color(float r_, float g_, float b_, float a_) noexcept : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) noexcept : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr Color(const Vector4& v) noexcept : r(v.x), g(v.y), b(v.z), a(v.w) {} // NOLINT: implicit as in the engine
    // Each channel divided by 255.
    constexpr Color(const Color32& c) noexcept; // NOLINT

    constexpr operator Vector4() const noexcept { return {r, g, b, a}; } // NOLINT

    // The perceived brightness (0.299 r + 0.587 g + 0.114 b).
    constexpr float grayscale() const noexcept { return 0.299f * r + 0.587f * g + 0.114f * b; }
    constexpr float maxColorComponent() const noexcept { return Mathf::Max(Mathf::Max(r, g), b); }
    constexpr bool Equals(const Color& other) const noexcept
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }

    static constexpr Color Lerp(const Color& x, const Color& y, float t) noexcept
    {
        t = Mathf::Clamp01(t);
        return LerpUnclamped(x, y, t);
    }
    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) noexcept
    {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }

    static const Color red;
    static const Color green;
    static const Color blue;
    static const Color white;
    static const Color black;
    static const Color yellow;
    static const Color cyan;
    static const Color magenta;
    static const Color gray;
    static const Color grey;
    static const Color clear;

    friend constexpr Color operator+(const Color& x, const Color& y) noexcept
    {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }
    friend constexpr Color operator-(const Color& x, const Color& y) noexcept
    {
        return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
    }
    friend constexpr Color operator*(const Color& x, const Color& y) noexcept
    {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator*(const Color& x, float f) noexcept { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
    friend constexpr Color operator*(float f, const Color& x) noexcept { return {x.r * f, x.g * f, x.b * f, x.a * f}; }
    friend constexpr Color operator/(const Color& x, float f) noexcept { return {x.r / f, x.g / f, x.b / f, x.a / f}; }
    friend constexpr bool operator==(const Color& x, const Color& y) noexcept
    {
        return static_cast<Vector4>(x) == static_cast<Vector4>(y);
    }
};

struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() noexcept = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) noexcept
        : r(r_), g(g_), b(b_), a(a_)
    {
    }
    // Each channel clamped to 0..1, scaled by 255 and rounded (halves to even).
    Color32(const Color& c) noexcept; // NOLINT: implicit as in the engine

    // Per channel a + (b - a) * t in single precision, truncated; t clamped to 0..1.
    static Color32 Lerp(const Color32& x, const Color32& y, float t) noexcept;
    // As Lerp without the clamp; a channel beyond 0..255 keeps its low 8 bits.
    static Color32 LerpUnclamped(const Color32& x, const Color32& y, float t) noexcept;

    friend constexpr bool operator==(const Color32&, const Color32&) noexcept = default;
};

static_assert(sizeof(Color) == 16 && sizeof(Color32) == 4);

constexpr Color::Color(const Color32& c) noexcept
    : r(static_cast<float>(c.r) / 255.0f), g(static_cast<float>(c.g) / 255.0f), b(static_cast<float>(c.b) / 255.0f),
      a(static_cast<float>(c.a) / 255.0f)
{
}

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

} // namespace Sys
