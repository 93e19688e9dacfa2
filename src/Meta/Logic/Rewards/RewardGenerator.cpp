/*
 * Turns reward data into flat lists of currency amounts and decides which tokens a reward may
 * give. `FlatRewards` walks a reward recursively, sends chests and distributed shards through
 * `GenerateDistributedTokens`, and merges what was collected with `CombineRewards`.
 * `TryGenerateRandomShard` is a separate way in that picks a single token, and both token paths
 * ask `CanBeGiven` about each candidate. Random numbers are taken in a fixed order, so with a
 * seeded generator a moved, added or dropped draw changes the results after it.
 */
#include "Meta/Logic/Rewards/RewardGenerator.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/ResearchItems.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace Meta {

using namespace Common::Resources;
using Raid::Resources::EDungeonKind;

namespace {

using Lists = std::vector<std::pair<ERarity, std::vector<CurrencyEntry>>>;

// Draws come from the caller's generator, or from one made for the call on first use.
class Draws {
public:
    explicit Draws(Sys::IRandom* given) : _given(given) {}
    Sys::IRandom& operator*()
    {
        if (_given)
            return *_given;
        // Made once and kept, so later draws through the same object continue one sequence.
        if (!_own)
            _own = std::make_unique<Sys::Random>();
        return *_own;
    }

private:
    // Not owned: the caller's generator must outlive this object.
    Sys::IRandom* _given;
    std::unique_ptr<Sys::Random> _own;
};

bool Contains(std::span<const CurrencyEntry> entries, const CurrencyEntry& entry)
{
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Null when the settings do not name the rarity, which is how tokens of such a rarity drop out of
// a distribution. The pointer refers into `lists` and is lost when entries are added to or removed
// from it.
std::vector<CurrencyEntry>* ListOf(Lists& lists, ERarity rarity)
{
    for (auto& [key, list] : lists)
        if (key == rarity)
            return &list;
    return nullptr;
}

// One list per rarity of the settings, in settings order; a repeated rarity keeps its first place.
Lists ListsBySettings(const DistributedShardsData& data)
{
    Lists lists;
    for (const ChestShardsSettings& settings : data.ShardsSettings)
        if (!ListOf(lists, settings.Rarity))
            lists.emplace_back(settings.Rarity, std::vector<CurrencyEntry>{});
    return lists;
}

// The amount is stored as decimal text, which `FirstAmount` parses again when rewards are merged.
CurrencyReward MakeReward(const CurrencyEntry& entry, std::int64_t amount)
{
    CurrencyReward reward;
    reward.Item = entry;
    reward.PAmount = Sys::MakeShared<Platform::Logic::Resources::PStringData>(std::to_string(amount));
    return reward;
}

// Only the first parsed amount counts; a reward without one counts as 0.
std::int64_t FirstAmount(const CurrencyReward& reward)
{
    const auto amounts = reward.ParseAmounts();
    return amounts.empty() ? 0 : amounts.front();
}

// A whole number in [min, max] from one Next(); an empty range (max + 1 == min) draws nothing.
// Data with min above max + 1 has no sound answer: min, without a draw, and a Warning.
std::int32_t DrawRange(Sys::IRandom& random, const Sys::Vector2Int& range)
{
    // Computed in 64 bits, since adding 1 to the largest 32-bit maximum would overflow. For the
    // range 2 to 4 the span is 3, the remainder is 0 to 2, and the result is 2, 3 or 4.
    const std::int64_t span = std::int64_t{range.y} + 1 - range.x;
    if (span == 0)
        return range.x;
    if (span < 0) {
        Core::Log::Warning("Wrong range in reward data (min=" + std::to_string(range.x) + " max=" +
                           std::to_string(range.y) + ")");
        return range.x;
    }
    return static_cast<std::int32_t>(range.x + random.Next() % span);
}

// The index chosen by weight, -1 when no weight is positive.
int ChooseWeighted(Sys::IRandom& random, const std::vector<std::pair<ERarity, float>>& weights)
{
    float total = 0;
    for (const auto& [rarity, weight] : weights)
        total += weight;
    // Scales one draw to a point between 0 and the total. With weights 3 and 1 the total is 4: a
    // point up to 3 picks index 0, a higher one picks index 1. The draw is used up even when the
    // answer is -1.
    const double x = static_cast<double>(total) * random.Next() / 2147483648.0;
    float sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The point can be exactly 0, and the `x <= sum` test would then pick a leading entry of
        // weight 0 if it were not skipped.
        if (!(weights[i].second > 0))
            continue;
        sum += weights[i].second;
        if (x <= sum)
            return static_cast<int>(i);
    }
    return -1;
}

// These kinds matter only where `checkLiveOps` is set, as for new items and random shards. Tokens
// for items the player already has pass without this test.
bool IsLiveOpsSource(EDungeonKind source) noexcept
{
    return source == EDungeonKind::DailyDungeon || source == EDungeonKind::DragonHeart ||
           source == EDungeonKind::PvpArena || source == EDungeonKind::ShardHunt;
}

// The research item of the token's own kind and its source; null for a mismatched bind.
template <class DM>
bool ResearchToken(const CurrencyEntry& entry, bool checkLiveOps, ERarity& rarity)
{
    // The cast gives null both for an empty bind and for an item of another kind, so one test
    // covers both. `rarity` is written only on success.
    const auto* item = dynamic_cast<const DM*>(entry.Bind.get());
    if (!item || !item->Item)
        return false;
    const Raid::Resources::RarityItem& raid = *item->Item;
    if (raid.MaxUpgrade == 0 || raid.State == Raid::Resources::EItemState::Hidden)
        return false;
    if (checkLiveOps && IsLiveOpsSource(item->Source))
        return false;
    rarity = raid.Rarity;
    return true;
}

// The raid rarity under a research card, potion or relic; None for anything else.
ERarity ResearchRarity(const CurrencyEntry& entry)
{
    const auto* research = dynamic_cast<const Resources::ResearchItemBase*>(entry.Bind.get());
    const bool itemKind = dynamic_cast<const Resources::Card*>(research) || dynamic_cast<const Resources::Potion*>(research) ||
                          dynamic_cast<const Resources::Relic*>(research);
    // Also covers an empty bind: every cast of a null pointer gives null, so `research` is not
    // dereferenced below.
    if (!itemKind)
        return ERarity::None;
    const auto raid = std::dynamic_pointer_cast<Raid::Resources::RarityItem>(research->RaidItem());
    return raid ? raid->Rarity : ERarity::None;
}

// Appends to `into` what `count` copies of the reward give; a count of 0 or less appends nothing.
// Only the combined branch recurses, raising `depth` by one each time.
void Flat(const std::shared_ptr<BaseRewardData>& reward, std::int32_t count, std::span<const CurrencyEntry> allowable,
          const RewardGenerator::FilterFunc& onFilter, Sys::IRandom* random, int depth, std::vector<CurrencyReward>& into)
{
    if (!reward)
        return;
    // Stops combined rewards alone, because a reward that contains itself would otherwise recurse
    // without end. Other kinds are still paid out at this depth.
    if (depth >= RewardGenerator::MaxNesting && dynamic_cast<const CombinedRewardData*>(reward.get())) {
        Core::Log::Error("Reward nests too deep (name='" + reward->Name() + "')");
        return;
    }
    // Each copy is worked out anew, so three of the same chest make three separate sets of draws
    // rather than one result times three.
    for (std::int32_t i = 0; i < count; ++i) {
        if (const auto* combined = dynamic_cast<const CombinedRewardData*>(reward.get())) {
            for (const RewardInfo& info : combined->Rewards) {
                std::vector<CurrencyReward> part;
                Flat(info.Reward, info.Amount, allowable, onFilter, random, depth + 1, part);
                auto merged = RewardGenerator::CombineRewards(part);
                into.insert(into.end(), merged.begin(), merged.end());
            }
        } else if (const auto* chest = dynamic_cast<const Resources::ChestRewardData*>(reward.get())) {
            RewardGenerator::GenerateDistributedTokens(chest->ShardsData, into, allowable, onFilter, random);
            into.push_back(chest->SilverReward);
            if (chest->HasDungeonTokensReward()) {
                // Set up only for a chest that has a dungeon token reward, so other chests take no
                // number from the caller's generator here. The draw comes after those for the
                // chest's shards.
                Draws draws(random);
                if ((*draws).NextDouble() <= chest->DungeonTokensProbability)
                    into.push_back(chest->DungeonTokensReward);
            }
        } else if (const auto* shards = dynamic_cast<const DistributedShardsReward*>(reward.get())) {
            RewardGenerator::GenerateDistributedTokens(shards->ShardsData, into, allowable, onFilter, random);
        } else {
            auto own = reward->FlatRewards();
            into.insert(into.end(), own.begin(), own.end());
        }
    }
}

} // namespace

