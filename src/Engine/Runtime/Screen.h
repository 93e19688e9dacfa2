#pragma once
// The display: size in pixels, the safe area (the part clear of notches and rounded corners), the
// density and the current resolution with its refresh rate. The App keeps one; tests and the
// window back end set it. Without an explicit safe area it is the whole screen.

#include <cstdint>

#include "Shared/Base/Sys/Math/Rect.h"

namespace Engine {

// The refresh rate as the display reports it: a ratio whose denominator may be 0.
struct RefreshRate {
    std::uint32_t numerator = 60;
    std::uint32_t denominator = 1;
    // numerator / denominator in double precision (infinite or NaN for a zero denominator).
    double value() const noexcept
    {
        return static_cast<double>(numerator) / static_cast<double>(denominator);
    }
};

struct Resolution {
    int width = 0;
    int height = 0;
    RefreshRate refreshRateRatio;
};

struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
    RefreshRate refreshRate;
    bool safeAreaSet = false;
    Sys::Rect safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};
    // Bumped on every change, so dependants (root canvases) can notice.
    std::uint64_t version = 0;
};

// The current App's screen.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Sys::Rect safeArea();
    static Resolution currentResolution();

    // A new size; a safe area that was never set follows it.
    static void SetSize(int width, int height);
    static void SetSafeArea(const Sys::Rect& area);
    static void ResetSafeArea();
    static void SetDpi(float dpi);
    static void SetRefreshRate(std::uint32_t numerator, std::uint32_t denominator);
    static const ScreenState& state();
};

} // namespace Engine
