/*
 * Opens and closes a tooltip in answer to pointer events and supplies its texts. RemoteTooltip
 * decides when: on press, or in hold mode on release, while Update raises the hold event and
 * closes the tooltip on clicks elsewhere. RemoteTooltipLocalized keeps title and body, or a
 * callback producing them, and passes them to the TooltipTrigger. The two meet in ShowTooltip,
 * which refreshes the texts before the popup. Pointer events open nothing by themselves when the
 * style has a button.
 */
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"

#include "Engine/Core/Debug.h"
#include "Engine/Input/InputSystem.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/Localization/LocaleLanguage.h"
#include "Platform/UI/Utils/InputUtils.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::UI {

using Utils::InputUtils;

// ---- RemoteTooltip ----

void RemoteTooltip::Awake()
{
    // A trigger that is already assigned is kept, and one is added to this object only if there is
    // none. Either way the settings below overwrite its own.
    if (!_tooltipTrigger)
        _tooltipTrigger = sceneObject()->AddComponent<Tooltips::TooltipTrigger>();
    Tooltips::TooltipTrigger& trigger = *_tooltipTrigger;
    trigger.SetTooltipStyle(_tooltipStyle);
    trigger.isRemotelyActivated = true;
    trigger.tipPosition = _tipPosition;
    trigger.maxTextWidth = MaxTextWidth;
}

// The flag remembers a miss as well, so the lookup runs once, and a component added after the
// first call is not found.
RemoteTooltipLocalized* RemoteTooltip::Localized()
{
    if (!_localizedLooked) {
        _localizedLooked = true;
        _localized = GetComponent<RemoteTooltipLocalized>();
    }
    return _localized.get();
}

// Hides whatever is showing and then pops up again only if staysOpen is true. ShowTooltip(false)
// is therefore a way of hiding, and OnPointerExit uses it so.
void RemoteTooltip::ShowTooltip(bool staysOpen)
{
    Tooltips::TooltipTrigger* trigger = Trigger();
    if (!trigger)
        return;
    trigger->ForceHideTooltip();
    trigger->isBlocking = false;
    trigger->staysOpen = staysOpen;
    if (_useRemoteLocalized) {
        if (RemoteTooltipLocalized* localized = Localized())
            localized->RefreshText();
    }
    if (staysOpen)
        trigger->Popup(_tooltipDuration);
}

void RemoteTooltip::ShowTooltip(const std::string* bodyText, std::function<void()> onClick)
{
    // Both the text and the click handler are required; without either one nothing changes.
    if (!bodyText || !onClick)
        return;
    if (_useRemoteLocalized) {
        if (RemoteTooltipLocalized* localized = Localized())
            localized->SetTooltipText(std::string(), *bodyText);
    }
    if (Tooltips::TooltipTrigger* trigger = Trigger())
        trigger->StartHover(std::move(onClick));
}

void RemoteTooltip::HideTooltip()
{
    if (Tooltips::TooltipTrigger* trigger = Trigger())
        trigger->ForceHideTooltip();
}

// Unlike HideTooltip, this also takes back the stay-open mode that ShowTooltip(true) had set.
void RemoteTooltip::ForceCloseTooltip()
{
    if (Tooltips::TooltipTrigger* trigger = Trigger()) {
        trigger->ForceHideTooltip();
        trigger->staysOpen = false;
    }
}

// Clearing the flag stops the count in Update and also keeps the coming OnPointerUp from opening
// the tooltip.
void RemoteTooltip::ClearPress() noexcept
{
    _isPointerDown = false;
    _pointerDownTimer = 0.0f;
}

void RemoteTooltip::Reset()
{
    ClearPress();
}

void RemoteTooltip::SetNewTooltipTrigger(Tooltips::TooltipTrigger* trigger,
                                         std::shared_ptr<Tooltips::TooltipStyle> style)
{
    // The old trigger is only disabled, not removed, and has to be reached before the field is
    // overwritten below.
    if (Tooltips::TooltipTrigger* current = Trigger())
        current->SetEnabled(false);
    if (trigger)
        trigger->SetTooltipStyle(std::move(style));
    _tooltipTrigger = trigger;
}

