#include "Platform/UI/Effects/ViewEffects.h"

#include "Engine/Runtime/App.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tweens.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Effects/Effects.h"
#include "Engine/UI/Widgets/Label.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

// ---- LoadingAnimation ----

void LoadingAnimation::OnEnable()
{
    Show();
}

void LoadingAnimation::Show()
{
    const auto count = static_cast<float>(loadingDot.size());
    for (std::size_t i = 0; i < loadingDot.size(); ++i) {
        Engine::Transform* dot = loadingDot[i].get();
        if (!dot)
            continue;
        const auto index = static_cast<float>(i);
        Engine::Tweens::Kill(*dot);
        const float scale = 0.8f / count * index + MinScale;
        dot->SetLocalScale({scale, scale, scale});
        Engine::Tweens::Scale(*dot, MinScale, dotAnimTime / count * index)
            ->SetEase(Engine::Ease::InSine)
            .SetUpdate(Engine::TimeMode::Unscaled)
            .SetLink(*dot);
    }
    sceneObject()->SetActive(true);
    StopRoutine(_loop);
    if (isActiveAndEnabled())
        _loop = StartRoutine(Pulse(this), "LoadingAnimation");
}

Engine::Routine LoadingAnimation::Pulse(LoadingAnimation* self)
{
    // Hosted by the view: the routine ends when the view is disabled or destroyed.
    for (;;) {
        if (self->loadingDot.empty())
            co_return;
        self->_loadingCount %= static_cast<int>(self->loadingDot.size());
        const Engine::Ref<Engine::Transform> dot = self->loadingDot[static_cast<std::size_t>(self->_loadingCount)];
        if (dot) {
            Engine::Tweens::Kill(*dot);
            dot->SetLocalScale(Sys::Vector3::one);
        }
        co_await Engine::WaitSeconds(self->dotAnimDistanceTime);
        if (dot)
            Engine::Tweens::Scale(*dot, MinScale, self->dotAnimTime)->SetEase(Engine::Ease::InSine).SetLink(*dot);
        self->_loadingCount = (self->_loadingCount + 1) % static_cast<int>(self->loadingDot.size());
    }
}

void LoadingAnimation::KillDotTweens()
{
    for (const auto& dot : loadingDot) {
        if (dot)
            Engine::Tweens::Kill(*dot);
    }
}

void LoadingAnimation::OnDestroy()
{
    KillDotTweens();
}

// ---- glares ----

void GlareTimer::Wake(float interval)
{
    const auto draw = static_cast<float>(Engine::App::Current().Random().NextDouble());
    _nextGlareTime = Engine::Time::time() + draw * interval;
}

bool GlareTimer::Due(float interval)
{
    const float now = Engine::Time::time();
    if (now < _nextGlareTime)
        return false;
    _nextGlareTime = now + interval;
    return true;
}

void GlareAnimation::Awake()
{
    _timer.Wake(_glareInterval);
}

void GlareAnimation::Update()
{
    if (!_timer.Due(_glareInterval))
        return;
    // A shine effect restarts its run when played again, which kills the previous glint.
    if (const auto shiny = _uIShiny.lock())
        shiny->Play(_glareDuration);
}

SimpleGlare::~SimpleGlare()
{
    if (_glareTween)
        _glareTween->Kill(false);
}

void SimpleGlare::Awake()
{
    _timer.Wake(_glareInterval);
}

void SimpleGlare::Update()
{
    if (!_timer.Due(_glareInterval))
        return;
    if (_glareTween)
        _glareTween->Kill(false);
    _glareTween = nullptr;
    const auto glare = _glare.lock();
    if (!glare)
        return;
    glare->SetLocalPosition({-_glareOffset, 0.0f, 0.0f});
    _glareTween = Engine::Tweens::LocalMoveX(*glare, _glareOffset, _glareDuration);
    _glareTween->SetEase(Engine::Ease::Linear).SetLink(*this);
}

// ---- ChangeAnimation ----

ChangeAnimation::~ChangeAnimation()
{
    KillTweens();
}

void ChangeAnimation::OnEnable()
{
    RunAnimation();
}

void ChangeAnimation::OnDisable()
{
    KillTweens();
}

void ChangeAnimation::KillTweens()
{
    for (const auto& tween : _tweens)
        tween->Kill(false);
    _tweens.clear();
}

void ChangeAnimation::RunAnimation()
{
    _tweens.clear();
    Engine::Transform& node = *transform();
    node.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    Engine::TweenPtr turn =
        Engine::Tweens::LocalRotate(node, _endRotateValue, Duration, Engine::RotateMode::FastBeyond360);
    turn->SetEase(Engine::Ease::Linear).SetLink(*this);
    _tweens.push_back(turn);
    const auto group = _canvasGroup.lock();
    if (!group)
        return;
    group->SetAlpha(0.0f);
    Engine::TweenPtr fade = Engine::Tweens::Fade(*group, 1.0f, Duration);
    fade->SetEase(_fadeAnimation).SetLink(*this);
    fade->OnComplete([this] {
        // Linked: the delayed call goes with the view, so `this` is alive when it runs.
        Engine::TweenPtr again = Engine::Tweens::DelayedCall(Duration, [this] { RunAnimation(); },
                                                             Engine::TimeMode::Unscaled);
        again->SetLink(*this);
        _tweens.push_back(again);
    });
    _tweens.push_back(fade);
}

