#include "Shared/Base/Sys/Math/Color.h"

#include "Shared/Base/Sys/Core/Number.h"

namespace Sys {

namespace {

// NaN has no channel value; it becomes 0 rather than an undefined conversion.
std::uint8_t ToChannel(float value) noexcept
{
    return static_cast<std::uint8_t>(SaturatingCast<std::int32_t>(Mathf::Round(Mathf::Clamp01(value) * 255.0f)));
}

// The runtime's unchecked float-to-byte cast: truncation to an integer, of which the low 8 bits
// are kept.
std::uint8_t LowByte(float value) noexcept
{
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(SaturatingCast<std::int32_t>(value)) & 0xFFu);
}

std::uint8_t LerpChannel(std::uint8_t a, std::uint8_t b, float t) noexcept
{
    return LowByte(static_cast<float>(a) + static_cast<float>(static_cast<int>(b) - static_cast<int>(a)) * t);
}

} // namespace

Color32::Color32(const Color& c) noexcept : r(ToChannel(c.r)), g(ToChannel(c.g)), b(ToChannel(c.b)), a(ToChannel(c.a)) {}

Color32 Color32::Lerp(const Color32& x, const Color32& y, float t) noexcept
{
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
}

Color32 Color32::LerpUnclamped(const Color32& x, const Color32& y, float t) noexcept
{
    return {LerpChannel(x.r, y.r, t), LerpChannel(x.g, y.g, t), LerpChannel(x.b, y.b, t), LerpChannel(x.a, y.a, t)};
}

} // namespace Sys
