/*
 * Flattens reward assets into plain lists of currency rewards and registers the reward types with
 * their fields. A combined reward calls FlatRewards virtually on its parts, which may be combined
 * themselves, so a nested reward unfolds depth first. Kinds that don't override the method inherit
 * the empty list and add nothing to a combination. The calls share no state and change no asset.
 */
#include "Common/Logic/Rewards/RewardData.h"

#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Common::Resources {

// An empty list is a valid answer, not an error, so a caller can append it without a check.
std::vector<CurrencyReward> BaseRewardData::FlatRewards() const
{
    return {};
}

// Returns a one-element list holding a copy of Currency, whatever its amount; nothing is filtered
// out here.
std::vector<CurrencyReward> CurrencyRewardData::FlatRewards() const
{
    return {Currency};
}

// Copies the array entry by entry, so order and duplicates are kept and equal currencies are not
// merged.
std::vector<CurrencyReward> CurrenciesRewardData::FlatRewards() const
{
    return std::vector<CurrencyReward>(Items.begin(), Items.end());
}

std::vector<CurrencyReward> CombinedRewardData::FlatRewards() const
{
    std::vector<CurrencyReward> result;
    for (const RewardInfo& info : Rewards) {
        // A zero or negative amount and a missing reward both drop the part silently; the
        // remaining parts still count.
        if (info.Amount <= 0 || !info.Reward)
            continue;
        // With parts of 2 × {A, B} and 1 × {C} the result is A, B, A, B, C. Amounts multiply
        // through nesting: an outer 3 around an inner 2 repeats the innermost rewards 6 times. The
        // recursion ends only at a reward that nests nothing, so the assets must not form a loop.
        for (std::int32_t i = 0; i < info.Amount; ++i) {
            // Kept in a local because begin and end must come from the same vector, and each call
            // to FlatRewards returns a new one.
            auto part = info.Reward->FlatRewards();
            result.insert(result.end(), part.begin(), part.end());
        }
    }
    return result;
}

SYS_DEFINE_TYPE_OF(EFilterShards, "Vorlenmark.Common.Resources.EFilterShards")
{
    t.Module("Common.Logic");
    t.Member("All", EFilterShards::All).Member("DailyDungeon", EFilterShards::DailyDungeon);
}

SYS_DEFINE_TYPE_OF(EBackground, "Vorlenmark.Common.Resources.EBackground")
{
    t.Module("Common.Logic");
    t.Member("Dungeon", EBackground::Dungeon).Member("Lava", EBackground::Lava);
    t.Member("Pvp", EBackground::Pvp).Member("Void", EBackground::Void);
}

SYS_DEFINE_TYPE_OF(EEncounterCounterType, "Vorlenmark.Common.Resources.EEncounterCounterType")
{
    t.Module("Common.Logic");
    t.Member("Player", EEncounterCounterType::Player).Member("Location", EEncounterCounterType::Location);
}

} // namespace Common::Resources

// Stands before the file-wide using directive, so the body brings in the type name by itself.
SYS_DEFINE_TYPE(Common::Resources::RarityColors, "Vorlenmark.Common.Resources.RarityColors")
{
    using Common::Resources::RarityColors;
    t.Module("Common.Logic").Serializable();
    t.Field("Common", &RarityColors::Common);
    t.Field("Uncommon", &RarityColors::Uncommon);
    t.Field("Rare", &RarityColors::Rare);
    t.Field("Epic", &RarityColors::Epic);
    t.Field("Default", &RarityColors::Default);
}

using namespace Common::Resources;

// C++ could create this class, as FlatRewards has a body; Abstract marks it as a mere base in the
// registration only.
SYS_DEFINE_TYPE(Common::Resources::BaseRewardData, "Vorlenmark.Common.Resources.BaseRewardData")
{
    t.Module("Common.Logic").Base<Platform::Logic::Resources::Resource>().Abstract();
}

SYS_DEFINE_TYPE(Common::Resources::CurrencyRewardData, "Vorlenmark.Common.Resources.CurrencyRewardData")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("Currency", &CurrencyRewardData::Currency);
}

SYS_DEFINE_TYPE(Common::Resources::CurrenciesRewardData, "Vorlenmark.Common.Resources.CurrenciesRewardData")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("Items", &CurrenciesRewardData::Items);
}

// The plain data types here are marked Serializable and name no base, whereas the asset kinds name
// theirs with Base.
SYS_DEFINE_TYPE(Common::Resources::RewardInfo, "Vorlenmark.Common.Resources.RewardInfo")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Amount", &RewardInfo::Amount);
    t.Field("Reward", &RewardInfo::Reward);
}

SYS_DEFINE_TYPE(Common::Resources::CombinedRewardData, "Vorlenmark.Common.Resources.CombinedRewardData")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("Rewards", &CombinedRewardData::Rewards);
}

SYS_DEFINE_TYPE(Common::Resources::ShardsReward, "Vorlenmark.Common.Resources.ShardsReward")
{
    t.Module("Common.Logic").Serializable();
    t.Field("PossibleShards", &ShardsReward::PossibleShards);
}

SYS_DEFINE_TYPE(Common::Resources::ChestShardsSettings, "Vorlenmark.Common.Resources.ChestShardsSettings")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Rarity", &ChestShardsSettings::Rarity);
    t.Field("Amount", &ChestShardsSettings::Amount);
    t.Field("TypesPerReward", &ChestShardsSettings::TypesPerReward);
}

SYS_DEFINE_TYPE(Common::Resources::DistributedShardsData, "Vorlenmark.Common.Resources.DistributedShardsData")
{
    t.Module("Common.Logic").Serializable();
    t.Field("ShardsSettings", &DistributedShardsData::ShardsSettings);
    t.Field("AmountNewShards", &DistributedShardsData::AmountNewShards);
    // Field and type share the name ShardsReward. Inside the class the member hides the type,
    // which is why the header declares it with the fully qualified type name;
    // RandomShardRewardData does the same.
    t.Field("ShardsReward", &DistributedShardsData::ShardsReward);
    t.Field("FilterShards", &DistributedShardsData::FilterShards);
}

SYS_DEFINE_TYPE(Common::Resources::RandomShardRewardData, "Vorlenmark.Common.Resources.RandomShardRewardData")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("Rarity", &RandomShardRewardData::Rarity);
    t.Field("Amount", &RandomShardRewardData::Amount);
    t.Field("ShardsReward", &RandomShardRewardData::ShardsReward);
    t.Field("ForNewItem", &RandomShardRewardData::ForNewItem);
}

SYS_DEFINE_TYPE(Common::Resources::DistributedShardsReward, "Vorlenmark.Common.Resources.DistributedShardsReward")
{
    t.Module("Common.Logic").Base<BaseRewardData>();
    t.Field("ShardsData", &DistributedShardsReward::ShardsData);
}

SYS_DEFINE_TYPE(Common::Resources::UpgradeInfo, "Vorlenmark.Common.Resources.UpgradeInfo")
{
    t.Module("Common.Logic").Serializable();
    t.Field("Items", &UpgradeInfo::Items);
}
