#pragma once
// Self-running decorations of views: pulsing loading dots, glints that sweep an image now and
// then, a looping turn-and-fade, the dissolve of a used-up item view, and the one-frame restart of
// a view whose animations must begin again. Tweens are tied to the view they move, so they go
// with it; the dissolve's completion timer alone outlives the view, so its callback always comes.

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Core/Object.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class CanvasGroup;
class DissolveEffect;
class Label;
class ParticleEffect;
class ShineEffect;
} // namespace Engine

namespace Platform::UI {

class LoadingAnimation final : public Engine::Component {
    SYS_OBJECT(LoadingAnimation)

public:
    static constexpr float MinScale = 0.2f;

    LoadingAnimation() { SkipPerFrameCallbacks(); }

    void Show();

    // Settings of the view template.
    std::vector<Engine::Ref<Engine::Transform>> loadingDot;
    float dotAnimTime = 1.0f;
    float dotAnimDistanceTime = 0.2f;

    int loadingCount() const noexcept { return _loadingCount; }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    static Engine::Routine Pulse(LoadingAnimation* self);
    void KillDotTweens();

    int _loadingCount = 0;
    Engine::RoutineHandle _loop;
};

// When the next glint is due, shared by both glares.
class GlareTimer {
public:
    void Wake(float interval);
    // True once per due time, which then moves on by `interval`.
    bool Due(float interval);

private:
    float _nextGlareTime = 0.0f;
};

class GlareAnimation final : public Engine::Component {
    SYS_OBJECT(GlareAnimation)

public:
    std::weak_ptr<Engine::ShineEffect> _uIShiny;
    float _glareInterval = 3.0f;
    float _glareDuration = 1.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    GlareTimer _timer;
};

class SimpleGlare final : public Engine::Component {
    SYS_OBJECT(SimpleGlare)

public:
    ~SimpleGlare() override;

    std::weak_ptr<Engine::RectTransform> _glare;
    float _glareInterval = 3.0f;
    float _glareDuration = 1.0f;
    float _glareOffset = 100.0f;

protected:
    void Awake() override;
    void Update() override;

private:
    GlareTimer _timer;
    Engine::TweenPtr _glareTween;
};

class ChangeAnimation final : public Engine::Component {
    SYS_OBJECT(ChangeAnimation)

public:
    static constexpr float Duration = 2.0f;

    ChangeAnimation() { SkipPerFrameCallbacks(); }
    ~ChangeAnimation() override;

    void RunAnimation();

    std::weak_ptr<Engine::CanvasGroup> _canvasGroup;
    Engine::AnimationCurve _fadeAnimation;
    Sys::Vector3 _endRotateValue{0.0f, 0.0f, 360.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void KillTweens();

    std::vector<Engine::TweenPtr> _tweens;
};

class UIDissolver final : public Engine::Component {
    SYS_OBJECT(UIDissolver)

public:
    static constexpr float ExtraTime = 0.5f;

    UIDissolver() { SkipPerFrameCallbacks(); }
    ~UIDissolver() override;

    void AddDissolves(const std::vector<Engine::DissolveEffect*>& effects);
    void AddTexts(const std::vector<Engine::Label*>& texts);
    // `finishFunc` runs once, duration + 0.5 s later, even when the view is gone by then.
    void Dissolve(float duration, std::function<void()> finishFunc);
    Engine::ParticleEffect* Particles() const noexcept { return dissolveParticles.get(); }

    std::vector<Engine::Ref<Engine::DissolveEffect>> _imagesForDissolve;
    std::vector<Engine::Ref<Engine::Label>> _textsForHide;
    Engine::Ref<Engine::ParticleEffect> dissolveParticles;

protected:
    void OnDestroy() override;

private:
    Engine::TweenPtr _anim;
};

class RefreshTarget final : public Engine::Component {
    SYS_OBJECT(RefreshTarget)

public:
    RefreshTarget() { SkipPerFrameCallbacks(); }

    void Refresh();

    bool waitOnEnable = false;

protected:
    void OnEnable() override;

private:
    static Engine::Routine Restart(RefreshTarget* self);

    Engine::RoutineHandle _pending;
};

// Settings of a particle reduction for the web build; the phone builds leave the particles alone.
class WebGlParticleReducer final : public Engine::Component {
    SYS_OBJECT(WebGlParticleReducer)

public:
    struct Burst {
        int Index = 0;
        float Time = 0.0f;
        int Count = 0;
    };

    WebGlParticleReducer() { SkipPerFrameCallbacks(); }

    std::weak_ptr<Engine::ParticleEffect> _particleImage;
    bool _useBurst = true;
    Burst _burst;
    float _ratePerSecond = 0.0f;
    float _rateOverDuration = 0.0f;
    float _rateOverDistance = 0.0f;
};

} // namespace Platform::UI
