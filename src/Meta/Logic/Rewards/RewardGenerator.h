#pragma once
// `RewardGenerator`: turns reward data into the flat list of currency rewards in which rewards are
// shown and granted. It expands combined rewards, chests and distributed-shard rewards, draws the
// item tokens (shards) a chest gives, merges equal entries and draws single random shards.
//
// Chest and distributed-shard draws are not reproducible from the profile: each call makes its own
// default-seeded generator unless the caller passes one (tests pass a seeded one).

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Common/Logic/Currencies/CurrencyTypes.h"
#include "Common/Logic/Rewards/RewardData.h"

namespace Sys {
class IRandom;
}

namespace Common::Resources {
class PurchasableItemData;
}

namespace Meta {

namespace Resources {
class SpecialOfferData;
}

class RewardGenerator {
public:
    // The meta root's shard filter: whether the token may come from a reward of that filter kind.
    using FilterFunc = std::function<bool(const Common::Resources::CurrencyEntry&, Common::Resources::EFilterShards)>;

    RewardGenerator() = delete;

    // `shopItemsAmount` repetitions of the reward, merged. No reward: an empty list. The
    // allowable tokens are those of items the player may receive; a distributed-shard draw takes
    // only from them, or from items the player lacks. `random` serves every draw when given.
    static std::vector<Common::Resources::CurrencyReward> FlatRewards(
        const std::shared_ptr<Common::Resources::BaseRewardData>& reward, std::int32_t shopItemsAmount,
        std::span<const Common::Resources::CurrencyEntry> allowableTokens, const FilterFunc& onFilter,
        Sys::IRandom* random = nullptr);

    // What a shop item gives: a special offer's rewards (`amount` unused), else `amount`
    // repetitions of the item's reward. No item: an empty list.
    static std::vector<Common::Resources::CurrencyReward> GetRewards(
        const std::shared_ptr<Common::Resources::PurchasableItemData>& data, std::int32_t amount,
        std::span<const Common::Resources::CurrencyEntry> allowableTokens, const FilterFunc& onFilter,
        Sys::IRandom* random = nullptr);
    // The offer's reward, each extra item's reward and, unless it is a one-buck offer, its chest's
    // reward, each `RewardsAmount` times of the offer's own count, merged. These two live with
    // the special offers (Offers/TimedOffers.cpp), whose data this folder does not see.
    static std::vector<Common::Resources::CurrencyReward> GetSpecialOfferRewards(
        const Resources::SpecialOfferData& specialOfferData, std::span<const Common::Resources::CurrencyEntry> allowableTokens,
        const FilterFunc& onFilter, Sys::IRandom* random = nullptr);

    // Equal entries summed (first amount of each), in order of first occurrence; silver moved to
    // the front when at least two entries remain.
    static std::vector<Common::Resources::CurrencyReward> CombineRewards(
        std::span<const Common::Resources::CurrencyReward> currencyRewards);

    // Appends the tokens the shard settings hand out to `currencyRewards`.
    static void GenerateDistributedTokens(const Common::Resources::DistributedShardsData& shardsData,
                                          std::vector<Common::Resources::CurrencyReward>& currencyRewards,
                                          std::span<const Common::Resources::CurrencyEntry> allowableTokens,
                                          const FilterFunc& onFilter, Sys::IRandom* random = nullptr);

    // One candidate of the data's possible shards with the data's rarity, `Amount` of it. Without
    // `ForNewItem`, only tokens among `allowableShards` (when given) are candidates. One Next() of
    // `random` when there is a candidate; false and an empty shard when there is none.
    static bool TryGenerateRandomShard(Sys::IRandom& random, const Common::Resources::RandomShardRewardData& data,
                                       const std::vector<Common::Resources::CurrencyEntry>* allowableShards,
                                       Common::Resources::CurrencyReward& generatedShard);

    // Card, potion and relic tokens of upgradable, shown items (with `checkLiveOps`, not those won
    // in live-ops dungeons), and building tokens of shown buildings; `rarity` is the raid item's.
    // Every other currency, equipment tokens included, is never given.
    static bool CanBeGiven(const Common::Resources::CurrencyEntry& currencyEntry, bool checkLiveOps,
                           Common::Resources::ERarity& rarity);

    // How deep combined rewards may nest: a reward that contains itself ends there with an Error
    // line instead of recursing without end.
    static constexpr int MaxNesting = 16;
};

} // namespace Meta
