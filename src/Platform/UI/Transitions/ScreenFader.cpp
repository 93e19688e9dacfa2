/*
 * Covers the screen with a black image that fades in and out, and manages a splash image and a
 * loading spinner beside it. The static calls find the fader instance and hand over to
 * FadeRequest, which starts a tween or sets the alpha at once; both ways end in OnComplete, where
 * the caller's callback runs. Fade chains these steps: fade out, run the callback and wait for its
 * task, fade in. Only one fade is current, held in _anim with its request in _args, and a new
 * request first completes the one still running.
 */
#include "Platform/UI/Transitions/ScreenFader.h"

#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/Tween.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/WidgetTweens.h"
#include "Platform/UI/Transitions/LoadingIndicator.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

namespace {
// Callbacks are named in the log by a number of their own (0: none).
std::uint64_t g_nextCallbackId = 0;

// Anchors at opposite corners with no size delta make the object fill its parent and follow it
// when it is resized.
Engine::RectTransform* Stretch(Engine::SceneObject& object)
{
    auto* rect = object.rectTransform();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    return rect;
}
} // namespace

void ScreenFader::Awake()
{
    // Views set beforehand are kept. The black image alone decides: without it, all three views
    // are built and the other two references are replaced as well.
    if (!Engine::Live(BlackImage))
        BuildDefaultViews();
}

void ScreenFader::BuildDefaultViews()
{
    Engine::SceneObject* root = sceneObject();
    auto* canvas = root->GetComponent<Engine::Canvas>();
    if (!canvas) {
        Engine::SceneObject* holder = Engine::SceneObject::CreateUI("FaderCanvas", &root->transform());
        canvas = holder->AddComponent<Engine::Canvas>();
    }
    canvas->SetSortingOrder(kCanvasSortingOrder);
    Engine::Transform* parent = canvas->transform();

    Engine::SceneObject* black = Engine::SceneObject::CreateUI("Black", parent);
    Stretch(*black);
    auto* image = black->AddComponent<Engine::Image>();
    // Starts fully transparent, so building the views does not darken the screen.
    image->SetColor({0, 0, 0, 0});
    BlackImage = Engine::WeakOf(image);

    Engine::SceneObject* splash = Engine::SceneObject::CreateUI("Splash", parent);
    Stretch(*splash);
    SplashScreen = Engine::WeakOf(splash->AddComponent<Engine::Image>());
    splash->SetActive(false);

    Engine::SceneObject* loading = Engine::SceneObject::CreateUI("Loading", parent);
    // The spinner fades through this group; without it, LoadingIndicator would appear and vanish
    // abruptly.
    loading->AddComponent<Engine::CanvasGroup>();
    // Deactivated before the indicator is added, so that its Awake does not take the object as
    // shown and begin a fade-in.
    loading->SetActive(false);
    LoadingView = Engine::WeakOf(loading->AddComponent<LoadingIndicator>());
}

void ScreenFader::OnDestroy()
{
    // Kill(false) ends the tween without completing it, so the pending callback does not run
    // during teardown.
    if (auto anim = std::exchange(_anim, nullptr); anim && anim->IsActive())
        anim->Kill(false);
    EngineSingleton::OnDestroy();
}

bool ScreenFader::IsFading() const { return _anim && _anim->IsActive(); }

float ScreenFader::Alpha() const
{
    Engine::Image* black = Engine::Live(BlackImage);
    return black ? black->color().a : 0.0f;
}

// Both conditions are needed: a fade-in that has just begun may still have alpha 1, yet the screen
// is no longer staying black. Without a black image Alpha is 0 and the answer is false.
bool ScreenFader::IsFadedOut() const { return !IsFading() && Alpha() >= 1.0f; }

Engine::Image* ScreenFader::Splash() const { return Engine::Live(SplashScreen); }

LoadingIndicator* ScreenFader::Loading() const { return Engine::Live(LoadingView); }

