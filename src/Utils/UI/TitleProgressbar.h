#pragma once
// The title screen's loading bar: it moves through its stages, each at a random, stepwise pace,
// so that loading looks alive; a download can show its own progress in between.

#include <cstdint>
#include <memory>
#include <vector>

#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Localization/LString.h"

namespace Engine {
class Image;
class RectTransform;
class Sprite;
} // namespace Engine

namespace Platform::Localization::UI {
class LText;
}

namespace Utils::UI {

class TitleProgressbar final : public Engine::Component {
    SYS_OBJECT(TitleProgressbar)

public:
    struct State {
        SYS_TYPE(State)
        float Time = 0.0f;
        std::shared_ptr<Engine::Sprite> SliderSprite;
        Platform::Localization::LKeyPtr Text;
        float MaxPercent = 0.0f;
    };

    TitleProgressbar() { SkipPerFrameCallbacks(); }

    // An index outside the stages is an ArgumentOutOfRangeException naming it.
    void SetState(std::int32_t index);
    void ForceFinish(float time);
    void ShowExtraValue(const Platform::Localization::LStringPtr& text, float value);
    void SetSliderValue(float value);

    float LastValue() const noexcept { return _lastValue; }
    const Engine::TweenPtr& MainTween() const noexcept { return _mainTween; }

    std::weak_ptr<Engine::RectTransform> _sliderRoot;
    std::weak_ptr<Engine::Image> _slider;
    std::vector<State> _states;
    std::weak_ptr<Platform::Localization::UI::LText> _label;

protected:
    // A bar without stages has nothing to show.
    void Start() override
    {
        if (!_states.empty())
            SetState(0);
    }
    void OnDestroy() override;
    // The stages' keys are not in the type table: copies take them from the original.
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    void KillMain();

    Engine::TweenPtr _mainTween;
    Engine::TweenPtr _finishTween;
    float _lastValue = 0.0f;
};

} // namespace Utils::UI
