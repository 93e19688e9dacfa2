#pragma once
// Run loot of one player: cards, potions, relics and tokens drawn from candidate lists keyed by
// rarity and weighted by the rarity's drop rate (cards also by card type), with the player's drop
// priorities, the rules that keep one card from dropping again and again, and silver and tokens in
// place of relics the player already owns.
//
// A generator is made for one use over the raid's generator; every draw goes to that generator, so
// the number and order of the draws below is part of the raid's behaviour.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/PlayerCreationData.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Collections/Dictionary.h"
#include "Shared/Base/Sys/Types/FunctionRef.h"

namespace Common {
class ScriptType;
} // namespace Common

namespace Raid {

class BattleContext;
class Player;
class PlayerCardEntry;

class LootGenerator {
public:
    using ERarity = Common::Resources::ERarity;
    using ResourcePtr = std::shared_ptr<Platform::Logic::Resources::Resource>;
    // Whether a data asset may drop; an empty function lets everything pass.
    using ResourceFilterFunc = std::function<bool(const ResourcePtr&)>;
    // Whether a relic may drop, asked of the relic itself: no shared resource made of it to ask with.
    using RelicFilter = Sys::FunctionRef<bool(const Resources::Relic&)>;
    // Whether a relic counts as one the player already owns.
    using CheckDuplicationCallback = std::function<bool(const Resources::Relic&)>;
    template <class T>
    using CandidateMap = Sys::Dictionary<ERarity, std::vector<std::shared_ptr<T>>>;
    // Pairs of (weight, candidates); drawing takes candidates out and drops emptied pairs.
    template <class T>
    using WeightedList = std::vector<std::pair<float, std::vector<std::shared_ptr<T>>>>;

    // One rarity's bucket while drawing: each candidate at most once, in insertion order.
    template <class T>
    struct LootEntry {
        float Weight = 0;
        std::vector<std::shared_ptr<T>> Items;
    };

    // Names of the player variables battle loot reads.
    static constexpr const char* CardDropPenaltyVarName = "CardDropPenalty";
    static constexpr const char* RelicDropPenaltyVarName = "RelicDropPenalty";
    static constexpr const char* BonusSilverMultiplierVarName = "BonusSilverMul";
    static constexpr const char* BonusCardsAmountVarName = "BonusCardAmount";
    static constexpr const char* UncommonTokenBonusWeightVarName = "UncommonTokenBonusWeight";
    static constexpr const char* RareTokenBonusWeightVarName = "RareTokenBonusWeight";
    static constexpr const char* EpicTokenBonusWeightVarName = "EpicTokenBonusWeight";
    // Deck copies at which a card stops dropping in regular dungeons.
    static constexpr std::int32_t CardDropAmountMax = 3;

    // Without allowable tokens every explicit token entry is allowed.
    LootGenerator(std::shared_ptr<Sys::IRandom> random,
                  std::optional<Sys::Array<Common::Resources::CurrencyEntry>> allowableTokens);

    Sys::IRandom& Random() const noexcept { return *random_; }

    // ---- The generic core ----

    // One bucket per rate, in the rate table's order, handed to `take(rarity, weight, items)` as
    // it is made: each candidate at most once, in insertion order, the empty buckets left out. A
    // rarity named twice in the rates is invalid data: the duplicate-key exception, thrown once the
    // second one's bucket is made (a dictionary's Add).
    template <class T, class Take>
    static void TakeRarities(const CandidateMap<T>& candidates, const Sys::Array<Resources::ItemDropRate>& rates,
                             const ResourceFilterFunc& filter, Take&& take)
    {
        TakeRaritiesBy<T>(candidates, rates, KeptBy<T>(filter), std::forward<Take>(take));
    }
    // A resource filter as a `keep(candidate)` of TakeRaritiesBy: asked of the candidate's item; an
    // empty filter keeps every candidate.
    template <class T>
    static auto KeptBy(const ResourceFilterFunc& filter) noexcept
    {
        return [&filter](const std::shared_ptr<T>& candidate) { return !filter || filter(candidate->Item); };
    }
    // The same with the candidates kept by `keep(candidate)`, asked of each one present: a draw
    // that asks of the candidate's own item is spared the filter's call and the shared resource
    // it would make of the item for each.
    template <class T, class Keep, class Take>
    static void TakeRaritiesBy(const CandidateMap<T>& candidates, const Sys::Array<Resources::ItemDropRate>& rates,
                               Keep&& keep, Take&& take)
    {
        for (std::size_t i = 0; i < rates.Length(); ++i) {
            const auto& rate = rates[i];
            std::vector<std::shared_ptr<T>> items;
            if (const auto* list = candidates.Find(rate.Rarity))
                for (auto at = list->begin(); at != list->end(); ++at) {
                    const auto& candidate = *at;
                    if (!candidate || !keep(candidate) ||
                        std::find(items.begin(), items.end(), candidate) != items.end())
                        continue;
                    // Room for the rest of the list at the first kept: one allocation for the
                    // bucket in place of one at each doubling.
                    if (items.empty())
                        items.reserve(static_cast<std::size_t>(list->end() - at));
                    items.push_back(candidate);
                }
            for (std::size_t j = 0; j < i; ++j)
                if (rates[j].Rarity == rate.Rarity)
                    Sys::Detail::ThrowDuplicateKeyOf(rate.Rarity);
            if (!items.empty())
                take(rate.Rarity, rate.Weight, std::move(items));
        }
    }

