#pragma once
// A spinner that fades itself in when shown and fades out before it hides, through the group
// component on its own object.

#include <memory>

#include "Engine/Scene/Component.h"

namespace Engine {
class CanvasGroup;
class Tween;
} // namespace Engine

namespace Platform::UI {

class LoadingIndicator final : public Engine::Component {
    SYS_OBJECT(LoadingIndicator)

public:
    static constexpr float kDefaultFadeDuration = 0.5f;

    LoadingIndicator();
    void Toggle(bool active);
    Engine::CanvasGroup* Group();
    bool isActive() const noexcept { return _isActive; }

    float _fadeDuration = kDefaultFadeDuration;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void KillAnim(bool complete);
    void FadeTo(float alpha, bool hideAtEnd);

    std::weak_ptr<Engine::CanvasGroup> _group;
    std::shared_ptr<Engine::Tween> _anim;
    bool _isActive = false;
    bool _stateKnown = false;
};

} // namespace Platform::UI
