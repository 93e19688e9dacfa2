#pragma once
// A figure that the player can pick glows with a pulsing outline while it waits, a stronger one
// while it is held and none when disabled, and it invites the touch with a speech bubble that
// pops up after a delay. The bubble is also a floating hint of its own that can follow a target.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Ease.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/Utils/TweenContainer.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class Button;
class CanvasGroup;
class RectTransform;
class Transform;
class VerticalLayoutGroup;
} // namespace Engine

namespace Platform::Localization::UI {
class LText;
}

namespace Utils::UI {

// The drawn figure whose material carries the outline: the skeletal-animation graphic implements
// it. The selectable gives the figure a material of its own before it changes the outline.
class IOutlinedGraphic {
public:
    virtual void UseOwnMaterial() = 0;
    virtual float GetMaterialFloat(const std::string& property) const = 0;
    virtual void SetMaterialFloat(const std::string& property, float value) = 0;
    virtual void SetMaterialColor(const std::string& property, const Sys::Color& value) = 0;

protected:
    ~IOutlinedGraphic() = default;
};

// Character speech bubbles derive from it (they add a name and a tap-to-continue line).
class OutlinedTooltip : public Engine::Component {
    SYS_OBJECT(OutlinedTooltip)

public:
    static constexpr float ScaleAppearDuration = 0.5f;
    static constexpr float OpacityToggleDuration = 0.3f;
    // How long a bubble without a button stays before it hides itself.
    static constexpr float AutoHideDelay = 3.0f;

    OutlinedTooltip() = default;

    // Caches the root's parts, wires its button and leaves the bubble hidden.
    void Setup(float restartTime);
    void Show(Engine::Button* additional = nullptr);
    void Hide();
    // Shows the bubble (without an additional button) after `delay` seconds.
    void Restart(float delay);
    void SetPosition(const Engine::Transform* target, const Sys::Vector2& offset, bool isFloating);
    void Cleanup();

    Platform::Localization::LKeyPtr Text() const;
    void SetText(const Platform::Localization::LStringPtr& text);

    float RestartTime() const noexcept { return _restartTime; }
    void SetRestartTime(float seconds) noexcept { _restartTime = seconds; }
    Engine::Button* ButtonAdditional() const noexcept { return _buttonAdditional.get(); }
    void SetButtonAdditional(Engine::Button* button);

    Engine::Event<> OnClick;

    // Settings of the view template.
    std::weak_ptr<Engine::SceneObject> Root;
    std::weak_ptr<Platform::Localization::UI::LText> Content;
    bool IsFloating = false;
    Sys::Vector2 Offset{};
    std::weak_ptr<Engine::VerticalLayoutGroup> VerticalLayout;
    bool useOneLineFix = true;

protected:
    void Update() override;
    void OnDestroy() override { Cleanup(); }

private:
    void HideInternal();
    void CleanupInternal();
    void OnTouch();
    void PlaceAtTarget();
    Engine::Routine RestartRoutine(float delay);
    Engine::Routine OneLineFixRoutine();

    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
    Engine::Ref<Engine::RectTransform> _rect;
    Engine::Ref<Engine::Button> _button;
    Engine::Event<>::ListenerId _buttonListener = 0;
    Engine::Ref<Engine::Button> _buttonAdditional;
    Engine::Event<>::ListenerId _additionalListener = 0;
    float _restartTime = 0.0f;
    Engine::RoutineHandle _showRoutine;
    Platform::Utils::TweenContainer _anims;
    Engine::Ref<const Engine::Transform> _target;
};

class OutlinedSelectable final : public Engine::Component {
    SYS_OBJECT(OutlinedSelectable)

public:
    enum class ESelectionMode : std::int32_t { None = 0, Idle = 1, Selected = 2 };

    static constexpr const char* OutlineWidthProperty = "_OutlineWidth";
    static constexpr const char* OutlineColorProperty = "_OutlineColor";

    OutlinedSelectable() { SkipPerFrameCallbacks(); }

    void ToggleSelection(bool isSelected);
    void DisableSelection();
    ESelectionMode Mode() const noexcept { return _mode; }
    const Engine::TweenPtr& OutlineTween() const noexcept { return _tween; }

    // Settings of the view template.
    float OutlineWidthMax = 2.25f;
    float OutlineAnimTime = 0.9f;
    Engine::Ease EaseType = Engine::Ease::InFlash;
    Sys::Color OutlineColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    std::weak_ptr<OutlinedTooltip> Tooltip;
    float HintShowTime = 0.0f;
    float HintShowTimeInitial = 0.0f;

protected:
    void Awake() override { SetupOutline(); }
    void OnDestroy() override;
    // The ease is not in the type table: copies take it from the original.
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    void SetupOutline();
    void ToggleSelectionInternal(ESelectionMode mode);
    Engine::TweenPtr TweenWidth(float end, float duration);

    Engine::Ref<IOutlinedGraphic> _graphic;
    bool _setUp = false;
    ESelectionMode _mode = ESelectionMode::None;
    Engine::TweenPtr _tween;
};

} // namespace Utils::UI
