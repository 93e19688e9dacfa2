#pragma once
// The engine's single-precision math functions, with the engine's exact formulas: game code was
// tuned against these results (and replicas must agree with the world that produced them), so
// each function computes what the engine computes, in the same order and precision. The engine
// evaluates its transcendental functions in double precision and rounds the result to float;
// so do these. Everything else is single-precision arithmetic rounded per operation.

#include <cstdint>
#include <limits>

namespace Sys::Mathf {

inline constexpr float PI = 3.14159274101257324f; // the double pi rounded to float
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f; // 0.0174532924
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;     // 57.2957802
// The smallest positive float (a subnormal): the engine's tolerance where "zero" is meant.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

// (float)std::xxx((double)f).
float Sin(float f) noexcept;
float Cos(float f) noexcept;
float Tan(float f) noexcept;
float Asin(float f) noexcept;
float Acos(float f) noexcept;
float Atan(float f) noexcept;
float Atan2(float y, float x) noexcept;
float Sqrt(float f) noexcept;
float Pow(float f, float p) noexcept;
float Exp(float power) noexcept;
float Log(float f) noexcept;
// Logarithm of f in base p, with the runtime's special cases (base 1, 0 or infinity give NaN).
float Log(float f, float p) noexcept;
float Log10(float f) noexcept;
float Ceil(float f) noexcept;
float Floor(float f) noexcept;
// Nearest integral value, halves to even (2.5 -> 2, 3.5 -> 4).
float Round(float f) noexcept;
// The integer conversions are defined for every input: NaN gives 0 and values beyond the int32
// range saturate (the engine's own result there depends on the processor).
std::int32_t CeilToInt(float f) noexcept;
std::int32_t FloorToInt(float f) noexcept;
std::int32_t RoundToInt(float f) noexcept; // halves to even

constexpr float Abs(float f) noexcept { return __builtin_fabsf(f); }
// The runtime's Math.Abs: the smallest int32 has no positive counterpart and raises
// Sys::OverflowException.
std::int32_t Abs(std::int32_t value);

constexpr float Min(float a, float b) noexcept { return a < b ? a : b; }
constexpr std::int32_t Min(std::int32_t a, std::int32_t b) noexcept { return a < b ? a : b; }
constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }
constexpr std::int32_t Max(std::int32_t a, std::int32_t b) noexcept { return a > b ? a : b; }

// 1 for zero and positive values, -1 otherwise (NaN included).
constexpr float Sign(float f) noexcept { return f >= 0.0f ? 1.0f : -1.0f; }

constexpr float Clamp(float value, float min, float max) noexcept
{
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    return value;
}
constexpr std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max) noexcept
{
    if (value < min)
        value = min;
    else if (value > max)
        value = max;
    return value;
}
constexpr float Clamp01(float value) noexcept
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

constexpr float Lerp(float a, float b, float t) noexcept { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
// Where value lies between a and b, clamped to 0..1; 0 when a equals b.
constexpr float InverseLerp(float a, float b, float value) noexcept
{
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}

constexpr float MoveTowards(float current, float target, float maxDelta) noexcept
{
    if (Abs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

constexpr float SmoothStep(float from, float to, float t) noexcept
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Equal within a millionth of the larger magnitude (or eight times Epsilon near zero).
constexpr bool Approximately(float a, float b) noexcept
{
    return Abs(b - a) < Max(0.000001f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

// t wrapped into 0..length (t - floor(t / length) * length, clamped against rounding).
float Repeat(float t, float length) noexcept;
// t bounced between 0 and length.
float PingPong(float t, float length) noexcept;
// The shortest signed difference between two angles in degrees, in -180..180.
float DeltaAngle(float current, float target) noexcept;
// Lerp between angles in degrees along the shorter way round.
float LerpAngle(float a, float b, float t) noexcept;
float MoveTowardsAngle(float current, float target, float maxDelta) noexcept;
// The engine's critically damped spring towards target; currentVelocity is carried between calls.
// deltaTime is the frame time (there is no implicit clock here).
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) noexcept;

} // namespace Sys::Mathf