std::vector<CurrencyReward> RewardGenerator::FlatRewards(const std::shared_ptr<BaseRewardData>& reward,
                                                         std::int32_t shopItemsAmount,
                                                         std::span<const CurrencyEntry> allowableTokens,
                                                         const FilterFunc& onFilter, Sys::IRandom* random)
{
    if (!reward)
        return {};
    std::vector<CurrencyReward> result;
    // The copies and nested parts all land in one list, and the merge afterwards turns repeats of
    // the same entry into a single reward.
    Flat(reward, shopItemsAmount, allowableTokens, onFilter, random, 0, result);
    return CombineRewards(result);
}

std::vector<CurrencyReward> RewardGenerator::CombineRewards(std::span<const CurrencyReward> currencyRewards)
{
    std::vector<std::pair<CurrencyEntry, std::int64_t>> groups;
    for (const CurrencyReward& reward : currencyRewards) {
        // Groups keep the order in which their entries first appear, and a group whose sum is 0
        // stays in the result.
        auto at = std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == reward.Item; });
        if (at == groups.end())
            at = groups.insert(groups.end(), {reward.Item, 0});
        // Saturate, so that a sum of huge data amounts never wraps into a debt.
        at->second = std::clamp<std::int64_t>(at->second + FirstAmount(reward), std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max());
    }
    if (groups.size() >= 2) {
        const auto silver = std::find_if(groups.begin(), groups.end(),
                                         [](const auto& group) { return group.first.Type == ECurrency::Silver; });
        // A swap, not a shift: the group that stood first takes silver's old place, so A, B,
        // silver becomes silver, B, A.
        if (silver != groups.end())
            std::iter_swap(groups.begin(), silver);
    }
    std::vector<CurrencyReward> result;
    result.reserve(groups.size());
    for (const auto& [entry, amount] : groups)
        result.push_back(MakeReward(entry, amount));
    return result;
}