    template <class T>
    static Sys::Dictionary<ERarity, LootEntry<T>> PrepareRarities(const CandidateMap<T>& candidates,
                                                                  const Sys::Array<Resources::ItemDropRate>& rates,
                                                                  const ResourceFilterFunc& filter)
    {
        Sys::Dictionary<ERarity, LootEntry<T>> kept;
        TakeRarities<T>(candidates, rates, filter,
                        [&kept](ERarity rarity, float weight, std::vector<std::shared_ptr<T>>&& items) {
                            kept.Add(rarity, LootEntry<T>{weight, std::move(items)});
                        });
        return kept;
    }

    template <class T>
    static WeightedList<T> PrepareDropItems(const CandidateMap<T>& candidates,
                                            const Sys::Array<Resources::ItemDropRate>& rates,
                                            const ResourceFilterFunc& filter)
    {
        return PrepareDropItemsBy<T>(candidates, rates, KeptBy<T>(filter));
    }
    // The same with the candidates kept by `keep(candidate)` (TakeRaritiesBy).
    template <class T, class Keep>
    static WeightedList<T> PrepareDropItemsBy(const CandidateMap<T>& candidates,
                                              const Sys::Array<Resources::ItemDropRate>& rates, Keep&& keep)
    {
        WeightedList<T> list;
        if (candidates.Count() == 0 || rates.Length() == 0)
            return list;
        // Room for a pair per rate at the first: one allocation in place of one at each doubling.
        TakeRaritiesBy<T>(candidates, rates, std::forward<Keep>(keep),
                          [&list, &rates](ERarity, float weight, std::vector<std::shared_ptr<T>>&& items) {
                              if (list.empty())
                                  list.reserve(rates.Length());
                              list.emplace_back(weight, std::move(items));
                          });
        return list;
    }

    // A card sits in one pair per type rate naming its type, the type weight added to the rarity's;
    // without type rates one pair per rarity.
    template <class T>
    static WeightedList<T> PrepareDropCards(const CandidateMap<T>& candidates,
                                            const Sys::Array<Resources::ItemDropRate>& rates,
                                            const Sys::Array<Resources::CardTypeDropRate>* types,
                                            const ResourceFilterFunc& filter)
    {
        return PrepareDropCardsBy<T>(candidates, rates, types, KeptBy<T>(filter));
    }
    // The same with the candidates kept by `keep(candidate)` (TakeRaritiesBy).
    template <class T, class Keep>
    static WeightedList<T> PrepareDropCardsBy(const CandidateMap<T>& candidates,
                                              const Sys::Array<Resources::ItemDropRate>& rates,
                                              const Sys::Array<Resources::CardTypeDropRate>* types, Keep&& keep)
    {
        WeightedList<T> list;
        if (candidates.Count() == 0 || rates.Length() == 0)
            return list;
        // Room for a pair per rate (and type rate) at the first, as for the items' pairs.
        const std::size_t pairs = rates.Length() * (types == nullptr ? 1 : types->Length());
        TakeRaritiesBy<T>(candidates, rates, std::forward<Keep>(keep),
                          [&list, types, pairs](ERarity, float weight, std::vector<std::shared_ptr<T>>&& items) {
                              if (list.empty())
                                  list.reserve(pairs);
                              if (types == nullptr) {
                                  list.emplace_back(weight, std::move(items));
                                  return;
                              }
                              for (const auto& type : *types) {
                                  std::vector<std::shared_ptr<T>> matching;
                                  for (auto at = items.begin(); at != items.end(); ++at) {
                                      const auto& card = *at;
                                      if (!card->Item || card->Item->Type != type.CardType)
                                          continue;
                                      if (matching.empty())
                                          matching.reserve(static_cast<std::size_t>(items.end() - at));
                                      matching.push_back(card);
                                  }
                                  if (!matching.empty())
                                      list.emplace_back(weight + type.Weight, std::move(matching));
                              }
                          });
        return list;
    }

