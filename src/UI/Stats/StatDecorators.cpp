/*
 * Drives a countdown label and a top-bar stat, and opens the purchase panel that a tap on the stat
 * leads to. The panel's template is stored through GameShopPanels and read when a tap opens the
 * panel, so it has to be stored before the first tap. A stat gets its texts, context and currency
 * from Setup, while values arrive separately through SetValue. Awake must have recorded the rest
 * scale before an animated value is shown, because each shake starts from it.
 */
#include "UI/Stats/StatDecorators.h"

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Layout.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Engine/UI/Widgets/Selectable.h"
#include "Platform/Localization/DurationFormatter.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/Localization/UI/LText.h"
#include "Platform/UI/Panels/PanelStack.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/Utils/UiExtensions.h"
#include "Shared/Base/Runtime/App/AppUtils.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Panels/BasePanelContext.h"
#include "UI/Prices/PriceUtils.h"
#include "UI/Stats/InsufficientResourcePanel.h"

namespace UI {

// ---- InsufficientResourcePanel ----

namespace {
// A function-local static exists from the first call on, whatever the start-up order of other
// globals, and holds an empty pointer until SetBuyItem runs.
Platform::Addressables::AssetReferencePtr& BuyItemReference()
{
    static Platform::Addressables::AssetReferencePtr reference;
    return reference;
}

// The price is taken by value because the coroutine still reads it after the first wait, when the
// caller's copy is gone.
Sys::Task<> OpenInsufficientResource(Platform::UI::PanelStack* stack, Common::Resources::PriceEntry price)
{
    Sys::Task<Engine::Ref<InsufficientResourcePanel>> creation =
        stack->CreatePanel<InsufficientResourcePanel>(GameShopPanels::BuyItem(), InsufficientResourcePanel::Layer,
                                                      InsufficientResourcePanel::Slot);
    Engine::Ref<InsufficientResourcePanel> panel = co_await creation;
    if (!panel)
        co_return;
    Sys::Task<bool> shown = panel->Setup(price, PlayerStatDecorator::CallerName, true);
    co_await shown;
}
} // namespace

const Platform::Addressables::AssetReferencePtr& GameShopPanels::BuyItem() noexcept
{
    return BuyItemReference();
}

void GameShopPanels::SetBuyItem(Platform::Addressables::AssetReferencePtr reference)
{
    BuyItemReference() = std::move(reference);
}

// ---- TimerDecorator ----

void TimerDecorator::OnCloneFrom(const Engine::Component& source, Engine::CloneContext& context)
{
    Component::OnCloneFrom(source, context);
    _labelTimer = Engine::Ref<Engine::Label>(context.Remap(static_cast<const TimerDecorator&>(source)._labelTimer.get()));
}

// Two filters guard the label: at most one pass per TimerCheckInterval, then a changed value.
// After a pass at time 10.0, a call at 10.5 returns early and one at 11.0 goes through. The force
// flag skips only the first filter, so an unchanged value is still not rewritten.
void TimerDecorator::UpdateTimer(std::int64_t timeLeft, bool force)
{
    const float now = Engine::Time::time();
    if (now < _timeCheck && !force)
        return;
    _timeCheck = now + TimerCheckInterval;
    const std::int64_t value = timeLeft < 0 ? 0 : timeLeft;
    // Negative input counts as 0, so -3 after 0 writes nothing. The initial _timeLeft is the
    // lowest int64, which no clamped value equals, so the first pass is not taken for a repeat.
    if (value == _timeLeft)
        return;
    _timeLeft = value;
    if (Engine::Label* label = _labelTimer.get())
        label->SetText(Platform::Localization::DurationFormatter::FormatTimeSmart(static_cast<std::uint32_t>(value)));
}

// ---- PlayerStatDecorator ----

PlayerStatDecorator::~PlayerStatDecorator()
{
    // The shake's callback captures this as a raw pointer, so the tween must not outlive the view.
    // After OnDestroy the pointer is null and nothing is left to kill.
    if (_anim)
        _anim->Kill(false);
}

void PlayerStatDecorator::Awake()
{
    if (Platform::Localization::UI::LText* value = _value.get())
        _scaleOrg = value->transform()->localScale();
}

void PlayerStatDecorator::OnDestroy()
{
    if (_anim)
        _anim->Kill(false);
    _anim = nullptr;
}

void PlayerStatDecorator::Setup(Platform::Localization::LKeyPtr header, Platform::Localization::LKeyPtr description,
                                BasePanelContext* context, Common::Resources::CurrencyEntry currencyEntry,
                                std::int32_t amount)
{
    _context = context;
    _currencyEntry = std::move(currencyEntry);
    _amount = amount;
    _header = std::move(header);
    _description = std::move(description);
    if (Platform::UI::RemoteTooltip* tooltip = _remoteTooltip.get()) {
        if (Platform::UI::RemoteTooltipLocalized* texts = tooltip->Localized()) {
            // Alive as long as the tooltip: both are parts of this view.
            texts->SetTooltipText([this] {
                std::string title = _header ? _header->ToString() : std::string();
                std::string body = _description
                                       ? Platform::Localization::Items::LocalizationHelpers::GetDescription(
                                             *_description, nullptr, nullptr)
                                       : std::string();
                return std::pair<std::string, std::string>(std::move(title), std::move(body));
            });
        }
    }
    // Setup may run again with new data, but the click listeners are added once, or one tap would
    // open several panels. They read the currency and amount at tap time, so the latest Setup
    // counts.
    if (_bound)
        return;
    _bound = true;
    for (Engine::Button* button : {_clickZone.get(), _button.get()}) {
        if (button)
            button->onClick.AddListener([this] { ResourceHandler(); });
    }
}

void PlayerStatDecorator::SetValue(std::int64_t value, bool showEffects)
{
    SetValue(PriceUtils::PreparePrice(value), showEffects);
}

void PlayerStatDecorator::SetValue(Platform::Localization::LStringPtr value, bool showEffects)
{
    Platform::Localization::UI::LText* text = _value.get();
    if (!text)
        return;
    text->Value(std::move(value));
    if (!showEffects) {
        RebuildLayout();
        return;
    }
    // A shake cut short can leave the label at an odd scale, so the rest scale is restored before
    // the next one starts; otherwise quick updates would let the size drift.
    if (_anim)
        _anim->Kill(false);
    Engine::RectTransform* rect = text->rectTransform();
    rect->SetLocalScale(_scaleOrg);
    _anim = Platform::Utils::RectTransformExtensions::MakeShake(*rect, 1.75f, 0.2f, 0.15f, rect->localScale(),
                                                             [this] { RebuildLayout(); });
}

void PlayerStatDecorator::RebuildLayout()
{
    if (Engine::RectTransform* rect = rectTransform())
        Engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void PlayerStatDecorator::SetIcon(std::shared_ptr<Engine::Sprite> sprite)
{
    if (Engine::Image* image = _image.get())
        image->SetSprite(std::move(sprite));
}

void PlayerStatDecorator::SetInteractable(bool isInteractable)
{
    for (Engine::Button* button : {_clickZone.get(), _button.get()}) {
        if (button)
            button->SetInteractable(isInteractable);
    }
}

void PlayerStatDecorator::ResourceHandler()
{
    if (_currencyEntry.Type == Common::Resources::ECurrency::None || !_context || !_context->Stack())
        return;
    Common::Resources::PriceEntry price;
    price.Currency = _currencyEntry;
    price.Amount = _amount;
    Core::TaskExtensions::FireAndForget(OpenInsufficientResource(_context->Stack(), std::move(price)));
}

} // namespace UI

SYS_DEFINE_TYPE(UI::InsufficientResourcePanel, "UI.InsufficientResourcePanel")
{
    t.Base<Platform::UI::Panel>().Module("UI");
}

SYS_DEFINE_TYPE(UI::TimerDecorator, "UI.TimerDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}

SYS_DEFINE_TYPE(UI::PlayerStatDecorator, "UI.PlayerStatDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
