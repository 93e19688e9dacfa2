#pragma once
// Easing curves: the standard Penner equations, mapping a tween's linear progress t in 0..1 to
// the eased progress (which may leave 0..1 for back and elastic curves). Every curve gives exactly
// 0 at t = 0 and exactly 1 at t = 1. `kDefaultEase` is the one default used wherever no ease is
// given.

#include <cstdint>

namespace Engine {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // The flash family (a pulse used by outline effects) follows the quadratic curves here.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// The back curves' overshoot.
inline constexpr float kDefaultOvershoot = 1.70158f;
// The elastic curves' amplitude and period (as a fraction of the duration).
inline constexpr float kDefaultAmplitude = 1.0f;
inline constexpr float kDefaultPeriod = 0.3f;

// `parameter` is the overshoot of the back curves and the amplitude of the elastic ones (values
// below 1 count as 1); `period` is the elastic period (0: kDefaultPeriod). NaN for an unknown ease.
float EvaluateEase(Ease ease, float t, float parameter = kDefaultOvershoot, float period = 0.0f) noexcept;
// The parameter EvaluateEase uses when none is given: the overshoot or the amplitude.
float DefaultEaseParameter(Ease ease) noexcept;
const char* EaseName(Ease ease) noexcept;

} // namespace Engine
