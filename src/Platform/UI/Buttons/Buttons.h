#pragma once
// The press feedback and small state widgets of the game's panels: the game's button (a sound per
// pointer phase, a squeeze while pressed), a two-state switch that slides its handle, a tab
// coloured as selected or not, and a button that slides and fades in when shown. Every tween is
// tied to the node it moves, so it goes with the view.

#include <cstdint>
#include <memory>

#include "Engine/Core/Event.h"
#include "Engine/Animation/AnimationCurve.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/UI/Utils/PlatformFeedback.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class CanvasGroup;
class Image;
class ShineEffect;
class Label;
class Sprite;
} // namespace Engine

namespace Platform::UI {

// A data asset: the sounds of the four pointer phases.
struct ButtonSounds {
    Utils::EventReference OnEnter;
    Utils::EventReference OnExit;
    Utils::EventReference OnDown;
    Utils::EventReference OnUp;
};

enum class ButtonAnimationtype : std::int32_t { None = 0, Elastic = 1, Back = 2 };

class ButtonBase : public Engine::Button,
                   public Engine::IPointerDownHandler,
                   public Engine::IPointerUpHandler,
                   public Engine::IPointerEnterHandler,
                   public Engine::IPointerExitHandler {
    SYS_OBJECT(ButtonBase)

public:
    static constexpr float PressedScale = 0.95f;
    static constexpr float PressDuration = 0.1f;

    ButtonBase() { SkipPerFrameCallbacks(); }

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;

    static void PlaySound(const Utils::EventReference& eventReference);
    Engine::CanvasGroup* CanvasGroup() const noexcept;

    // Settings of the view template.
    std::shared_ptr<ButtonSounds> _sounds;
    ButtonAnimationtype _buttonAnimType = ButtonAnimationtype::Elastic;
    bool _showAnimation = true;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // The press ends (up or exit): the sound, and the scale back by the animation type.
    void Release(const Utils::EventReference ButtonSounds::*sound);

    bool _isDown = false;
    Engine::Transform* _target = nullptr;
    Sys::Vector3 _scaleOrg{1.0f, 1.0f, 1.0f};
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
};

class Switch final : public Engine::Component, public Engine::IPointerClickHandler {
    SYS_OBJECT(Switch)

public:
    static constexpr float Duration = 0.4f;

    Switch() { SkipPerFrameCallbacks(); }

    bool isOn() const noexcept { return state_; }
    void SetIsOn(bool value) { Toggle(value, false); }
    // Nothing when already in that state. With effects the handle slides, and the state and the
    // event change when the slide completes.
    void Toggle(bool stateNew, bool showEffects);
    void Set(bool stateNew);
    void Refresh();
    void OnPointerClick(Engine::PointerEventData& data) override;

    Engine::Event<bool> onValueChanged;

    // Settings of the view template: four distinct nodes, and the state labels (not changed at run
    // time).
    std::weak_ptr<Engine::Label> TextOn, TextOff;
    std::weak_ptr<Engine::SceneObject> BackOn, BackOff, HandleOn, HandleOff;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Shows the first two, hides the other two.
    static void Reset(Engine::SceneObject* handleShown, Engine::SceneObject* backShown,
                      Engine::SceneObject* handleHidden, Engine::SceneObject* backHidden);
    void Animate(Engine::SceneObject* handleFrom, Engine::SceneObject* backFrom, Engine::SceneObject* handleTo,
                 Engine::SceneObject* backTo, const Sys::Vector3& from, const Sys::Vector3& to, bool stateNew);

    bool state_ = true;
    Sys::Vector3 positionOnInitial_{};
    Sys::Vector3 positionOffInitial_{};
    Engine::TweenPtr anim_;
};

class SimpleSelectTab final : public Engine::Component {
    SYS_OBJECT(SimpleSelectTab)

public:
    SimpleSelectTab() { SkipPerFrameCallbacks(); }

    // The background is shown only when it has a sprite.
    void Select(bool value);

    std::weak_ptr<Engine::Label> _text;
    std::weak_ptr<Engine::Image> _background;
    Sys::Color _selectTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    Sys::Color _deselectTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<Engine::Sprite> _selectBackgroundSprite;
    std::shared_ptr<Engine::Sprite> _deselectBackgroundSprite;
};

enum class AppearDirection : std::int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

class AppearingButton final : public Engine::Component {
    SYS_OBJECT(AppearingButton)

public:
    AppearingButton() { SkipPerFrameCallbacks(); }

    Sys::Vector3 Offset() const noexcept;
    // Shown: slides by -Offset and fades in; hidden (after a disable): back by +Offset, invisible.
    void OnEnableBuyButton(bool isEnabled);

    AppearDirection dissapearDirection = AppearDirection::Right;
    float animOffset = 3.0f;
    float animDuration = 0.25f;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool prevState_ = false;
    Engine::Ref<Engine::CanvasGroup> canvasGroup_;
    Utils::TweenContainer anims_;
};

// Shines and flashes a button at intervals to draw the eye. Disabling stops the blink but keeps it
// marked active, so that enabling resumes it.
class ButtonBlinkAnimation final : public Engine::Component {
    SYS_OBJECT(ButtonBlinkAnimation)

public:
    static constexpr float ShineDuration = 0.5f;
    static constexpr float FlashDelay = 0.4f;
    static constexpr float FlashDuration = 0.4f;

    ButtonBlinkAnimation() { SkipPerFrameCallbacks(); }

    // Nothing when the blink runs already.
    void Play();
    bool IsBlinking() const noexcept { return _loop.IsRunning(); }

    // Settings of the view template: the glint, the flash laid over the button, the seconds
    // between blinks and the flash's easing.
    bool _playOnStart = false;
    std::weak_ptr<Engine::ShineEffect> _shiny;
    std::weak_ptr<Engine::CanvasGroup> _foreground;
    float _interval = 3.0f;
    Engine::AnimationCurve _foregroundAlphaCurve = Engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static Engine::Routine Loop(ButtonBlinkAnimation* self);
    void StartLoop();
    void KillTweens();

    bool _isActive = false;
    Engine::RoutineHandle _loop;
    Engine::TweenPtr _foregroundTween;
};

} // namespace Platform::UI
