/*
 * Registers the battle-pass types and the settings of the shard hunt and Critterclash with the
 * type system, and finds the shard hunt's pass for a season. The pass kinds share the levels,
 * premium offer and version of BaseBattlePass and register only what they add. ShardHunt holds its
 * passes in an array, and GetPass picks one by comparing the inherited EventVersion.
 */
#include "Meta/Logic/Resources/BattlePassData.h"

#include "Common/Logic/Rewards/RewardData.h"
#include "Common/Logic/Rewards/ShopData.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

using PassData = Meta::Resources::BaseBattlePass;

// Registered as abstract, so data has to name one of the derived pass types. The fields listed
// here apply to those types through their Base entry and are not repeated there.
SYS_DEFINE_TYPE(Meta::Resources::BaseBattlePass, "Vorlenmark.Meta.Resources.BaseBattlePass")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>().Abstract();
    t.Field("Levels", &PassData::Levels);
    t.Field("PremiumRewards", &PassData::PremiumRewards);
    t.Field("EventVersion", &PassData::EventVersion);
    t.Field("PremiumPurchasableItem", &PassData::PremiumPurchasableItem);
    t.Field("Asset", &PassData::Asset);
    t.Field("OffersHubAsset", &PassData::OffersHubAsset);
}

SYS_DEFINE_TYPE(Meta::Resources::BaseBattlePass::Level, "Vorlenmark.Meta.Resources.BaseBattlePass+Level")
{
    using L = PassData::Level;
    t.Module("Meta.Logic").Serializable().DeclaringType<PassData>();
    t.Field("Id", &L::Id);
    t.Field("PointsForOpen", &L::PointsForOpen);
    t.Field("SimpleReward", &L::SimpleReward);
    t.Field("IsSimpleSpecial", &L::IsSimpleSpecial);
    t.Field("IsSimpleMystery", &L::IsSimpleMystery);
    t.Field("PremiumReward", &L::PremiumReward);
    t.Field("IsPremiumSpecial", &L::IsPremiumSpecial);
    t.Field("IsPremiumMystery", &L::IsPremiumMystery);
}

// Not to be confused with the PremiumReward field of Level, which is a plain resource pointer:
// this struct pairs a reward with a view id.
SYS_DEFINE_TYPE(Meta::Resources::BaseBattlePass::PremiumReward, "Vorlenmark.Meta.Resources.BaseBattlePass+PremiumReward")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<PassData>();
    t.Field("ViewDataId", &PassData::PremiumReward::ViewDataId);
    t.Field("Reward", &PassData::PremiumReward::Reward);
}

SYS_DEFINE_TYPE(Meta::Resources::HorrorPass, "Vorlenmark.Meta.Resources.HorrorPass")
{
    t.Module("Meta.Logic").Base<PassData>();
    // Registered per pass type because the base has no such field; ShardHuntPass has its own, and
    // PvpArenaPass has none.
    t.Field("PremiumPointsFactor", &Meta::Resources::HorrorPass::PremiumPointsFactor);
}

SYS_DEFINE_TYPE(Meta::Resources::PvpArenaPass, "Vorlenmark.Meta.Resources.PvpArenaPass")
{
    t.Module("Meta.Logic").Base<PassData>();
}

// A top-level type with no declaring type, unlike Level, although ShardHuntPass holds an array of
// it. Places of (2, 5) cover second to fifth place.
SYS_DEFINE_TYPE(Meta::Resources::HuntRewardData, "Vorlenmark.Meta.Resources.HuntRewardData")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("Places", &Meta::Resources::HuntRewardData::Places);
    t.Field("Reward", &Meta::Resources::HuntRewardData::Reward);
}

SYS_DEFINE_TYPE(Meta::Resources::ShardHuntPass, "Vorlenmark.Meta.Resources.ShardHuntPass")
{
    using S = Meta::Resources::ShardHuntPass;
    t.Module("Meta.Logic").Base<PassData>();
    t.Field("PremiumPointsFactor", &S::PremiumPointsFactor);
    t.Field("Currency", &S::Currency);
    t.Field("Rewards", &S::Rewards);
}

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(BaseBattlePass::ERewardType, "Vorlenmark.Meta.Resources.BaseBattlePass+ERewardType")
{
    t.DeclaringType<BaseBattlePass>();
    t.Member("Simple", BaseBattlePass::ERewardType::Simple).Member("Premium", BaseBattlePass::ERewardType::Premium);
}

} // namespace Meta::Resources


SYS_DEFINE_TYPE(Meta::Resources::ShardHunt, "Vorlenmark.Meta.Resources.ShardHunt")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("ParticipantsMax", &Meta::Resources::ShardHunt::ParticipantsMax);
    t.Field("Passes", &Meta::Resources::ShardHunt::Passes);
}

namespace Meta::Resources {

// Null entries are skipped, and the first match wins when versions repeat. With versions 3, 5 and
// 5, asking for 5 gives the second entry and asking for 4 gives null, so callers must handle a
// season without a pass. DailyDungeon::GetPass differs: it falls back to its last pass.
std::shared_ptr<ShardHuntPass> ShardHunt::GetPass(std::int32_t version) const
{
    for (const auto& pass : Passes)
        if (pass && pass->EventVersion == version)
            return pass;
    return nullptr;
}

} // namespace Meta::Resources

SYS_DEFINE_TYPE(Meta::Resources::Critterclash, "Vorlenmark.Meta.Resources.Critterclash")
{
    t.Module("Meta.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("DungeonTriesByIndex", &Meta::Resources::Critterclash::DungeonTriesByIndex);
}
