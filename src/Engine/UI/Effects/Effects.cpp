/*
 * Plays timed effects by driving a progress value with a linear tween, and registers the effect
 * types. Play creates the tween; each step stores the progress and passes it to OnProgress, which
 * a subclass turns into its own state. A run ends early only through Stop, which a restart,
 * disabling and destruction all use.
 */
#include "Engine/UI/Effects/Effects.h"

#include <cmath>
#include <utility>

#include "Engine/Tweens/Tween.h"
#include "Engine/Tweens/Tweens.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

Effect::Effect() noexcept = default;

// The tween's callbacks capture this, so the tween must be killed before the object goes away.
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
    // Lets a subclass reset what an earlier run left, such as the emitted count, before the first
    // tween step.
    OnProgress(0.0f);
    _tween = Tweens::Virtual(0.0f, 1.0f, duration, [this](float p) {
        _progress = p;
        OnProgress(p);
    });
    _tween->SetEase(Ease::Linear).SetLink(*this);
    // The state is cleared before the callback runs, so a callback may call Play again without the
    // new run being overwritten here.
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
    // Moving the pointer out leaves _tween null before Kill runs.
    if (auto tween = std::move(_tween))
        tween->Kill(false);
}

void Effect::OnDisable()
{
    Stop();
}

void Effect::OnCloneFrom(const Component& source, CloneContext&)
{
    const auto& other = static_cast<const Effect&>(source);
    _color = other._color;
    _strength = other._strength;
}

void ParticleEffect::OnCloneFrom(const Component& source, CloneContext& context)
{
    Effect::OnCloneFrom(source, context);
    _rate = static_cast<const ParticleEffect&>(source)._rate;
}

void ParticleEffect::OnProgress(float progress)
{
    // Derived from the progress instead of summed per frame, so uneven frames lose nothing: rate
    // 10 over 2 seconds gives 10 at progress 0.5. The small addend keeps a product just under a
    // whole number from being rounded down.
    _emitted = static_cast<int>(std::floor(_rate * duration() * progress + 1e-4f));
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Effect, "Engine.Effect")
{
    using E = Engine::Effect;
    t.Base<Engine::Component>().Module("Engine").Abstract();
    t.Property("color", &E::color).Setter(&E::SetColor);
    t.Property("strength", &E::strength).Setter(&E::SetStrength);
}
SYS_DEFINE_TYPE(Engine::GlowEffect, "Engine.GlowEffect")
{
    t.Base<Engine::Effect>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::ShineEffect, "Engine.ShineEffect")
{
    t.Base<Engine::Effect>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::DissolveEffect, "Engine.DissolveEffect")
{
    t.Base<Engine::Effect>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::OutlineEffect, "Engine.OutlineEffect")
{
    t.Base<Engine::Effect>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::CutOutEffect, "Engine.CutOutEffect")
{
    t.Base<Engine::Effect>().Module("Engine");
}
SYS_DEFINE_TYPE(Engine::ParticleEffect, "Engine.ParticleEffect")
{
    using P = Engine::ParticleEffect;
    t.Base<Engine::Effect>().Module("Engine");
    t.Property("rate", &P::rate).Setter(&P::SetRate);
}