void RemoteTooltip::SetNewTooltipStyle(std::shared_ptr<Tooltips::TooltipStyle> style)
{
    // Stored as well as applied, so a style given before Awake is the one Awake sets. It is copied
    // here because the parameter is moved from below.
    _tooltipStyle = style;
    if (Tooltips::TooltipTrigger* trigger = Trigger())
        trigger->SetTooltipStyle(std::move(style));
}

void RemoteTooltip::SetTooltipTitleColor(const std::array<std::uint8_t, 4>& rgba)
{
    // Maps each byte from 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2. The fourth value is
    // alpha.
    if (Tooltips::TooltipTrigger* trigger = Trigger())
        trigger->headerColor = Sys::Color(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f);
}

void RemoteTooltip::OnPointerDown(Engine::PointerEventData&)
{
    _isPointerDown = true;
    // In hold mode a press only starts the count, and opening is left to OnPointerUp.
    if (!_enableHoldClick && !StyleHasButton())
        ShowTooltip(true);
}

void RemoteTooltip::OnPointerEnter(Engine::PointerEventData&)
{
    // Covers a click made in the same frame in which the pointer arrives; merely moving over the
    // object opens nothing.
    if (InputUtils::WasClickPerformedThisFrame() && !_enableHoldClick && !StyleHasButton())
        ShowTooltip(true);
}

void RemoteTooltip::OnPointerExit(Engine::PointerEventData&)
{
    // Leaving without a click in this frame changes nothing: a tooltip stays open and a press goes
    // on counting in Update.
    if (!InputUtils::WasClickPerformedThisFrame())
        return;
    if (!StyleHasButton())
        ShowTooltip(false);
    ClearPress();
}

void RemoteTooltip::OnPointerUp(Engine::PointerEventData&)
{
    // A press that already raised the hold event opens nothing more.
    if (_enableHoldClick && _isPointerDown && !_ignoreHoldUpCondition && !StyleHasButton())
        ShowTooltip(true);
    _isPointerDown = false;
}

void RemoteTooltip::Update()
{
    Tooltips::TooltipTrigger* trigger = Trigger();
    // Without an input system (a view shown by code only) nothing is ever clicked.
    const bool clicked = Engine::InputSystem::Current() && InputUtils::WasClick();
    // A click away from any trigger closes the open tooltip, unless the selected object is the
    // tooltip's own button. Closing then would take the button away from under its click. Without
    // a button, every such click closes.
    if (clicked && trigger && trigger->IsShowing() &&
        !Tooltips::TooltipManager::HasPointerFocusOnTrigger()) {
        Engine::SceneObject* button = trigger->ButtonObject();
        if (!button || Tooltips::TooltipManager::SelectedObject() != button)
            ForceCloseTooltip();
    }
    if (_isPointerDown && _enableHoldClick) {
        _pointerDownTimer += Engine::Time::deltaTime();
        if (_pointerDownTimer >= _holdTime) {
            onHoldClick.Invoke();
            // Ends the press, so the event is raised once per press and the release that follows
            // opens nothing.
            ClearPress();
        }
    }
}

// ---- RemoteTooltipLocalized ----

RemoteTooltipLocalized::~RemoteTooltipLocalized()
{
    // Acts only if OnDestroy has not already unsubscribed. A subscription left behind would point
    // at a dead object.
    if (_subscribed)
        Platform::Localization::LocaleLanguage::Unsubscribe(this);
}

// Looked up once, and a miss is remembered, so the trigger must be on this object before the first
// call.
Tooltips::TooltipTrigger* RemoteTooltipLocalized::Tooltip()
{
    if (!_tooltipLooked) {
        _tooltipLooked = true;
        _tooltip = GetComponent<Tooltips::TooltipTrigger>();
    }
    return _tooltip.get();
}

void RemoteTooltipLocalized::Awake()
{
    // Texts that are already set win over the keys, which fill only the empty ones.
    if (_titleTextInternal.empty() && _titleTextKey)
        _titleTextInternal = _titleTextKey->ToString();
    if (_bodyTextInternal.empty() && _bodyTextKey)
        _bodyTextInternal = _bodyTextKey->ToString();
    ChangeHandler();
}

void RemoteTooltipLocalized::Start()
{
    Platform::Localization::LocaleLanguage::Subscribe(this);
    _subscribed = true;
}