std::string ScreenFader::FormatMessage(const Args& args)
{
    return Sys::Format("{0}: callback={1} alpha={2} duration={3}s ind={4}", args.logName,
                       static_cast<std::int64_t>(args.callbackId), args.targetAlpha, args.duration,
                       args.timeScaleIndependent);
}

void ScreenFader::FadeRequest(std::string logName, float targetAlpha, float duration, bool timeScaleIndependent,
                              Callback completed)
{
    Args args{std::move(logName), targetAlpha, duration, timeScaleIndependent, completed ? ++g_nextCallbackId : 0};
    if (IsFading()) {
        Core::Log::Warning(Sys::Format("{0} prev=[{1}: alpha={2} duration={3}s]", FormatMessage(args), _args.logName,
                                       _args.targetAlpha, _args.duration));
        // Completing runs the earlier request's callback before this fade starts.
        auto previous = _anim;
        // The local copy keeps the tween alive, because OnComplete resets _anim while Kill is
        // still running.
        previous->Kill(true);
    }
    _args = std::move(args);
    OnStart();
    Engine::Image* black = Engine::Live(BlackImage);
    const std::uint64_t id = _args.callbackId;
    // With a duration of 0 or less, or without an image, there is no tween: the alpha is set if
    // possible and the callback runs before this method returns.
    if (duration > 0.0f && black) {
        _anim = Engine::Tweens::Fade(*black, targetAlpha, duration);
        if (timeScaleIndependent)
            _anim->SetUpdate(Engine::TimeMode::Unscaled);
        Engine::Ref<ScreenFader> self(this);
        _anim->OnComplete([self, completed = std::move(completed), id] {
            if (self)
                self->OnComplete(completed, id);
        });
        return;
    }
    if (black) {
        Sys::Color color = black->color();
        color.a = targetAlpha;
        black->SetColor(color);
    }
    OnComplete(completed, id);
}

void ScreenFader::OnStart() { Core::Log::Message(FormatMessage(_args)); }

void ScreenFader::OnComplete(const Callback& completed, std::uint64_t callbackId)
{
    // Cleared before the callback runs, so the callback sees IsFading as false and can request the
    // next fade without being treated as an interruption.
    _anim.reset();
    if (!completed)
        return;
    Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    try {
        completed();
    } catch (...) {
        // An exception from the callback is logged and goes no further, so it reaches neither the
        // tween nor the caller of an immediate fade.
        Core::Log::Error(std::current_exception(), "Fade");
    }
    Core::Log::Message(Sys::Format("callback={0} time={1}ms", static_cast<std::int64_t>(callbackId),
                                   watch.ElapsedMilliseconds()));
}

void ScreenFader::ToggleLoadingInternal(bool active, bool force)
{
    LoadingIndicator* loading = Loading();
    if (!loading)
        return;
    // Plain calls are counted: after two true and one false the count is 1 and the spinner stays,
    // and a second false hides it. Force discards the count and starts again from 1 or 0.
    if (force)
        _loadingCounter = active ? 1 : 0;
    else
        _loadingCounter += active ? 1 : -1;
    if (_loadingCounter > 0) {
        loading->Toggle(true);
    } else {
        // A surplus false would make the count -1, and the next true would then reach only 0 and
        // show nothing.
        _loadingCounter = 0;
        loading->Toggle(false);
    }
}

void ScreenFader::FadeOut(float duration, Callback callback, bool timeScaleIndependent)
{
    if (ScreenFader* fader = Instance())
        fader->FadeRequest("OUT", 1.0f, duration, timeScaleIndependent, std::move(callback));
}

void ScreenFader::FadeIn(float duration, Callback callback, bool timeScaleIndependent)
{
    if (ScreenFader* fader = Instance())
        fader->FadeRequest("IN", 0.0f, duration, timeScaleIndependent, std::move(callback));
}

Sys::Task<> ScreenFader::FadeOutAsync(float duration, bool timeScaleIndependent)
{
    Sys::TaskCompletionSource<void> source;
    // The callback holds its own copy of the source, which completes the task returned below. When
    // a fader takes a request with duration 0, the task is already complete on return.
    FadeOut(duration, [source] { source.TrySetResult(); }, timeScaleIndependent);
    return source.Task();
}

