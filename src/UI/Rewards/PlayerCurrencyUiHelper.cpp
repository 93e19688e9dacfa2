/*
 * Resolves a currency entry to an item first and to the currency's own data second. The icon, name
 * and description lookups each ask TokenItem for a raid item. A non-null answer settles the
 * result; a null one, for a plain currency or a token with no raid item behind it, falls through
 * to the lookup by currency type. No state is kept, so the calls need no order.
 */
#include "UI/Rewards/PlayerCurrencyUiHelper.h"

#include "Engine/UI/Widgets/Image.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Localization/Items/LocalizationHelpers.h"
#include "Platform/UI/Base/CatalogScope.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/UI/PlayerItemsUiHelper.h"

namespace UI {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Platform::Localization::Items::LocalizationHelpers;

PlayerCurrencyUiHelper::ResourcePtr PlayerCurrencyUiHelper::GetRaidItemFromMetaItem(const ResourcePtr& item)
{
    const auto* research = dynamic_cast<const Meta::Resources::ResearchItemBase*>(item.get());
    return research ? research->RaidItem() : nullptr;
}

PlayerCurrencyUiHelper::ResourcePtr PlayerCurrencyUiHelper::GetRaidItem(const ResourcePtr& item)
{
    // Tested first because a raid item is its own answer. A null item fails this cast and the
    // research cast as well, so null in gives null out.
    if (std::dynamic_pointer_cast<Raid::Resources::RarityItem>(item))
        return item;
    return GetRaidItemFromMetaItem(item);
}

PlayerCurrencyUiHelper::ResourcePtr PlayerCurrencyUiHelper::TokenItem(const CurrencyEntry& ce, const ResourcePtr& context)
{
    if (!ce.IsToken())
        return nullptr;
    // The range test needs the context token values to stay contiguous in the enum; one added
    // outside the range would be resolved through Bind instead.
    const bool isContext = ce.Type >= ECurrency::TokenCardContext && ce.Type <= ECurrency::TokenEquipmentContext;
    return GetRaidItem(isContext ? context : ce.Bind);
}

std::shared_ptr<Engine::Sprite> PlayerCurrencyUiHelper::GetCurrencyIconNoAsync(
    const CurrencyEntry& ce, const ResourcePtr& item, const std::vector<EntitiesDatabase::CurrencyUiData>& currencies)
{
    if (const ResourcePtr token = TokenItem(ce, item)) {
        const Engine::AssetCatalog* catalog = Platform::UI::CatalogScope::TryCurrent();
        const std::string sprite = Raid::UI::PlayerItemsUiHelper::GetItemIcon(token);
        // No current catalog or no sprite name gives a null icon; the currency records are not
        // tried for a resolved token.
        return catalog && !sprite.empty() ? catalog->LoadBuiltin<Engine::Sprite>(sprite) : nullptr;
    }
    for (const EntitiesDatabase::CurrencyUiData& data : currencies) {
        if (data.Currency == ce.Type)
            return data.Icon;
    }
    return nullptr;
}

std::string PlayerCurrencyUiHelper::GetCurrencyName(const CurrencyEntry& ce, const ResourcePtr& context)
{
    if (const ResourcePtr token = TokenItem(ce, context))
        return LocalizationHelpers::GetItemName(token);
    const auto key = LocalizationHelpers::GetCurrencyName(ce.Type);
    return key ? key->ToString() : std::string();
}

std::string PlayerCurrencyUiHelper::GetCurrencyDescription(const CurrencyEntry& ce, const ResourcePtr& context)
{
    if (const ResourcePtr token = TokenItem(ce, context))
        return LocalizationHelpers::GetItemDescription(token, 0);
    const auto key = LocalizationHelpers::GetCurrencyDescription(ce.Type);
    return key ? key->ToString() : std::string();
}

} // namespace UI