    // One float draw over the total weight, then one integer draw within the chosen pair; none
    // (and no second draw) when the walk reaches no pair.
    template <class T>
    static std::shared_ptr<T> ChooseItem(Sys::IRandom& random, WeightedList<T>& list)
    {
        const auto chosen = ChooseIndex(random, list);
        if (chosen < 0)
            return nullptr;
        auto& items = list[static_cast<std::size_t>(chosen)].second;
        const auto k = Platform::MathUtils::RandomExtensions::Range(random, 0, static_cast<std::int32_t>(items.size()));
        auto picked = items[static_cast<std::size_t>(k)];
        items.erase(items.begin() + k);
        if (items.empty())
            list.erase(list.begin() + chosen);
        return picked;
    }
    // The single form: the value of the first pair the walk reaches, nothing removed; the zero
    // value when none is reached.
    template <class V>
    static V ChooseItem(Sys::IRandom& random, const std::vector<std::pair<float, V>>& list)
    {
        const auto chosen = ChooseIndex(random, list);
        return chosen < 0 ? V{} : list[static_cast<std::size_t>(chosen)].second;
    }

    // Stops early when the candidates run out; an amount of 0 or below makes no draw.
    template <class T, class Convert>
    auto RollItems(WeightedList<T>& list, std::int32_t amount, Convert&& convert) const
    {
        std::vector<decltype(convert(std::declval<const T&>()))> result;
        // Room for the draws the candidates allow, in place of a growth at each doubling.
        if (amount > 0 && !list.empty()) {
            std::size_t held = 0;
            for (const auto& pair : list)
                held += pair.second.size();
            result.reserve(std::min(held, static_cast<std::size_t>(amount)));
        }
        while (static_cast<std::int64_t>(result.size()) < amount) {
            const auto candidate = ChooseItem(*random_, list);
            if (!candidate || !candidate->Item)
                break;
            result.push_back(convert(*candidate));
        }
        return result;
    }

    // ---- Typed draws ----

    std::vector<LootPotionPtr> GeneratePotions(const CandidateMap<PlayerPotionInfo>& candidates,
                                               const Sys::Array<Resources::ItemDropRate>& rates, std::int32_t amount,
                                               const ResourceFilterFunc& filter = {}) const;
    std::vector<LootCardPtr> GenerateCards(const CandidateMap<PlayerCardInfo>& candidates,
                                           const Sys::Array<Resources::ItemDropRate>& rates,
                                           const Sys::Array<Resources::CardTypeDropRate>* types, std::int32_t amount,
                                           const ResourceFilterFunc& filter = {}) const;
    // Each candidate asked of its own relic; one without a relic does not drop.
    std::vector<LootRelicPtr> GenerateRelics(const CandidateMap<PlayerRelicInfo>& candidates,
                                             const Sys::Array<Resources::ItemDropRate>& rates, std::int32_t amount,
                                             RelicFilter filter) const;
    // As many token kinds as the rewards' MaxTokenTypesPerReward.
    std::vector<LootTokenPtr> GenerateTokens(const Sys::Array<Resources::ItemDropRate>& rates,
                                             const std::shared_ptr<Resources::TokenRewards>& rewards) const;
    // All amounts are drawn first, then the kinds; a kind is taken at most once.
    std::vector<LootTokenPtr> GenerateTokensInternal(const Sys::Array<Resources::ItemDropRate>& rates,
                                                     const std::shared_ptr<Resources::TokenRewards>& rewards,
                                                     std::int32_t amount) const;

    // ---- Draws by the player's drop priorities ----

    // The player's top-priority cards first, then the rest in two passes that ignore the regular
    // dungeon rules; every drawn card is recorded as dropped.
    std::vector<LootCardPtr> GenerateCardsByPriority(Player& player, Resources::EBattleKind battleKind,
                                                     const CandidateMap<PlayerCardInfo>& candidates,
                                                     const Sys::Array<Resources::ItemDropRate>& rates,
                                                     const Sys::Array<Resources::CardTypeDropRate>* types,
                                                     std::int32_t amount) const;
    // The top-priority potions leave the given lists, whether or not they drop.
    std::vector<LootPotionPtr> GeneratePotionsByPriority(Player& player, CandidateMap<PlayerPotionInfo>& candidates,
                                                         const Sys::Array<Resources::ItemDropRate>& rates,
                                                         std::int32_t amount) const;
    // The same split for relics; relics the player owns turn into silver and tokens when every
    // drawn relic is owned (written to tokens and silver).
    std::vector<LootRelicPtr> GenerateRelicsByPriority(Player& player, CandidateMap<PlayerRelicInfo>& candidates,
                                                       const BattleContext* context,
                                                       const Sys::Array<Resources::ItemDropRate>& rates,
                                                       const std::shared_ptr<Resources::TokenRewards>& possibleTokens,
                                                       std::int32_t amount, RelicFilter filter,
                                                       const CheckDuplicationCallback& duplicated,
                                                       std::vector<LootTokenPtr>& tokens, std::int32_t& silver) const;

