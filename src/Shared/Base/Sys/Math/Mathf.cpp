/*
 * Most functions here widen their float input to double, call the standard library and narrow the
 * result back to float; the wrapping, angle and spring helpers stay in float arithmetic. Repeat is
 * the base of the periodic helpers: PingPong, DeltaAngle and LerpAngle fold their input through
 * it, and MoveTowardsAngle reaches it through DeltaAngle. No state is kept between calls, so
 * SmoothDamp's caller holds the velocity.
 */
#include "Shared/Base/Sys/Math/Mathf.h"

#include <cmath>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Number.h"

namespace Sys::Mathf {

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

float Sin(float f) noexcept { return static_cast<float>(std::sin(static_cast<double>(f))); }
float Cos(float f) noexcept { return static_cast<float>(std::cos(static_cast<double>(f))); }
float Tan(float f) noexcept { return static_cast<float>(std::tan(static_cast<double>(f))); }
float Asin(float f) noexcept { return static_cast<float>(std::asin(static_cast<double>(f))); }
// An input outside -1..1 gives NaN, so Quaternion::Angle caps its dot product before calling this.
float Acos(float f) noexcept { return static_cast<float>(std::acos(static_cast<double>(f))); }
float Atan(float f) noexcept { return static_cast<float>(std::atan(static_cast<double>(f))); }
float Atan2(float y, float x) noexcept
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Sqrt(float f) noexcept { return static_cast<float>(std::sqrt(static_cast<double>(f))); }
float Pow(float f, float p) noexcept
{
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Exp(float power) noexcept { return static_cast<float>(std::exp(static_cast<double>(power))); }
float Log(float f) noexcept { return static_cast<float>(std::log(static_cast<double>(f))); }
float Log10(float f) noexcept { return static_cast<float>(std::log10(static_cast<double>(f))); }

float Log(float f, float p) noexcept
{
    const double a = f;
    const double newBase = p;
    if (std::isnan(a))
        return f;
    if (std::isnan(newBase))
        return p;
    if (newBase == 1.0)
        return static_cast<float>(kNaN);
    // With f equal to 1 the division below is still well defined for these bases, because log(1)
    // is 0 and the divisor is infinite, so the result is a zero.
    if (a != 1.0 && (newBase == 0.0 || std::isinf(newBase)))
        return static_cast<float>(kNaN);
    return static_cast<float>(std::log(a) / std::log(newBase));
}

float Ceil(float f) noexcept { return static_cast<float>(std::ceil(static_cast<double>(f))); }
float Floor(float f) noexcept { return static_cast<float>(std::floor(static_cast<double>(f))); }
float Round(float f) noexcept { return static_cast<float>(RoundHalfEven(static_cast<double>(f))); }

// Rounding comes before the cast, which sets the direction for negative input: -1.5 gives -1 here
// and -2 in FloorToInt.
std::int32_t CeilToInt(float f) noexcept { return SaturatingCast<std::int32_t>(std::ceil(static_cast<double>(f))); }
std::int32_t FloorToInt(float f) noexcept { return SaturatingCast<std::int32_t>(std::floor(static_cast<double>(f))); }
std::int32_t RoundToInt(float f) noexcept { return SaturatingCast<std::int32_t>(RoundHalfEven(static_cast<double>(f))); }

std::int32_t Abs(std::int32_t value)
{
    // Tested before the negation because negating this value would overflow a signed integer,
    // which is undefined behaviour.
    if (value == std::numeric_limits<std::int32_t>::min())
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return value < 0 ? -value : value;
}

float Repeat(float t, float length) noexcept
{
    // Floor rather than truncation keeps negative input in range: t = -30 with length 360 gives
    // -30 - (-1 * 360) = 330. A zero length gives NaN, which passes through Clamp because both of
    // its comparisons fail.
    return Clamp(t - Floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) noexcept
{
    // The fold covers one trip up and one back: t = 5 with length 3 stays 5 in 0..6, then 3 - |5 -
    // 3| gives 1.
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float DeltaAngle(float current, float target) noexcept
{
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the fold gives 340, which becomes -20. Exactly 180 stays positive.
    if (delta > 180.0f)
        delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) noexcept
{
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    // The sum is not wrapped again: halfway from 350 to 10 is 360, not 0.
    return a + delta * Clamp01(t);
}

float MoveTowardsAngle(float current, float target, float maxDelta) noexcept
{
    const float deltaAngle = DeltaAngle(current, target);
    if (-maxDelta < deltaAngle && deltaAngle < maxDelta)
        return target;
    // The target is restated on current's side of the wrap so that MoveTowards takes the shorter
    // way: from 350 to 10 by at most 5, the target becomes 370 and the result 355.
    target = current + deltaAngle;
    return MoveTowards(current, target, maxDelta);
}

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                 float deltaTime) noexcept
{
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A rational approximation of e^-x, the decay over this step; it is 1 when deltaTime is 0.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;

    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The target moves along with the clamped change so that the curve still starts at current;
    // originalTo keeps the real goal for the overshoot test.
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

} // namespace Sys::Mathf
