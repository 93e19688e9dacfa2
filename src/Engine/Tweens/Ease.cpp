#include "Engine/Tweens/Ease.h"

#include <cmath>
#include <limits>

namespace Engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;

double OutBounce(double t)
{
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1.0 / d)
        return n * t * t;
    if (t < 2.0 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

double Elastic(double t, double amplitude, double period, bool in)
{
    if (amplitude < 1.0)
        amplitude = 1.0;
    const double s = period / (2.0 * kPi) * std::asin(1.0 / amplitude);
    if (in) {
        t -= 1.0;
        return -(amplitude * std::pow(2.0, 10.0 * t) * std::sin((t - s) * (2.0 * kPi) / period));
    }
    return amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / period) + 1.0;
}

double Evaluate(Ease ease, double t, double p, double period)
{
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -0.5 * (std::cos(kPi * t) - 1.0);
    case Ease::InQuad:
    case Ease::InFlash: return t * t;
    case Ease::OutQuad:
    case Ease::OutFlash: return -t * (t - 2.0);
    case Ease::InOutQuad:
    case Ease::InOutFlash:
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * t * t;
        t -= 1.0;
        return -0.5 * (t * (t - 2.0) - 1.0);
    case Ease::Flash: return t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: t -= 1.0; return t * t * t + 1.0;
    case Ease::InOutCubic:
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * t * t * t;
        t -= 2.0;
        return 0.5 * (t * t * t + 2.0);
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: t -= 1.0; return -(t * t * t * t - 1.0);
    case Ease::InOutQuart:
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * t * t * t * t;
        t -= 2.0;
        return -0.5 * (t * t * t * t - 2.0);
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: t -= 1.0; return t * t * t * t * t + 1.0;
    case Ease::InOutQuint:
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * t * t * t * t * t;
        t -= 2.0;
        return 0.5 * (t * t * t * t * t + 2.0);
    case Ease::InExpo: return std::pow(2.0, 10.0 * (t - 1.0));
    case Ease::OutExpo: return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::InOutExpo:
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * std::pow(2.0, 10.0 * (t - 1.0));
        return 0.5 * (2.0 - std::pow(2.0, -10.0 * (t - 1.0)));
    case Ease::InCirc: return -(std::sqrt(1.0 - t * t) - 1.0);
    case Ease::OutCirc: t -= 1.0; return std::sqrt(1.0 - t * t);
    case Ease::InOutCirc:
        t *= 2.0;
        if (t < 1.0)
            return -0.5 * (std::sqrt(1.0 - t * t) - 1.0);
        t -= 2.0;
        return 0.5 * (std::sqrt(1.0 - t * t) + 1.0);
    case Ease::InElastic: return Elastic(t, p, period, true);
    case Ease::OutElastic: return Elastic(t, p, period, false);
    case Ease::InOutElastic:
        // The in-out period is 1.5 times as long, as in the usual formulation.
        if (t < 0.5)
            return 0.5 * Elastic(t * 2.0, p, period * 1.5, true);
        return 0.5 * Elastic(t * 2.0 - 1.0, p, period * 1.5, false) + 0.5;
    case Ease::InBack: return t * t * ((p + 1.0) * t - p);
    case Ease::OutBack: t -= 1.0; return t * t * ((p + 1.0) * t + p) + 1.0;
    case Ease::InOutBack: {
        const double s = p * 1.525;
        t *= 2.0;
        if (t < 1.0)
            return 0.5 * (t * t * ((s + 1.0) * t - s));
        t -= 2.0;
        return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);
    }
    case Ease::InBounce: return 1.0 - OutBounce(1.0 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce:
        if (t < 0.5)
            return 0.5 * (1.0 - OutBounce(1.0 - t * 2.0));
        return 0.5 * OutBounce(t * 2.0 - 1.0) + 0.5;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

bool IsElastic(Ease ease) noexcept
{
    return ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
}

} // namespace

float DefaultEaseParameter(Ease ease) noexcept
{
    return IsElastic(ease) ? kDefaultAmplitude : kDefaultOvershoot;
}

float EvaluateEase(Ease ease, float t, float parameter, float period) noexcept
{
    if (static_cast<unsigned>(ease) > static_cast<unsigned>(Ease::InOutFlash))
        return std::numeric_limits<float>::quiet_NaN();
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    const double p = IsElastic(ease) && parameter == kDefaultOvershoot ? kDefaultAmplitude : parameter;
    const double q = period > 0.0f ? period : kDefaultPeriod;
    return static_cast<float>(Evaluate(ease, t, p, q));
}

const char* EaseName(Ease ease) noexcept
{
    static const char* const names[] = {
        "Linear",     "InSine",    "OutSine",   "InOutSine",   "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",    "OutCubic",  "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",   "InOutQuint", "InExpo",    "OutExpo",    "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc",  "InElastic", "OutElastic", "InOutElastic", "InBack",  "OutBack",    "InOutBack",
        "InBounce",   "OutBounce", "InOutBounce", "Flash",     "InFlash",   "OutFlash",   "InOutFlash",
    };
    const auto index = static_cast<unsigned>(ease);
    return index < sizeof(names) / sizeof(names[0]) ? names[index] : "";
}

} // namespace Engine