// ---- UIDissolver ----

UIDissolver::~UIDissolver() = default;

void UIDissolver::AddDissolves(const std::vector<Engine::DissolveEffect*>& effects)
{
    for (Engine::DissolveEffect* effect : effects)
        _imagesForDissolve.emplace_back(effect);
}

void UIDissolver::AddTexts(const std::vector<Engine::Label*>& texts)
{
    for (Engine::Label* text : texts)
        _textsForHide.emplace_back(text);
}

void UIDissolver::Dissolve(float duration, std::function<void()> finishFunc)
{
    if (_anim)
        _anim->Kill(false);
    for (const auto& effect : _imagesForDissolve) {
        if (!effect)
            continue;
        effect->SetEnabled(true);
        effect->Play(duration);
    }
    if (Engine::ParticleEffect* particles = dissolveParticles.get()) {
        particles->sceneObject()->SetActive(true);
        particles->Play(duration);
    }
    // Not linked: whoever waits for the dissolve hears of its end even when the view went first.
    _anim = Engine::Tweens::Virtual(1.0f, 0.0f, duration + ExtraTime, [](float) {});
    _anim->OnComplete([finish = std::move(finishFunc)] {
        if (finish)
            finish();
    });
    for (const auto& text : _textsForHide) {
        if (!text)
            continue;
        Engine::Transform& node = *text->transform();
        _anim = Engine::Tweens::Scale(node, 0.0f, duration / 5.0f);
        _anim->SetDelay(ExtraTime).SetLink(*this);
    }
}

void UIDissolver::OnDestroy()
{
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
}

// ---- RefreshTarget ----

void RefreshTarget::OnEnable()
{
    if (waitOnEnable)
        Refresh();
}

void RefreshTarget::Refresh()
{
    if (!sceneObject()->activeInHierarchy()) {
        waitOnEnable = true;
        return;
    }
    waitOnEnable = false;
    StopRoutine(_pending);
    _pending = StartRoutine(Restart(this), "RefreshTarget");
}

Engine::Routine RefreshTarget::Restart(RefreshTarget* self)
{
    co_await Engine::NextFrame{};
    Engine::SceneObject* object = self->sceneObject();
    // Switching the object off stops this routine; nothing of it runs after the first call.
    self->_pending = {};
    object->SetActive(false);
    object->SetActive(true);
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::LoadingAnimation, "Platform.UI.LoadingAnimation")
{
    using L = Platform::UI::LoadingAnimation;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("dotAnimTime", &L::dotAnimTime);
    t.Field("dotAnimDistanceTime", &L::dotAnimDistanceTime);
}

SYS_DEFINE_TYPE(Platform::UI::GlareAnimation, "Platform.UI.GlareAnimation")
{
    using G = Platform::UI::GlareAnimation;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_uIShiny", &G::_uIShiny);
    t.Field("_glareInterval", &G::_glareInterval);
    t.Field("_glareDuration", &G::_glareDuration);
}

SYS_DEFINE_TYPE(Platform::UI::SimpleGlare, "Platform.UI.SimpleGlare")
{
    using G = Platform::UI::SimpleGlare;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_glare", &G::_glare);
    t.Field("_glareInterval", &G::_glareInterval);
    t.Field("_glareDuration", &G::_glareDuration);
    t.Field("_glareOffset", &G::_glareOffset);
}

SYS_DEFINE_TYPE(Platform::UI::ChangeAnimation, "Platform.UI.ChangeAnimation")
{
    using C = Platform::UI::ChangeAnimation;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_canvasGroup", &C::_canvasGroup);
}

SYS_DEFINE_TYPE(Platform::UI::UIDissolver, "Platform.UI.UIDissolver")
{
    t.Base<Engine::Component>().Module("Platform");
}

SYS_DEFINE_TYPE(Platform::UI::RefreshTarget, "Platform.UI.RefreshTarget")
{
    using R = Platform::UI::RefreshTarget;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("waitOnEnable", &R::waitOnEnable);
}

SYS_DEFINE_TYPE(Platform::UI::WebGlParticleReducer, "Platform.UI.WebGlParticleReducer")
{
    using W = Platform::UI::WebGlParticleReducer;
    t.Base<Engine::Component>().Module("Platform");
    t.Field("_particleImage", &W::_particleImage);
    t.Field("_useBurst", &W::_useBurst);
    t.Field("_ratePerSecond", &W::_ratePerSecond);
    t.Field("_rateOverDuration", &W::_rateOverDuration);
    t.Field("_rateOverDistance", &W::_rateOverDistance);
}