    struct CheckedRelics {
        std::int32_t Silver = 0;
        std::vector<LootTokenPtr> Tokens;
        std::vector<LootRelicPtr> Relics;
    };
    CheckedRelics CheckGeneratedRelics(const BattleContext& context, const std::vector<LootRelicPtr>& relics,
                                       const Sys::Array<Resources::ItemDropRate>& tokenRates,
                                       const std::shared_ptr<Resources::TokenRewards>& rewards,
                                       const CheckDuplicationCallback& duplicated) const;
    static std::vector<LootRelicPtr> GetDuplicatedRelics(const CheckDuplicationCallback& duplicated,
                                                         const std::vector<LootRelicPtr>& relics);
    static Sys::Array<Resources::ItemDropRate> GetAvailableRelicDropRates(
        const CandidateMap<PlayerRelicInfo>& candidates, const Sys::Array<Resources::ItemDropRate>& rates);
    // A stall relic price of the rarity (one draw); 2147483647 without a price row.
    static std::int32_t GetItemPrice(const BattleContext& context, ERarity rarity);

    // ---- Eligibility ----

    bool CheckLootCard(const Player& player, Resources::EBattleKind battleKind, const ResourcePtr& resource,
                       bool checkRegularRestrictions,
                       const std::vector<std::shared_ptr<Resources::Card>>* exclude) const;
    // The same for a card held as one (a candidate's own item): no resource made of it to ask with.
    bool CheckLootCard(const Player& player, Resources::EBattleKind battleKind,
                       const std::shared_ptr<Resources::Card>& card, bool checkRegularRestrictions,
                       const std::vector<std::shared_ptr<Resources::Card>>* exclude) const;
    bool CheckRegularRestrictions(const Player& player, Resources::EBattleKind battleKind,
                                  const std::shared_ptr<Resources::Card>& card) const;
    static bool IsCardDropAmountMaxReached(const Player& player, const std::shared_ptr<Resources::Card>& card);
    // Relics without the Special flag.
    static bool IsSuitableRelic(const Resources::Relic& relic) noexcept;

    // The cards a card may turn into: for a curse every curse among `others`, else the colorless
    // or the loot candidates without the card itself and without special, basic or unremovable
    // cards; none for any other colour.
    static std::optional<std::vector<std::shared_ptr<PlayerCardEntry>>> GetTransformCandidates(
        const std::shared_ptr<Resources::Card>& card, const CandidateMap<PlayerCardInfo>* colorless,
        const CandidateMap<PlayerCardInfo>* loot, const std::vector<std::shared_ptr<Resources::Card>>& others);
    static std::vector<std::shared_ptr<PlayerCardEntry>> GetTransformCandidates(
        const std::shared_ptr<Resources::Card>& card, const CandidateMap<PlayerCardInfo>& candidates,
        Resources::ECardFlag skip);

private:
    // CheckLootCard's tests of the card itself: not a starting card of the hero, not excluded, not
    // special and not colorless.
    static bool IsLootCard(const Player& player, const Resources::Card& card,
                           const std::vector<std::shared_ptr<Resources::Card>>* exclude);
    static bool IsRegularDungeon(const Player& player);

    template <class List>
    static std::int32_t ChooseIndex(Sys::IRandom& random, const List& list)
    {
        double total = 0;
        for (const auto& pair : list)
            total += pair.first;
        const float r = Platform::MathUtils::RandomExtensions::Range(random, 0.0f, static_cast<float>(total));
        // With no positive weight the walk would still "reach" a first pair of weight 0 at r = 0;
        // nothing may be chosen then (the draw above is still made, as the draw count is behaviour).
        if (!(total > 0))
            return -1;
        float sum = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            sum += list[i].first;
            if (r <= sum)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    std::shared_ptr<Sys::IRandom> random_;
    std::optional<Sys::Array<Common::Resources::CurrencyEntry>> allowableTokens_;
};

struct LootGeneratorExtensions {
    // True when the script class has no check; otherwise the check of a fresh instance.
    static bool Check(const Common::ScriptType* type, const std::shared_ptr<Player>& player);
};

} // namespace Raid
