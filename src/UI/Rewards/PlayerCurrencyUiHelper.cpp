#include "UI/Rewards/PlayerCurrencyUiHelper.h"

#include "Meta/Logic/Resources/ResearchItems.h"

namespace UI {

std::shared_ptr<Platform::Logic::Resources::Resource>
PlayerCurrencyUiHelper::GetRaidItemFromMetaItem(const std::shared_ptr<Platform::Logic::Resources::Resource>& item)
{
    const auto* research = dynamic_cast<const Meta::Resources::ResearchItemBase*>(item.get());
    return research ? research->RaidItem() : nullptr;
}

} // namespace UI
