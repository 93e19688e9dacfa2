#pragma once
// Visual effects as state-holding components. Headless, they only record what a renderer would
// draw; played, each runs a linear progress 0..1 over scaled frame time and then calls back.
// Disabling or destroying the host ends a playing effect without the callback. The settings
// (colour, strength, particle rate) are registered, so templates name the effects and set them;
// copies take the settings, never a run in progress.

#include <functional>
#include <memory>

#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Math/Color.h"

namespace Engine {

class Tween;

class Effect : public Component {
    SYS_OBJECT(Effect)

public:
    ~Effect() override;

    const Sys::Color& color() const noexcept { return _color; }
    void SetColor(const Sys::Color& color) noexcept { _color = color; }
    float strength() const noexcept { return _strength; }
    void SetStrength(float value) noexcept { _strength = value; }
    float progress() const noexcept { return _progress; }
    bool isPlaying() const noexcept { return _playing; }
    float duration() const noexcept { return _duration; }

    // Restarts when already playing (the earlier run ends without its callback). A host that is
    // not active and enabled plays nothing.
    void Play(float duration, std::function<void()> onComplete = {});
    void Stop();

protected:
    Effect() noexcept;
    void OnDisable() override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;
    virtual void OnProgress(float /*progress*/) {}

private:
    Sys::Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    float _strength = 1.0f;
    float _progress = 0.0f;
    float _duration = 0.0f;
    bool _playing = false;
    std::shared_ptr<Tween> _tween;
};

class GlowEffect : public Effect {
    SYS_OBJECT(GlowEffect)

public:
    GlowEffect() noexcept = default;
};
class ShineEffect : public Effect {
    SYS_OBJECT(ShineEffect)

public:
    ShineEffect() noexcept = default;
};
class DissolveEffect : public Effect {
    SYS_OBJECT(DissolveEffect)

public:
    DissolveEffect() noexcept = default;
};
class OutlineEffect : public Effect {
    SYS_OBJECT(OutlineEffect)

public:
    OutlineEffect() noexcept = default;
};
class CutOutEffect : public Effect {
    SYS_OBJECT(CutOutEffect)

public:
    CutOutEffect() noexcept = default;
};

// Emits `rate` particles per second of a run; emittedCount() counts those of the current run.
class ParticleEffect : public Effect {
    SYS_OBJECT(ParticleEffect)

public:
    ParticleEffect() noexcept = default;
    float rate() const noexcept { return _rate; }
    void SetRate(float value) noexcept { _rate = value; }
    int emittedCount() const noexcept { return _emitted; }

protected:
    void OnProgress(float progress) override;
    void OnCloneFrom(const Component& source, CloneContext& context) override;

private:
    float _rate = 10.0f;
    int _emitted = 0;
};

} // namespace Engine
