#pragma once
// The hover and press highlight of a text button: a focus view shown and the label scaled up
// while the pointer is over it or presses it.

#include <memory>

#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"

namespace Engine {
class Label;
}

namespace Platform::Utils {

class ButtonHighlighter final : public Engine::Component,
                                public Engine::IPointerEnterHandler,
                                public Engine::IPointerExitHandler,
                                public Engine::IPointerDownHandler,
                                public Engine::IPointerUpHandler {
    SYS_OBJECT(ButtonHighlighter)

public:
    static constexpr float TextAnimationDuration = 0.15f;

    ButtonHighlighter() { SkipPerFrameCallbacks(); }

    void OnPointerEnter(Engine::PointerEventData&) override { Toggle(true, true); }
    void OnPointerExit(Engine::PointerEventData&) override { Toggle(false, true); }
    void OnPointerDown(Engine::PointerEventData&) override { Toggle(true, false); }
    void OnPointerUp(Engine::PointerEventData&) override { Toggle(false, false); }
    // Unless forced, nothing when the focus view already is in the wanted state.
    void Toggle(bool active, bool force);

    // Settings of the view template.
    std::weak_ptr<Engine::SceneObject> Focus;
    std::weak_ptr<Engine::Label> Text;
    float ScaleCoeff = 1.2f;

protected:
    void OnDestroy() override;

private:
    Engine::TweenPtr anim_;
};

} // namespace Platform::Utils