// Works in two phases. Each rarity first splits its `Amount` over a drawn number of slots, then
// single units of new items are handed out. Results are appended unmerged, so one token can occur
// several times until `CombineRewards` runs.
void RewardGenerator::GenerateDistributedTokens(const DistributedShardsData& shardsData,
                                                std::vector<CurrencyReward>& currencyRewards,
                                                std::span<const CurrencyEntry> allowableTokens,
                                                const FilterFunc& onFilter, Sys::IRandom* random)
{
    Draws draws(random);
    const auto& possible = shardsData.ShardsReward.PossibleShards;
    // The filter returns true to keep an entry; an empty filter rejects nothing.
    const auto rejected = [&](const CurrencyEntry& entry) { return onFilter && !onFilter(entry, shardsData.FilterShards); };

    // The tokens of items the player has, by rarity.
    Lists owned = ListsBySettings(shardsData);
    for (const CurrencyEntry& entry : possible) {
        ERarity rarity{};
        if (rejected(entry) || !Contains(allowableTokens, entry) || !CanBeGiven(entry, false, rarity))
            continue;
        if (auto* list = ListOf(owned, rarity))
            list->push_back(entry);
    }
    // The tokens of items the player does not have yet (buildings are never new).
    std::vector<CurrencyEntry> fresh;
    for (const CurrencyEntry& entry : possible) {
        ERarity rarity{};
        // Duplicates are left out so that the size of `fresh`, which caps the extra units below,
        // counts distinct tokens.
        if (Contains(allowableTokens, entry) || Contains(fresh, entry) || !entry.Bind ||
            dynamic_cast<const Resources::Building*>(entry.Bind.get()) || !CanBeGiven(entry, true, rarity))
            continue;
        fresh.push_back(entry);
    }
    Lists freshByRarity = ListsBySettings(shardsData);
    for (const CurrencyEntry& entry : fresh) {
        if (rejected(entry))
            continue;
        if (auto* list = ListOf(freshByRarity, ResearchRarity(entry)))
            list->push_back(entry);
    }
    // Drawn before any slot is filled. With 3 drawn and only 2 new tokens, `extra` is 2.
    std::int32_t extra = std::min<std::int64_t>(DrawRange(*draws, shardsData.AmountNewShards), fresh.size());

    std::vector<std::pair<ERarity, float>> weights;
    for (auto& [rarity, list] : owned) {
        // The search always succeeds, since the keys of `owned` come from these same settings. For
        // a repeated rarity the first settings entry applies.
        const ChestShardsSettings& settings =
            *std::find_if(shardsData.ShardsSettings.begin(), shardsData.ShardsSettings.end(),
                          [rarity = rarity](const ChestShardsSettings& s) { return s.Rarity == rarity; });
        // No slots (a minimum of 0 in the data) weighs nothing rather than infinitely much.
        const std::int32_t types = std::max(DrawRange(*draws, settings.TypesPerReward), 0);
        const std::int32_t each = types > 0 ? settings.Amount / types : 0;
        const std::int32_t lucky = (*draws).Next(types);
        weights.emplace_back(rarity, types > 0 ? static_cast<float>(settings.Amount) / static_cast<float>(types) : 0.0f);
        // What the whole-number division leaves over goes to the lucky slot. An `Amount` of 10
        // over 3 types gives 3 each and a rest of 1, so the slots hold 3, 3 and 4.
        const std::int32_t rest = settings.Amount - each * types;
        auto* freshList = ListOf(freshByRarity, rarity);
        for (std::int32_t slot = 0; slot < types; ++slot) {
            const std::int32_t amount = slot == lucky ? each + rest : each;
            // Owned items come first, and new ones of the same rarity only fill in once those run
            // out. With both lists empty the slot gives nothing, and its share does not pass to
            // other slots.
            auto* from = !list.empty() ? &list : (freshList && !freshList->empty() ? freshList : nullptr);
            if (!from)
                continue;
            const auto j = static_cast<std::size_t>((*draws).Next(static_cast<std::int32_t>(from->size())));
            currencyRewards.push_back(MakeReward((*from)[j], amount));
            // Removing the drawn entry makes the next slot pick another one.
            from->erase(from->begin() + static_cast<std::ptrdiff_t>(j));
            // A new item given here uses up one of the extra units. The count may fall below 0, in
            // which case the loop for extra units does not run.
            if (from == freshList)
                --extra;
        }
    }

    // Single extra units of new items, a rarity by weight each time; a rarity without new items
    // leaves the draw.
    for (std::int32_t unit = 0; unit < extra; ++unit) {
        // Each turn either hands out a unit and leaves, or removes one rarity, so the loop ends
        // after finitely many turns.
        for (;;) {
            const int chosen = ChooseWeighted(*draws, weights);
            if (chosen < 0)
                return;
            const ERarity rarity = weights[static_cast<std::size_t>(chosen)].first;
            auto* list = ListOf(freshByRarity, rarity);
            if (list && !list->empty()) {
                const auto j = static_cast<std::size_t>((*draws).Next(static_cast<std::int32_t>(list->size())));
                // The token stays in its list, so later units can go to the same new item.
                currencyRewards.push_back(MakeReward((*list)[j], 1));
                break;
            }
            // The rarity leaves both lists together. If its weight stayed, it could be chosen
            // again without anything to give.
            std::erase_if(freshByRarity, [rarity](const auto& entry) { return entry.first == rarity; });
            weights.erase(weights.begin() + chosen);
            // Returning here saves a draw that could only yield -1, as `weights` is empty by now
            // too.
            if (freshByRarity.empty())
                return;
        }
    }
}

