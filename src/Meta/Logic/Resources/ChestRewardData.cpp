/*
 * Registers the chest reward and the shop item that sells a chest, and tells from the parsed
 * amounts whether a chest reward holds dungeon tokens.
 */
#include "Meta/Logic/Resources/ChestRewardData.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::Resources::ChestRewardData, "Vorlenmark.Meta.Resources.ChestRewardData")
{
    using Meta::Resources::ChestRewardData;
    t.Module("Meta.Logic").Base<Common::Resources::BaseRewardData>();
    t.Field("Rarity", &ChestRewardData::Rarity);
    t.Field("SilverReward", &ChestRewardData::SilverReward);
    t.Field("DungeonTokensProbability", &ChestRewardData::DungeonTokensProbability);
    t.Field("DungeonTokensReward", &ChestRewardData::DungeonTokensReward);
    t.Field("ShardsData", &ChestRewardData::ShardsData);
    t.Field("Asset", &ChestRewardData::Asset);
}

SYS_DEFINE_TYPE(Meta::Resources::ChestData, "Vorlenmark.Meta.Resources.ChestData")
{
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
}

namespace Meta::Resources {

// Looks at the amount alone; DungeonTokensProbability plays no part in the answer.
bool ChestRewardData::HasDungeonTokensReward() const
{
    const auto amounts = DungeonTokensReward.ParseAmounts();
    // The empty test must come first, since front() on an empty list is undefined. Parsed amounts
    // of 0 and 5 give false, because just the front one is tested.
    return !amounts.empty() && amounts.front() > 0;
}

} // namespace Meta::Resources
