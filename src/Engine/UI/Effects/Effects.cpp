#include "Engine/UI/Effects/Effects.h"

#include <cmath>
#include <utility>

#include "Engine/Tweens/Tween.h"
#include "Engine/Tweens/Tweens.h"

namespace Engine {

Effect::Effect() noexcept = default;

Effect::~Effect()
{
    Stop();
}

void Effect::Play(float duration, std::function<void()> onComplete)
{
    Stop();
    // Nothing would ever stop it again: OnDisable is what ends a run.
    if (!isActiveAndEnabled())
        return;
    _duration = duration;
    _progress = 0.0f;
    _playing = true;
    OnProgress(0.0f);
    _tween = Tweens::Virtual(0.0f, 1.0f, duration, [this](float p) {
        _progress = p;
        OnProgress(p);
    });
    _tween->SetEase(Ease::Linear).SetLink(*this);
    _tween->OnComplete([this, callback = std::move(onComplete)] {
        _progress = 1.0f;
        _playing = false;
        _tween.reset();
        if (callback)
            callback();
    });
}

void Effect::Stop()
{
    _playing = false;
    if (auto tween = std::move(_tween))
        tween->Kill(false);
}

void Effect::OnDisable()
{
    Stop();
}

void ParticleEffect::OnProgress(float progress)
{
    _emitted = static_cast<int>(std::floor(_rate * duration() * progress + 1e-4f));
}

} // namespace Engine