void RemoteTooltipLocalized::OnDestroy()
{
    if (_subscribed)
        Platform::Localization::LocaleLanguage::Unsubscribe(this);
    _subscribed = false;
}

void RemoteTooltipLocalized::ChangeHandler()
{
    // Without a callback both texts must be present. This keeps a component that has no texts yet
    // from logging the missing body error in RefreshText.
    if ((!_titleTextInternal.empty() && !_bodyTextInternal.empty()) || _refreshCallback)
        RefreshText();
}

void RemoteTooltipLocalized::RefreshText()
{
    // The callback's result replaces the stored texts on every refresh and is used as it comes,
    // without ReplaceColors.
    if (_refreshCallback) {
        auto texts = _refreshCallback();
        _titleTextInternal = std::move(texts.first);
        _bodyTextInternal = std::move(texts.second);
    }
    Tooltips::TooltipTrigger* trigger = Tooltip();
    if (!_titleTextInternal.empty() && trigger)
        trigger->SetText(Tooltips::TooltipTrigger::TitleText, _titleTextInternal);
    // By now a title has already been passed on, while the trigger keeps the body it had before.
    if (_bodyTextInternal.empty()) {
        Core::Log::Error("Tooltip body is not inserted! (obj" + sceneObject()->name() + ")");
        return;
    }
    if (trigger)
        trigger->SetText(Tooltips::TooltipTrigger::BodyText, _bodyTextInternal);
}

void RemoteTooltipLocalized::SetTooltipText(const std::string& title, const std::string& body)
{
    _titleTextInternal = ReplaceColors(title);
    _bodyTextInternal = ReplaceColors(body);
    RefreshText();
}

void RemoteTooltipLocalized::SetTooltipText(const Platform::Localization::LStringPtr& titleKey,
                                            const Platform::Localization::LStringPtr& bodyKey)
{
    // A null key counts as an empty text: a missing title is skipped, and a missing body is logged
    // as an error.
    SetTooltipText(titleKey ? titleKey->ToString() : std::string(), bodyKey ? bodyKey->ToString() : std::string());
}

void RemoteTooltipLocalized::SetTooltipText(RefreshTooltipCallback refreshCallback)
{
    // While a callback is set it overrides texts given through the other overloads, since
    // RefreshText asks it first. Passing an empty callback ends that.
    _refreshCallback = std::move(refreshCallback);
    RefreshText();
}

// Renames style tags in the opening form only; closing tags stay as they are. No replacement
// contains a pattern from the table, so the order of the rows does not affect the result.
std::string RemoteTooltipLocalized::ReplaceColors(const std::string& text)
{
    static const std::pair<std::string_view, std::string_view> replacements[] = {
        {"<style=\"level_raw\">", "<style=\"orange\">"},
        {"<style=\"value\">", "<style=\"orange\">"},
        {"<style=\"blue\">", "<style=\"viridian\">"},
        {"<style=mark>", "<style=\"viridian\">"},
    };
    std::string result = text;
    for (const auto& [from, to] : replacements) {
        // The search resumes behind the inserted text. For the blue tag at position 0, 14
        // characters become 18 and the next search starts at 18.
        for (std::size_t at = result.find(from); at != std::string::npos; at = result.find(from, at + to.size()))
            result.replace(at, from.size(), to);
    }
    return result;
}

} // namespace Platform::UI

SYS_DEFINE_TYPE(Platform::UI::RemoteTooltip, "Platform.UI.RemoteTooltip")
{
    using R = Platform::UI::RemoteTooltip;
    t.Base<Engine::Component>().Module("Platform");
    // The registered names are separate strings, so renaming a member does not change the name it
    // is registered under.
    t.Field("_enableHoldClick", &R::_enableHoldClick);
    t.Field("_holdTime", &R::_holdTime);
    t.Field("_tooltipDuration", &R::_tooltipDuration);
    t.Field("_ignoreHoldUpCondition", &R::_ignoreHoldUpCondition);
    t.Field("_useRemoteLocalized", &R::_useRemoteLocalized);
}

SYS_DEFINE_TYPE(Platform::UI::RemoteTooltipLocalized, "Platform.UI.RemoteTooltipLocalized")
{
    t.Base<Engine::Component>().Module("Platform");
}