bool RewardGenerator::TryGenerateRandomShard(Sys::IRandom& random, const RandomShardRewardData& data,
                                             const std::vector<CurrencyEntry>* allowableShards,
                                             CurrencyReward& generatedShard)
{
    // Cleared before the search, so a false return leaves an empty reward and not the caller's
    // earlier value.
    generatedShard = CurrencyReward{};
    generatedShard.PAmount = Sys::MakeShared<Platform::Logic::Resources::PStringData>();
    std::vector<CurrencyEntry> candidates;
    for (const CurrencyEntry& entry : data.ShardsReward.PossibleShards) {
        // The list of allowed tokens restricts nothing when it is null or when the data asks for a
        // new item.
        if (allowableShards && !data.ForNewItem && !Contains(*allowableShards, entry))
            continue;
        ERarity rarity{};
        if (CanBeGiven(entry, true, rarity) && rarity == data.Rarity)
            candidates.push_back(entry);
    }
    if (candidates.empty())
        return false;
    // The draw is made only when there is a candidate. With 3 candidates, a drawn 7 picks index 1.
    const auto n = static_cast<std::size_t>(random.Next());
    generatedShard = MakeReward(candidates[n % candidates.size()], data.Amount);
    return true;
}

bool RewardGenerator::CanBeGiven(const CurrencyEntry& currencyEntry, bool checkLiveOps, ERarity& rarity)
{
    // Reset first, so a refused entry never leaves the rarity of an earlier call behind.
    rarity = ERarity::None;
    switch (currencyEntry.Type) {
    case ECurrency::TokenCard:
        return ResearchToken<Resources::Card>(currencyEntry, checkLiveOps, rarity);
    case ECurrency::TokenPotion:
        return ResearchToken<Resources::Potion>(currencyEntry, checkLiveOps, rarity);
    case ECurrency::TokenRelic:
        return ResearchToken<Resources::Relic>(currencyEntry, checkLiveOps, rarity);
    case ECurrency::TokenBuilding: {
        // Buildings are tested for a raid item and its hidden state alone; neither `MaxUpgrade`
        // nor `checkLiveOps` plays a part for them.
        const auto* building = dynamic_cast<const Resources::Building*>(currencyEntry.Bind.get());
        if (!building || !building->Item || building->Item->State == Raid::Resources::EItemState::Hidden)
            return false;
        rarity = building->Item->Rarity;
        return true;
    }
    default:
        return false;
    }
}

} // namespace Meta
