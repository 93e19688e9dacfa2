#pragma once
// The one full-screen fader: a black image over everything whose opacity is tweened to black
// (fade-out) or clear (fade-in), a splash image for start-up and a counted loading indicator.
// Its operations are static and go to the singleton; every fade start, completed callback and
// overlapping fade is logged so that transitions can be followed in the field. A fader made
// without a template builds its own black image and indicator on a canvas above every panel.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Platform/UI/Utils/EngineSingleton.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Engine {
class Image;
class Tween;
} // namespace Engine

namespace Platform::UI {

class LoadingIndicator;

struct Constants {
    static constexpr float FadeTime = 0.55f;
    // A fade time that skips its fade.
    static constexpr float Skip = std::numeric_limits<float>::lowest();
};

class ScreenFader final : public Utils::EngineSingleton<ScreenFader> {
    SYS_OBJECT(ScreenFader)

public:
    using Callback = std::function<void()>;
    using FadeCallbackAsync = std::function<Sys::Task<>()>;

    // Sorting order of the canvas a fader without a template builds, above every panel canvas.
    static constexpr std::int32_t kCanvasSortingOrder = 30000;

    static void FadeOut(float duration, Callback callback = {}, bool timeScaleIndependent = false);
    static void FadeIn(float duration, Callback callback = {}, bool timeScaleIndependent = false);
    static Sys::Task<> FadeOutAsync(float duration, bool timeScaleIndependent = false);
    // Out (unless the time is below 0), the action while black, then in (unless below 0).
    static void Fade(float fadeOutTime, float fadeInTime, FadeCallbackAsync callback);
    static void Fade(float fadeOutTime, float fadeInTime, Callback callback);
    static Sys::Task<> InvokeAsync(const Callback& callback);
    static void ToggleLoading(bool active, bool force = false);
    // Black (true) or clear at once.
    static void Toggle(bool active);
    static bool SplashScreenActive();
    static void SetSplashScreenActive(bool active);
    // Never makes a fader: 0 without one or with the splash hidden.
    static float SplashScreenScale();
    static void SetSplashScreenScale(float scale);
    // The fader exists, no tween runs and the screen is black.
    static bool IsFadedOutNow();

    bool IsFading() const;
    float Alpha() const;
    bool IsFadedOut() const;
    Engine::Image* Splash() const;
    LoadingIndicator* Loading() const;
    int loadingCounter() const noexcept { return _loadingCounter; }

    void FadeRequest(std::string logName, float targetAlpha, float duration, bool timeScaleIndependent,
                     Callback completed);
    void ToggleLoadingInternal(bool active, bool force);

    // Settings of the fader's template.
    std::weak_ptr<Engine::Image> BlackImage;
    std::weak_ptr<Engine::Image> SplashScreen;
    std::weak_ptr<LoadingIndicator> LoadingView;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    struct Args {
        std::string logName;
        float targetAlpha = 0.0f;
        float duration = 0.0f;
        bool timeScaleIndependent = false;
        std::uint64_t callbackId = 0;
    };
    static std::string FormatMessage(const Args& args);
    static Sys::Task<> OnFade(float fadeInTime, FadeCallbackAsync callback);
    void OnStart();
    void OnComplete(const Callback& completed, std::uint64_t callbackId);
    void BuildDefaultViews();

    Args _args;
    std::shared_ptr<Engine::Tween> _anim;
    int _loadingCounter = 0;
};

} // namespace Platform::UI
