/*
 * Fills a shard icon in one of three ways: from one item, from a shard kind with a rarity, or as
 * an unknown item of a rarity. Each way puts a picture in one of two image slots, shows that slot
 * in place of the other, and sets the rarity sprites when the entities table has them. The item
 * way is a task because it loads the picture first; the other two finish at once with sprites the
 * component holds. The item way writes texts to the tooltip, the kind way binds its trigger to
 * RewardTooltipContent, and the unknown way leaves the tooltip as it was.
 */
#include "UI/Rewards/ShardDecorator.h"

#include <utility>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Engine/Assets/AssetCatalog.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/UI/Widgets/Image.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Platform/UI/Base/ViewLifetime.h"
#include "Platform/UI/RemoteTooltip/RemoteTooltip.h"
#include "UI/Rewards/RewardTooltipContent.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/UI/PlayerItemsUiHelper.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"
#include "UI/Panels/BasePanelContext.h"
#include "UI/Rewards/PlayerCurrencyUiHelper.h"

namespace UI {

using Common::Resources::ECurrency;
using Common::Resources::ERarity;

namespace {

// Switches the parent rather than the image, so everything else under that parent shows and hides
// with it; a missing image or parent is skipped.
void ShowParent(Engine::Image* image, bool shown)
{
    if (Engine::SceneObject* object = image ? image->sceneObject() : nullptr; object && object->parent())
        object->parent()->SetActive(shown);
}

void SetSprite(Engine::Image* image, std::shared_ptr<Engine::Sprite> sprite)
{
    if (image)
        image->SetSprite(std::move(sprite));
}

} // namespace

// Exactly one slot is meant to show, so the two images need different parents: under a shared one
// the second call would decide alone.
void ShardDecorator::ShowSlot(bool withBackground)
{
    ShowParent(_iconWithBackground.get(), withBackground);
    ShowParent(_singleIcon.get(), !withBackground);
}

Sys::Task<> ShardDecorator::Setup(ResourcePtr resource, std::shared_ptr<const EntitiesDatabase> entities)
{
    return RunSetup(Engine::Ref<ShardDecorator>(this), std::move(resource), std::move(entities));
}

// Static, with its arguments taken by value, so that they live in the coroutine across the wait
// and the component is reached through a reference that can be tested.
Sys::Task<> ShardDecorator::RunSetup(Engine::Ref<ShardDecorator> self, ResourcePtr resource,
                                     std::shared_ptr<const EntitiesDatabase> entities)
{
    if (!resource)
        co_return;
    const Sys::CancellationToken token = Platform::UI::ViewLifetime::TokenOf(*self);
    // Only makes the picture available; a failed load leaves whatever the views give.
    Sys::Task<Raid::UI::PlayerItemsUiHelper::AssetReferencePtr> load =
        Raid::UI::PlayerItemsUiHelper::LoadRaidItem(resource, token);
    co_await load;
    // The component can be destroyed during the load, so members are touched only after this test.
    if (!self)
        co_return;
    ShardDecorator& view = *self;
    // Cards and buildings go to the background slot, anything else to the single one; the same
    // flag picks the image to fill and the slot to show.
    const bool withBackground = dynamic_cast<const Raid::Resources::Card*>(resource.get()) ||
                                dynamic_cast<const Raid::Resources::Building*>(resource.get());
    std::shared_ptr<Engine::Sprite> picture;
    if (const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent()) {
        const std::string icon = Raid::UI::PlayerItemsUiHelper::GetItemIcon(resource);
        if (!icon.empty())
            picture = catalog->LoadBuiltin<Engine::Sprite>(icon);
    }
    // A null picture is set too, so an icon that is reused does not keep the previous item's
    // picture.
    SetSprite(withBackground ? view._iconWithBackground.get() : view._singleIcon.get(), std::move(picture));
    view.ShowSlot(withBackground);

    // The item may carry a rarity itself; if not, the raid item behind a meta item is asked. With
    // neither, the rarity sprites stay as they were.
    auto rarityItem = std::dynamic_pointer_cast<const Raid::Resources::RarityItem>(resource);
    if (!rarityItem)
        rarityItem = std::dynamic_pointer_cast<const Raid::Resources::RarityItem>(
            PlayerCurrencyUiHelper::GetRaidItemFromMetaItem(resource));
    if (rarityItem)
        view.SetupRarity(entities.get(), rarityItem->Rarity);
    if (view._tooltipRemote)
        view.InitTooltip(resource);
}

void ShardDecorator::SetupRarity(const EntitiesDatabase* entities, ERarity rarity)
{
    const EntitiesDatabase::ShardRarityInfo* info = entities ? entities->GetShardRarityInfo(rarity) : nullptr;
    if (!info)
        return;
    SetSprite(_iconRarity.get(), info->BigIcon);
    SetSprite(_iconRarity2.get(), info->BigIcon2);
}

void ShardDecorator::SetupCommonItem(ECurrency kind, ERarity rarity, BasePanelContext* context)
{
    const std::shared_ptr<const EntitiesDatabase> entities = context ? context->Entities() : nullptr;
    SetupRarity(entities.get(), rarity);
    ShowSlot(false);
    // Kinds without a case keep the default sprite; TokenRelic, for example, ends with
    // _commonRelicSprite in the single slot.
    const std::shared_ptr<Engine::Sprite>* picture = &_commonDefaultSprite;
    switch (kind) {
    case ECurrency::TokenCard:
        picture = &_commonCardSprite;
        break;
    case ECurrency::TokenPotion:
        picture = &_commonPotionSprite;
        break;
    case ECurrency::TokenRelic:
        picture = &_commonRelicSprite;
        break;
    case ECurrency::TokenBuilding:
        picture = &_commonBuildSprite;
        break;
    case ECurrency::TokenEquipment:
        picture = &_commonEquipmentSprite;
        break;
    default:
        break;
    }
    SetSprite(_singleIcon.get(), *picture);
    if (Platform::UI::Tooltips::TooltipTrigger* trigger = _tooltipRemote ? _tooltipRemote->Trigger() : nullptr)
        RewardTooltipContent::PrepareTooltipCommonTokens(*trigger, dynamic_cast<RewardsContext*>(context), kind, rarity);
}

void ShardDecorator::SetUnknownState(const EntitiesDatabase* entities, ERarity rarity)
{
    SetupRarity(entities, rarity);
    SetSprite(_iconWithBackground.get(), _unknownSprite);
    ShowSlot(true);
}

void ShardDecorator::InitTooltip(const ResourcePtr& resource)
{
    Platform::UI::RemoteTooltip* tooltip = _tooltipRemote.get();
    Platform::UI::RemoteTooltipLocalized* texts = tooltip ? tooltip->Localized() : nullptr;
    if (!texts)
        return;
    using Platform::Localization::Items::LocalizationHelpers;
    texts->SetTooltipText(LocalizationHelpers::GetItemName(resource),
                          LocalizationHelpers::GetItemDescription(resource, 0) + "\n");
}

} // namespace UI

SYS_DEFINE_TYPE(UI::ShardDecorator, "UI.ShardDecorator")
{
    t.Base<Engine::Component>().Module("UI");
}