void ScreenFader::Fade(float fadeOutTime, float fadeInTime, FadeCallbackAsync callback)
{
    // A negative time skips the fade-out, while 0 still turns the screen black at once. Fade(0.5,
    // -1, callback) fades out, runs the callback and leaves the screen black; Fade(-1, 0.3,
    // callback) runs the callback first and then only fades in.
    if (fadeOutTime >= 0.0f) {
        FadeOut(fadeOutTime, [fadeInTime, callback = std::move(callback)] { Sys::Detach(OnFade(fadeInTime, callback)); });
        return;
    }
    Sys::Detach(OnFade(fadeInTime, std::move(callback)));
}

void ScreenFader::Fade(float fadeOutTime, float fadeInTime, Callback callback)
{
    FadeCallbackAsync wrapped;
    // An empty callback leaves the wrapper empty too, so OnFade skips that step.
    if (callback)
        wrapped = [callback = std::move(callback)] { return InvokeAsync(callback); };
    Fade(fadeOutTime, fadeInTime, std::move(wrapped));
}

Sys::Task<> ScreenFader::InvokeAsync(const Callback& callback)
{
    if (callback)
        callback();
    return Sys::Task<>::CompletedTask();
}

// The callback is taken by value, so the coroutine holds its own copy after the function that
// started it is gone.
Sys::Task<> ScreenFader::OnFade(float fadeInTime, FadeCallbackAsync callback)
{
    if (callback) {
        try {
            Sys::Task<> running = callback();
            co_await running;
        } catch (...) {
            Core::Log::Error(std::current_exception(), "OnFade");
        }
    }
    // Reached even when the callback failed, so an error does not leave the screen black.
    if (fadeInTime >= 0.0f)
        FadeIn(fadeInTime);
}

void ScreenFader::ToggleLoading(bool active, bool force)
{
    if (ScreenFader* fader = Instance())
        fader->ToggleLoadingInternal(active, force);
}

void ScreenFader::Toggle(bool active)
{
    // Here active means black: true covers the screen at once and false uncovers it.
    if (active)
        FadeOut(0.0f);
    else
        FadeIn(0.0f);
}

float ScreenFader::SplashScreenScale()
{
    ScreenFader* fader = WeakInstance();
    Engine::Image* splash = fader ? fader->Splash() : nullptr;
    // A hidden splash counts as scale 0, whatever scale its transform still has.
    if (!splash || !splash->sceneObject()->activeSelf())
        return 0.0f;
    return splash->transform()->localScale().x;
}

void ScreenFader::SetSplashScreenScale(float scale)
{
    ScreenFader* fader = WeakInstance();
    Engine::Image* splash = fader ? fader->Splash() : nullptr;
    if (!splash)
        return;
    if (scale > 0.0f) {
        splash->transform()->SetLocalScale({scale, scale, scale});
        splash->sceneObject()->SetActive(true);
    } else {
        // Hiding leaves the transform's scale alone, since SplashScreenScale reports 0 for an
        // inactive object. After SetSplashScreenScale(1.5) and then 0, it returns 0 and
        // SplashScreenActive is false.
        splash->sceneObject()->SetActive(false);
    }
}

bool ScreenFader::SplashScreenActive() { return SplashScreenScale() > 0.0f; }

// Activating sets the scale to 1, which replaces a different scale set earlier.
void ScreenFader::SetSplashScreenActive(bool active) { SetSplashScreenScale(active ? 1.0f : 0.0f); }

bool ScreenFader::IsFadedOutNow()
{
    ScreenFader* fader = WeakInstance();
    return fader && fader->IsFadedOut();
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::ScreenFader, "Platform.UI.ScreenFader")
{
    using F = Platform::UI::ScreenFader;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("BlackImage", &F::BlackImage);
    t.Field("SplashScreen", &F::SplashScreen);
    t.Field("LoadingView", &F::LoadingView);
}
