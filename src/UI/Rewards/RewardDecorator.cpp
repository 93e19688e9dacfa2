/*
 * Draws one reward tile and runs its glow, tooltip and clicks. The asynchronous Setup loads the
 * item's asset in RunSetup, then goes through the plain Setup, which stores the reward, index and
 * format and lets SetAmount write the caption and counter; the description and tooltip follow
 * last. Highlighting keeps at most one tween in _anim, which KillAnims stops before a new one
 * starts and when the tile goes away.
 */
#include "UI/Rewards/RewardDecorator.h"

#include <exception>

#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Engine/UI/Widgets/Label.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Addressables/AddressableUtils.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "Platform/UI/RemoteTooltip/TooltipTrigger.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/RelicDecoratorFull.h"
#include "UI/Prices/PriceUtils.h"

namespace UI {

bool Reward::IsRelic() const
{
    // A new relic kind has to be listed here, or RunSetup would leave its tile without a picture.
    switch (Type()) {
    case EType::Relic:
    case EType::RelicBuff:
    case EType::RelicDebuff:
    case EType::RelicEquipment:
    case EType::RelicSpecial:
        return true;
    default:
        return false;
    }
}

RewardDecorator::~RewardDecorator()
{
    KillAnims();
}

void RewardDecorator::KillAnims()
{
    if (_anim)
        _anim->Kill(false);
    // Cleared after the kill, so the destructor's call after OnDestroy finds nothing left to stop.
    _anim = nullptr;
}

void RewardDecorator::OnDestroy()
{
    KillAnims();
    _asset.SetValue(nullptr);
}

void RewardDecorator::SetAmount(std::int32_t amount)
{
    if (amount == _amount)
        return;
    _amount = amount;
    if (Engine::Label* caption = txtCaption.get(); caption && !_format.empty()) {
        // The format can come from a caller or be an item name, so formatting may throw. The error
        // is logged, the raw format is shown in the red style, and the counter below is still
        // updated.
        try {
            caption->SetText(Sys::Format(_format, amount));
        } catch (...) {
            Core::Log::Error(std::current_exception(), _format);
            caption->SetText("<style=\"red\">" + _format + "</style>");
        }
    }
    SetAmountText(PriceUtils::PreparePrice(amount)->ToString());
}

std::string RewardDecorator::AmountText() const
{
    const Engine::Label* counter = txtCounter.get();
    return counter ? counter->text() : std::string();
}

void RewardDecorator::SetAmountText(const std::string& text)
{
    if (Engine::Label* counter = txtCounter.get())
        counter->SetText(text);
}

void RewardDecorator::Setup(std::shared_ptr<Reward> reward, std::int32_t index, std::int32_t amount, std::string format)
{
    _reward = std::move(reward);
    _index = index;
    // The format has to be in place before SetAmount, which builds the caption from it.
    _format = std::move(format);
    SetAmount(amount);
}

Sys::Task<> RewardDecorator::Setup(std::shared_ptr<Reward> reward, std::int32_t index, std::shared_ptr<RelicEntry> item,
                                   std::int32_t amount, std::shared_ptr<const EntitiesDatabase>, std::string format)
{
    // The static coroutine holds a Ref instead of this, so after the load it can tell whether the
    // tile still exists.
    return RunSetup(Engine::Ref<RewardDecorator>(this), std::move(reward), index, std::move(item), amount,
                    std::move(format));
}

Sys::Task<> RewardDecorator::RunSetup(Engine::Ref<RewardDecorator> self, std::shared_ptr<Reward> reward,
                                      std::int32_t index, std::shared_ptr<RelicEntry> item, std::int32_t amount,
                                      std::string format)
{
    const std::shared_ptr<Platform::Logic::Resources::Resource> data = item ? item->Item : nullptr;
    Platform::Addressables::AssetReferencePtr loaded;
    // An entry with no item skips the load but still stores its reward, index and amount below.
    if (data) {
        Sys::Task<Platform::Addressables::AssetReferencePtr> load =
            Raid::UI::PlayerItemsUiHelper::LoadRaidItem(data, Platform::UI::ViewLifetime::TokenOf(*self));
        loaded = co_await load;
    }
    // The tile went away during the load, so its holder cannot take the asset and it is released
    // here.
    if (!self) {
        Platform::Addressables::AddressableUtils::ReleaseAsset(loaded);
        co_return;
    }
    RewardDecorator& tile = *self;
    tile._asset.SetValue(std::move(loaded));
    // Relics, potions and tokens show the item's picture; cards and currencies none.
    const bool showsPicture = reward && (reward->IsToken() || reward->IsRelic() || reward->IsPotion());
    Engine::Image* icon = tile.imgIcon.get();
    if (icon && data && showsPicture) {
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        const std::string sprite = Raid::UI::PlayerItemsUiHelper::GetItemIcon(data);
        // A missing catalog, sprite name or sprite keeps whatever picture the icon already has.
        if (auto found = catalog && !sprite.empty() ? catalog->LoadBuiltin<Engine::Sprite>(sprite) : nullptr)
            icon->SetSprite(std::move(found));
    }
    const std::string name = Platform::Localization::Items::LocalizationHelpers::GetItemName(data);
    if (format.empty())
        format = name;
    // This moves reward away, so showsPicture had to be worked out earlier. The name is kept apart
    // from the format because the tooltip needs it even when a caption format was given.
    tile.Setup(std::move(reward), index, amount, std::move(format));
    if (!data)
        co_return;
    // Reading item is valid here: data is non-null only when it came from an item.
    const std::string description = Platform::Localization::Items::LocalizationHelpers::GetItemDescription(data, item->Upgrade);
    if (Engine::Label* label = tile.txtDescription.get())
        label->SetText(description);
    tile.SetTooltipText(name, description);
}

void RewardDecorator::SetTooltipText(const std::string& itemName, const std::string& itemDescription)
{
    Platform::UI::Tooltips::TooltipTrigger* trigger = TooltipTrigger.get();
    if (!trigger)
        return;
    auto* localized = trigger->sceneObject()->GetComponent<Platform::UI::RemoteTooltipLocalized>();
    if (!localized)
        return;
    // The field is repointed even for a cup reward; IsCupReward only holds back the texts.
    TooltipTrigger = localized->Tooltip();
    if (!IsCupReward)
        localized->SetTooltipText(itemName, itemDescription);
}

void RewardDecorator::ForceCloseTooltip()
{
    // Looks for a trigger among the tile's own components and does not go through the
    // TooltipTrigger field.
    if (auto* trigger = GetComponent<Platform::UI::Tooltips::TooltipTrigger>())
        trigger->ForceHideTooltip();
}

void RewardDecorator::EnableHighlight(Sys::Color highlightColor)
{
    // Without a shadow the call does nothing, so IsSelected keeps its value.
    GlowShadow* glow = shadow.get();
    if (!glow)
        return;
    // The running tween is stopped first, or the old and the new one would both drive the same
    // glow.
    KillAnims();
    _anim = Detail::PulseShadowGlow(*glow, highlightColor, *this);
    _selected = true;
}

void RewardDecorator::DisableHighlight()
{
    GlowShadow* glow = shadow.get();
    if (!glow)
        return;
    KillAnims();
    // The fade-out takes the _anim slot too, so an EnableHighlight during the fade cuts it short.
    _anim = Detail::FadeShadowGlow(*glow, *this);
    ForceCloseTooltip();
    _selected = false;
}

void RewardDecorator::OnPointerClick(Engine::PointerEventData& data)
{
    if (BlockClick)
        return;
    HandleNamed(OnPointerClickEvt, "OnPointerClick", data);
}

} // namespace UI

SYS_DEFINE_TYPE(UI::RewardDecorator, "UI.RewardDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
