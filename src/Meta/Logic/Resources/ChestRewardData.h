#pragma once
// A chest as a reward: silver, a chance of dungeon tokens and shards spread over items by the
// reward generator (Rewards/RewardGenerator.h expands it), and the shop item that sells one.
// Read-only game data, registered as "Vorlenmark.Meta.Resources.ChestRewardData" and
// "Vorlenmark.Meta.Resources.ChestData".

#include <memory>

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Platform/Logic/Resources/AssetReference.h"

namespace Meta::Resources {

class ChestRewardData final : public Common::Resources::BaseRewardData {
    SYS_OBJECT(ChestRewardData)

public:
    ChestRewardData() = default;
    explicit ChestRewardData(Sys::Blank b) : BaseRewardData(b), DungeonTokensProbability(0) {}

    // The smallest amount of the dungeon-token reward is above 0 (no amount text counts as 1).
    bool HasDungeonTokensReward() const;

    Common::Resources::ERarity Rarity = Common::Resources::ERarity::None;
    Common::Resources::CurrencyReward SilverReward;
    float DungeonTokensProbability = 1;
    Common::Resources::CurrencyReward DungeonTokensReward;
    Common::Resources::DistributedShardsData ShardsData;
    std::shared_ptr<Platform::Logic::Resources::AssetReference> Asset;
};

// A purchasable chest (its Type is Chest): its reward is a ChestRewardData.
class ChestData : public Common::Resources::PurchasableItemData {
    SYS_OBJECT(ChestData)

public:
    ChestData() = default;
    explicit ChestData(Sys::Blank b) : PurchasableItemData(b) {}
};

} // namespace Meta::Resources
