#pragma once
// Two small views many screens embed: the countdown label of timed things, written at most once a
// second and only when the shown value changes, and one stat of a top bar (icon, value that shakes
// when it changes, a tooltip that explains the stat, a tap that offers to get more of it).

#include <cstdint>
#include <limits>
#include <memory>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Core/Object.h"
#include "Engine/Scene/Component.h"
#include "Engine/Tweens/Tween.h"
#include "Platform/Localization/LString.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {
class Button;
class Image;
class Label;
class Sprite;
} // namespace Engine
namespace Platform::Localization::UI {
class LText;
}
namespace Platform::UI {
class RemoteTooltip;
}

namespace UI {

class BasePanelContext;

class TimerDecorator final : public Engine::Component {
    SYS_OBJECT(TimerDecorator)

public:
    static constexpr float TimerCheckInterval = 1.0f;

    TimerDecorator() { SkipPerFrameCallbacks(); }

    void UpdateTimer(std::int64_t timeLeft, bool force);

    Engine::Ref<Engine::Label> _labelTimer;

protected:
    // A copy of a panel template counts down on its own label.
    void OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context) override;

private:
    float _timeCheck = 0.0f;
    std::int64_t _timeLeft = std::numeric_limits<std::int64_t>::min();
};

class PlayerStatDecorator final : public Engine::Component {
    SYS_OBJECT(PlayerStatDecorator)

public:
    static inline const std::string CallerName = "PlayerStatDecorator";

    PlayerStatDecorator() { SkipPerFrameCallbacks(); }
    ~PlayerStatDecorator() override;

    Platform::Localization::UI::LText* Text() const noexcept { return _value.get(); }
    Engine::Image* Icon() const noexcept { return _image.get(); }

    void Setup(Platform::Localization::LKeyPtr header, Platform::Localization::LKeyPtr description,
               BasePanelContext* context, Common::Resources::CurrencyEntry currencyEntry, std::int32_t amount);
    void SetValue(std::int64_t value, bool showEffects);
    void SetValue(Platform::Localization::LStringPtr value, bool showEffects);
    void SetIcon(std::shared_ptr<Engine::Sprite> sprite);
    void SetInteractable(bool isInteractable);
    // The tap: the insufficient-resource panel for the stat's currency; a stat that is no
    // currency does nothing.
    void ResourceHandler();

    // Parts of the view template.
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Platform::Localization::UI::LText> _value;
    Engine::Ref<Platform::UI::RemoteTooltip> _remoteTooltip;
    Engine::Ref<Engine::Button> _clickZone;
    Engine::Ref<Engine::Button> _button;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RebuildLayout();

    Engine::TweenPtr _anim;
    Sys::Vector3 _scaleOrg = Sys::Vector3::one;
    Common::Resources::CurrencyEntry _currencyEntry;
    std::int32_t _amount = 0;
    BasePanelContext* _context = nullptr;
    bool _bound = false;
    // The tooltip's texts, read again by its refresh callback.
    Platform::Localization::LKeyPtr _header;
    Platform::Localization::LKeyPtr _description;
};

} // namespace UI
