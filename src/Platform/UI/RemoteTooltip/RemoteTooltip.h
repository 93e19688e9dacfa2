#pragma once
// The touch tooltip of tiles, stats, prices and buttons: a tap opens the view's tooltip for a set
// time and a tap elsewhere closes it; with hold click, a long press raises its own event instead
// and the tooltip opens on release. The companion keeps the tooltip's texts (from keys, from code
// or from a callback) and gives them again when the language changes.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "Engine/Core/Event.h"
#include "Engine/Core/Object.h"
#include "Engine/Input/PointerEvents.h"
#include "Engine/Scene/Component.h"
#include "Platform/Localization/LString.h"
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"

namespace Platform::UI {

class RemoteTooltipLocalized;

class RemoteTooltip final : public Engine::Component,
                            public Engine::IPointerDownHandler,
                            public Engine::IPointerUpHandler,
                            public Engine::IPointerEnterHandler,
                            public Engine::IPointerExitHandler {
    SYS_OBJECT(RemoteTooltip)

public:
    static constexpr float MaxTextWidth = 300.0f;

    Tooltips::TooltipTrigger* Trigger() const noexcept { return _tooltipTrigger.get(); }
    // The companion on the same view, looked up once; null when there is none.
    RemoteTooltipLocalized* Localized();

    void ShowTooltip(bool staysOpen);
    // Nothing when either is missing.
    void ShowTooltip(const std::string* bodyText, std::function<void()> onClick);
    void HideTooltip();
    void ForceCloseTooltip();
    void Reset();
    void SetNewTooltipTrigger(Tooltips::TooltipTrigger* trigger, std::shared_ptr<Tooltips::TooltipStyle> style);
    void SetNewTooltipStyle(std::shared_ptr<Tooltips::TooltipStyle> style);
    void SetTooltipTitleColor(const std::array<std::uint8_t, 4>& rgba);

    void OnPointerDown(Engine::PointerEventData& data) override;
    void OnPointerUp(Engine::PointerEventData& data) override;
    void OnPointerEnter(Engine::PointerEventData& data) override;
    void OnPointerExit(Engine::PointerEventData& data) override;

    // Settings of the view template.
    std::shared_ptr<Tooltips::TooltipStyle> _tooltipStyle;
    Engine::Ref<Tooltips::TooltipTrigger> _tooltipTrigger;
    Tooltips::TipPosition _tipPosition = Tooltips::TipPosition::TopMiddle;
    bool _enableHoldClick = false;
    float _holdTime = 1.0f;
    float _tooltipDuration = 1.0f;
    bool _ignoreHoldUpCondition = false;
    bool _useRemoteLocalized = true;
    Engine::Event<> onHoldClick;

protected:
    void Awake() override;
    void Update() override;

private:
    bool StyleHasButton() const noexcept { return _tooltipStyle && _tooltipStyle->hasButton; }
    void ClearPress() noexcept;

    float _pointerDownTimer = 0.0f;
    bool _isPointerDown = false;
    bool _localizedLooked = false;
    Engine::Ref<RemoteTooltipLocalized> _localized;
};

class RemoteTooltipLocalized final : public Engine::Component, public Platform::Localization::ILStringListener {
    SYS_OBJECT(RemoteTooltipLocalized)

public:
    using RefreshTooltipCallback = std::function<std::pair<std::string, std::string>()>;

    RemoteTooltipLocalized() { SkipPerFrameCallbacks(); }
    ~RemoteTooltipLocalized() override;

    Tooltips::TooltipTrigger* Tooltip();

    void SetTooltipText(const std::string& title, const std::string& body);
    void SetTooltipText(const Platform::Localization::LStringPtr& titleKey,
                        const Platform::Localization::LStringPtr& bodyKey);
    void SetTooltipText(RefreshTooltipCallback refreshCallback);
    void RefreshText();
    void ChangeHandler() override;
    // The item texts' styles in the tooltip's own colours.
    static std::string ReplaceColors(const std::string& text);

    // Settings of the view template.
    Platform::Localization::LKeyPtr _titleTextKey;
    Platform::Localization::LKeyPtr _bodyTextKey;

    const std::string& title() const noexcept { return _titleTextInternal; }
    const std::string& body() const noexcept { return _bodyTextInternal; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::string _titleTextInternal;
    std::string _bodyTextInternal;
    RefreshTooltipCallback _refreshCallback;
    bool _subscribed = false;
    bool _tooltipLooked = false;
    Engine::Ref<Tooltips::TooltipTrigger> _tooltip;
};

} // namespace Platform::UI
