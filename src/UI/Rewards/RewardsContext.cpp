/*
 * Looks up nickname colours and customization types in the entities table, and registers two
 * visual records as asset types of the UI module.
 */
#include "UI/Rewards/RewardsContext.h"

#include "Engine/UI/Widgets/Image.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "UI/Items/CardDecorator.h"

namespace UI {

Sys::Color EntitiesDatabase::GetNicknameColor(bool isAdvancedPremium) const
{
    return isAdvancedPremium ? NicknamePremiumColor : NicknameDefaultColor;
}

// Scans in table order, so the first entry of a type wins; the pointer refers into the table
// itself, and a type without an entry gives null.
const EntitiesDatabase::CustomizationTypeInfo* EntitiesDatabase::GetCustomizationTypeInfo(
    Common::Resources::ECustomizationType type) const
{
    for (const CustomizationTypeInfo& info : CustomizationTypes) {
        if (info.Type == type)
            return &info;
    }
    return nullptr;
}

} // namespace UI

SYS_DEFINE_TYPE(UI::BaseCustomizationVisual, "UI.BaseCustomizationVisual")
{
    t.Base<Engine::Asset>().Module("UI");
}

SYS_DEFINE_TYPE(UI::ChestRewardVisual, "UI.ChestRewardVisual")
{
    t.Base<Engine::Asset>().Module("UI");
}
