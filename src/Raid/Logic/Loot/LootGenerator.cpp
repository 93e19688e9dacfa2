/*
 * Turns candidate lists into loot in two steps: a filter pass builds a list of weighted groups,
 * then RollItems takes items out of that list until the amount is met or nothing is left. The
 * draws by priority wrap these steps. They run a first pass over the player's top-priority items,
 * fill up from the other candidates and only then write the result to the player's stats. Relics
 * go through one more check, which can trade a fully owned result for silver and tokens. Tokens
 * have their own draw over cumulative weights. All draws advance the one shared random source, so
 * an added, removed or reordered draw changes every later result.
 */
#include "Raid/Logic/Loot/LootGenerator.h"

#include <algorithm>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

using Platform::MathUtils::RandomExtensions;
using Resources::ItemDropRate;

namespace {

// Moves the matching entries out of `candidates` into a new map, so the caller's map is changed.
// Both maps keep every rarity key, even where a list ends up empty, and GetAvailableRelicDropRates
// depends on that when it looks up keys after the split.
template <class Info, class InPriority>
LootGenerator::CandidateMap<Info> SplitPriority(LootGenerator::CandidateMap<Info>& candidates, InPriority&& inPriority)
{
    // The candidates' keys, each once: stored without a search, in the candidates' order.
    LootGenerator::CandidateMap<Info> priority;
    priority.EnsureCapacity(candidates.Count());
    for (auto&& [rarity, list] : candidates) {
        std::vector<std::shared_ptr<Info>> picked;
        // The predicate also collects what it removes. That works because erase_if asks it exactly
        // once per element, in order. Null entries stay behind in `candidates`, where
        // TakeRaritiesBy skips them.
        std::erase_if(list, [&](const std::shared_ptr<Info>& info) {
            if (!info || !inPriority(*info))
                return false;
            picked.push_back(info);
            return true;
        });
        priority.AddAbsent(rarity, std::move(picked));
    }
    return priority;
}

template <class T>
Sys::Array<T> ToArray(const std::vector<T>& items)
{
    Sys::Array<T> array(items.size());
    std::copy(items.begin(), items.end(), array.begin());
    return array;
}

// Compares addresses, not contents: two separate Card objects with equal data count as different
// cards.
bool Contains(const std::vector<std::shared_ptr<Resources::Card>>& cards, const Resources::Card* card)
{
    return std::any_of(cards.begin(), cards.end(), [card](const auto& held) { return held.get() == card; });
}

// A card draw whose candidates are kept by `keep(candidate)` (LootGenerator::TakeRaritiesBy).
template <class Keep>
std::vector<LootCardPtr> CardsBy(const LootGenerator& generator,
                                 const LootGenerator::CandidateMap<PlayerCardInfo>& candidates,
                                 const Sys::Array<ItemDropRate>& rates,
                                 const Sys::Array<Resources::CardTypeDropRate>* types, std::int32_t amount, Keep&& keep)
{
    // The weighted list holds its own vectors of shared pointers, so the roll can erase from it
    // while `candidates` stays whole for a later pass. `keep` runs only here, before the first
    // random draw.
    auto list = LootGenerator::PrepareDropCardsBy<PlayerCardInfo>(candidates, rates, types, std::forward<Keep>(keep));
    return generator.RollItems(list, amount, [](const PlayerCardInfo& info) {
        return Sys::MakeShared<LootCard>(info.Item, info.UpgradeStarting, Resources::ECardPriority::Default);
    });
}

// The first row of the rarity wins, so repeated rows do not add up. A rarity without a row weighs
// 0, which leaves a token of that rarity without a share in the draw.
float RateWeightOf(const Sys::Array<ItemDropRate>& rates, Common::Resources::ERarity rarity)
{
    for (const auto& rate : rates)
        if (rate.Rarity == rarity)
            return rate.Weight;
    return 0;
}

// The array index an exact match has, else the insertion point, with the midpoint the runtime's
// binary search takes.
std::int32_t BinarySearch(const std::vector<float>& sorted, float value)
{
    // With {0.2, 0.8} and the value 0.5, the first midpoint is index 0; 0.2 is too small, so lo
    // becomes 1. Then 0.8 is too large, hi becomes 0, the loop ends and 1 is returned. A value
    // above every entry returns the size, one past the last index.
    std::int32_t lo = 0;
    std::int32_t hi = static_cast<std::int32_t>(sorted.size()) - 1;
    while (lo <= hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        const float at = sorted[static_cast<std::size_t>(mid)];
        if (at == value)
            return mid;
        if (at < value)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

} // namespace

// `random` must not be null, as Random() and the draws dereference it unchecked.
LootGenerator::LootGenerator(std::shared_ptr<Sys::IRandom> random,
                             std::optional<Sys::Array<Common::Resources::CurrencyEntry>> allowableTokens)
    : random_(std::move(random)), allowableTokens_(std::move(allowableTokens))
{
}

std::vector<LootPotionPtr> LootGenerator::GeneratePotions(const CandidateMap<PlayerPotionInfo>& candidates,
                                                          const Sys::Array<ItemDropRate>& rates, std::int32_t amount,
                                                          const ResourceFilterFunc& filter) const
{
    auto list = PrepareDropItems(candidates, rates, filter);
    // The group is chosen by weight alone, however many potions it holds. With groups of weight 60
    // and 40, a draw of 70 passes the first sum (60) and stops at the second (100). A group keeps
    // its full weight until its last potion is taken; then it leaves the list and the total falls,
    // here from 100 to 60.
    return RollItems(list, amount, [](const PlayerPotionInfo& info) {
        return Sys::MakeShared<LootPotion>(info.Item, info.UpgradeStarting);
    });
}

std::vector<LootCardPtr> LootGenerator::GenerateCards(const CandidateMap<PlayerCardInfo>& candidates,
                                                      const Sys::Array<ItemDropRate>& rates,
                                                      const Sys::Array<Resources::CardTypeDropRate>* types,
                                                      std::int32_t amount, const ResourceFilterFunc& filter) const
{
    // KeptBy holds `filter` by reference. This is sound because CardsBy has finished with the
    // predicate before it returns, while `filter` is still alive. With a rarity weight of 60 and
    // type weights of 10 and 5, the rarity yields up to two groups, weighing 70 and 65.
    return CardsBy(*this, candidates, rates, types, amount, KeptBy<PlayerCardInfo>(filter));
}

std::vector<LootRelicPtr> LootGenerator::GenerateRelics(const CandidateMap<PlayerRelicInfo>& candidates,
                                                        const Sys::Array<ItemDropRate>& rates, std::int32_t amount,
                                                        RelicFilter filter) const
{
    auto list = PrepareDropItemsBy<PlayerRelicInfo>(candidates, rates,
                                                    [filter](const std::shared_ptr<PlayerRelicInfo>& candidate) {
                                                        // The item is tested first because the filter takes
                                                        // a reference and could not be given an absent
                                                        // relic.
                                                        return candidate->Item && filter(*candidate->Item);
                                                    });
    return RollItems(list, amount, [](const PlayerRelicInfo& info) {
        return Sys::MakeShared<LootRelic>(info.Item, info.UpgradeStarting);
    });
}

std::vector<LootTokenPtr> LootGenerator::GenerateTokens(const Sys::Array<ItemDropRate>& rates,
                                                        const std::shared_ptr<Resources::TokenRewards>& rewards) const
{
    // The 0 for absent rewards only avoids the null access; GenerateTokensInternal then returns
    // empty before it draws anything.
    return GenerateTokensInternal(rates, rewards, rewards ? rewards->MaxTokenTypesPerReward : 0);
}

// Weighs each allowed reward by its probability times its rarity's rate, then picks distinct
// rewards by binary search over the running sums. An empty result can come before or after the
// amounts are drawn, which matters for the random sequence.
std::vector<LootTokenPtr> LootGenerator::GenerateTokensInternal(const Sys::Array<ItemDropRate>& rates,
                                                                const std::shared_ptr<Resources::TokenRewards>& rewards,
                                                                std::int32_t amount) const
{
    if (rates.Length() == 0 || !rewards)
        return {};
    // An unset optional and an empty list are different arguments: the first means no restriction
    // was given. The span only views the member array, so no entries are copied.
    std::optional<std::span<const Common::Resources::CurrencyEntry>> allowed;
    if (allowableTokens_)
        allowed = std::span<const Common::Resources::CurrencyEntry>(allowableTokens_->begin(), allowableTokens_->end());
    const auto allowedRewards = rewards->GetAllowedRewards(allowed);
    if (allowedRewards.empty())
        return {};

    std::vector<float> cumulative;
    std::vector<bool> positive;
    std::vector<LootTokenPtr> candidates;
    float running = 0;
    for (const auto& reward : allowedRewards) {
        // Drawn for every allowed reward, including those of weight 0 and those not picked later.
        // Skipping some of them would shift all later draws.
        const auto count = RandomExtensions::Range(*random_, reward.Amount.x, reward.Amount.y);
        const auto* item = Sys::CachedCast<const Resources::RarityItem*>(reward.Currency.Bind.get());
        // A token without a bound item has no rarity to weigh it by.
        const float weight = reward.Probability * (item ? RateWeightOf(rates, item->Rarity) : 0.0f);
        running += weight;
        cumulative.push_back(running);
        // Kept apart from the running sums, because a reward of weight 0 merely repeats the
        // previous sum and could not be told from it reliably after the float division.
        positive.push_back(weight > 0);
        candidates.push_back(Sys::MakeShared<LootToken>(Common::Resources::PriceEntry{reward.Currency, count, {}}));
    }
    // The divisor is the sum of the running sums, not the last of them. Weights 1 and 3 give the
    // sums 1 and 4 and the divisor 5, hence 0.2 and 0.8. The last entry is therefore usually below
    // 1, and the draw has to be scaled by it.
    double total = 0;
    for (float value : cumulative)
        total += value;
    const float s = static_cast<float>(total);
    // No weight at all: no reward can be reached by the draw.
    if (!(s > 0))
        return {};
    for (float& value : cumulative)
        value /= s;

    std::vector<std::int32_t> chosen;
    const auto isChosen = [&chosen](std::int32_t index) {
        return std::find(chosen.begin(), chosen.end(), index) != chosen.end();
    };
    const auto anyLeft = [&] {
        for (std::size_t i = 0; i < positive.size(); ++i)
            if (positive[i] && !isChosen(static_cast<std::int32_t>(i)))
                return true;
        return false;
    };
    const auto last = static_cast<std::int32_t>(cumulative.size()) - 1;
    for (std::int32_t round = 0; round < amount; ++round) {
        // The redraw below only ends on an unchosen reward; with none of positive weight left it
        // could not.
        if (static_cast<std::size_t>(chosen.size()) == candidates.size() || !anyLeft())
            break;
        std::int32_t index = 0;
        do {
            // Scaling by the last entry keeps the proportions: with 0.2 and 0.8 the draw spans 0
            // to 0.8, so the first reward covers a quarter of it, matching the weights 1 and 3.
            const float draw = static_cast<float>(random_->NextDouble()) * cumulative.back();
            // The limit keeps the index valid, since BinarySearch returns the size for a value
            // above the last entry.
            index = std::min(BinarySearch(cumulative, draw), last);
        } while (isChosen(index));
        // A chosen reward keeps its share of the range, and hitting it again causes a redraw. The
        // number of random values used by one call therefore depends on the collisions.
        chosen.push_back(index);
    }
    std::vector<LootTokenPtr> result;
    for (const auto index : chosen)
        result.push_back(candidates[static_cast<std::size_t>(index)]);
    return result;
}

// Fills the amount in up to three passes. With an amount of 3 and one card from the first pass,
// the second pass asks for 2; if it finds only one, the third asks for the last. An amount of 0 or
// below draws nothing.
std::vector<LootCardPtr> LootGenerator::GenerateCardsByPriority(Player& player, Resources::EBattleKind battleKind,
                                                                const CandidateMap<PlayerCardInfo>& candidates,
                                                                const Sys::Array<ItemDropRate>& rates,
                                                                const Sys::Array<Resources::CardTypeDropRate>* types,
                                                                std::int32_t amount) const
{
    // The first pass keeps the cards of the highest drop priority. Each candidate is asked as the
    // pass filters it (the asks only read), rather than looked for in a list of all the others,
    // which made the pass quadratic in the candidates. The asks take the candidate's own card.
    using Candidate = std::shared_ptr<PlayerCardInfo>;
    auto result = CardsBy(*this, candidates, rates, types, amount, [&](const Candidate& candidate) {
        const auto& card = candidate->Item;
        // The priority test comes first, so the deck count and the last-battle lookup run only for
        // cards that pass it. This is the one pass that applies the regular dungeon restrictions.
        return card && player.IsCardDropInMaxPriority(card) && CheckLootCard(player, battleKind, card, true, nullptr);
    });
    // The second and third passes are alike: each leaves out what was drawn before it.
    for (std::int32_t pass = 0; pass < 2 && static_cast<std::int64_t>(result.size()) < amount; ++pass) {
        // Rebuilt for each pass from the whole result, so the third pass excludes the cards of
        // both earlier ones. A null item in a candidate is turned down inside CheckLootCard.
        std::vector<std::shared_ptr<Resources::Card>> drawn;
        for (const auto& card : result)
            drawn.push_back(card->Item);
        const auto missing = amount - static_cast<std::int32_t>(result.size());
        auto more = CardsBy(*this, candidates, rates, types, missing, [&](const Candidate& candidate) {
            return CheckLootCard(player, battleKind, candidate->Item, false, &drawn);
        });
        result.insert(result.end(), more.begin(), more.end());
    }
    // Recorded after the last pass, so every eligibility question above sees the stats as they
    // were before this drop. Recording inside the loop would let one pass influence the next.
    for (const auto& card : result)
        player.Stats()->AddDroppedCard(card->Item);
    return result;
}

std::vector<LootPotionPtr> LootGenerator::GeneratePotionsByPriority(Player& player,
                                                                    CandidateMap<PlayerPotionInfo>& candidates,
                                                                    const Sys::Array<ItemDropRate>& rates,
                                                                    std::int32_t amount) const
{
    // The split has to come before both draws: the potions moved to `priority` are gone from
    // `candidates`, so the second draw works on the remaining ones only.
    auto priority = SplitPriority<PlayerPotionInfo>(candidates, [&player](const PlayerPotionInfo& info) {
        return player.IsPotionDropInMaxPriority(info.Item);
    });
    auto result = GeneratePotions(priority, rates, amount);
    if (static_cast<std::int64_t>(result.size()) != amount) {
        auto more = GeneratePotions(candidates, rates, amount);
        result.insert(result.end(), more.begin(), more.end());
    }
    for (const auto& potion : result)
        player.Stats()->AddDroppedPotion(potion->Item);
    return result;
}

std::vector<LootRelicPtr> LootGenerator::GenerateRelicsByPriority(
    Player& player, CandidateMap<PlayerRelicInfo>& candidates, const BattleContext* context,
    const Sys::Array<ItemDropRate>& rates, const std::shared_ptr<Resources::TokenRewards>& possibleTokens,
    std::int32_t amount, RelicFilter filter, const CheckDuplicationCallback& duplicated,
    std::vector<LootTokenPtr>& tokens, std::int32_t& silver) const
{
    // Reset before the early return, so the caller reads 0 rather than an old value. `tokens`, in
    // contrast, is only appended to and keeps what it held.
    silver = 0;
    if (context == nullptr)
        return {};
    // Comes after the context test, so a call without a context leaves the candidate lists
    // untouched.
    auto priority = SplitPriority<PlayerRelicInfo>(candidates, [&player](const PlayerRelicInfo& info) {
        return player.IsRelicDropInMaxPriority(info.Item);
    });
    // Used for the relic draws only. CheckGeneratedRelics below gets the full `rates`, because it
    // weighs tokens rather than relics.
    const auto available = GetAvailableRelicDropRates(candidates, rates);
    auto result = GenerateRelics(priority, available, amount, filter);
    if (static_cast<std::int64_t>(result.size()) != amount) {
        auto more = GenerateRelics(candidates, available, amount, filter);
        result.insert(result.end(), more.begin(), more.end());
    }
    if (!result.empty()) {
        auto checked = CheckGeneratedRelics(*context, result, rates, possibleTokens, duplicated);
        silver = checked.Silver;
        tokens.insert(tokens.end(), checked.Tokens.begin(), checked.Tokens.end());
        result = std::move(checked.Relics);
    }
    // Runs on the checked list, so relics that were dropped as owned are not recorded.
    for (const auto& relic : result)
        player.Stats()->AddDroppedRelic(relic->Item);
    return result;
}

// Splits the drawn relics into new and owned ones. One new relic is enough to rule out
// compensation: of three relics with one owned, two are returned with no silver and no tokens.
// Only when all are owned does each add silver and a rate row for the token draws.
LootGenerator::CheckedRelics LootGenerator::CheckGeneratedRelics(
    const BattleContext& context, const std::vector<LootRelicPtr>& relics, const Sys::Array<ItemDropRate>& tokenRates,
    const std::shared_ptr<Resources::TokenRewards>& rewards, const CheckDuplicationCallback& duplicated) const
{
    CheckedRelics checked;
    const auto duplicates = GetDuplicatedRelics(duplicated, relics);
    for (const auto& relic : relics)
        if (std::find(duplicates.begin(), duplicates.end(), relic) == duplicates.end())
            checked.Relics.push_back(relic);
    if (!checked.Relics.empty() || duplicates.empty())
        return checked;
    std::uint32_t silver = 0;
    std::vector<ItemDropRate> rateList;
    for (const auto& relic : duplicates) {
        const auto rarity = relic->Item ? relic->Item->Rarity : Common::Resources::ERarity::None;
        const auto price = GetItemPrice(context, rarity);
        // Each owned relic is worth a fifth of a drawn stall price, so a price of 150 adds 30. The
        // sum is unsigned because signed overflow would be undefined, while unsigned arithmetic
        // wraps.
        silver += static_cast<std::uint32_t>(Sys::SaturatingCast<std::int32_t>(static_cast<float>(price) * 0.2f));
        ItemDropRate rate{};
        for (const auto& candidate : tokenRates)
            if (candidate.Rarity == rarity) {
                rate = candidate;
                break;
            }
        // One row per owned relic, so a rarity can appear twice. TakeRaritiesBy would throw on
        // such a table; the token draw accepts it because RateWeightOf stops at the first match,
        // and repeats do not raise the weight.
        rateList.push_back(rate);
    }
    checked.Silver = static_cast<std::int32_t>(silver);
    const auto rates = ToArray(rateList);
    // The two draws are independent. Each call starts with no kinds chosen, so the same token kind
    // can come up in both.
    for (int draw = 0; draw < 2; ++draw) {
        auto more = GenerateTokens(rates, rewards);
        checked.Tokens.insert(checked.Tokens.end(), more.begin(), more.end());
    }
    return checked;
}

// Without a callback nothing counts as owned, and CheckGeneratedRelics then returns the relics
// unchanged.
std::vector<LootRelicPtr> LootGenerator::GetDuplicatedRelics(const CheckDuplicationCallback& duplicated,
                                                             const std::vector<LootRelicPtr>& relics)
{
    std::vector<LootRelicPtr> found;
    if (!duplicated)
        return found;
    for (const auto& relic : relics)
        if (relic && relic->Item && duplicated(*relic->Item))
            found.push_back(relic);
    return found;
}

Sys::Array<ItemDropRate> LootGenerator::GetAvailableRelicDropRates(const CandidateMap<PlayerRelicInfo>& candidates,
                                                                  const Sys::Array<ItemDropRate>& rates)
{
    // Counted first, then copied into the array: no list between.
    std::size_t count = 0;
    for (const auto& rate : rates)
        if (candidates.ContainsKey(rate.Rarity))
            ++count;
    // The array gets its length up front, so both loops must test the same condition; a looser
    // second test would write past the end. The order of the rates is kept, and with it the order
    // in which ChooseIndex walks the groups.
    Sys::Array<ItemDropRate> kept(count);
    std::size_t at = 0;
    for (const auto& rate : rates)
        if (candidates.ContainsKey(rate.Rarity))
            kept[at++] = rate;
    return kept;
}

std::int32_t LootGenerator::GetItemPrice(const BattleContext& context, ERarity rarity)
{
    const auto data = context.Data();
    // Returns before the random source is touched; the same goes for a rarity without a row. A
    // price is drawn only when a row matches.
    if (!data || !data->DungeonStall)
        return 2147483647;
    for (const auto& row : data->DungeonStall->PricesRelics)
        if (row.Rarity == rarity) {
            // The extra 1 gives the upper bound its share once the fraction is cut off: for a row
            // from 10 to 20 the draw runs up to 21, and 20.7 becomes 20.
            const float price = RandomExtensions::Range(*context.Random(), row.Price.x, row.Price.y + 1.0f);
            return Sys::SaturatingCast<std::int32_t>(price);
        }
    return 2147483647;
}

bool LootGenerator::CheckLootCard(const Player& player, Resources::EBattleKind battleKind,
                                  const ResourcePtr& resource, bool checkRegularRestrictions,
                                  const std::vector<std::shared_ptr<Resources::Card>>* exclude) const
{
    // Every candidate of a draw is asked: the card is compared where the resource holds it, and
    // an owner of it is taken only for the regular dungeon's restrictions, the one ask that keeps it.
    const auto* card = Sys::CachedCast<const Resources::Card*>(resource.get());
    // A resource that is not a card fails the cast and is refused like a null one.
    if (card == nullptr || !IsLootCard(player, *card, exclude))
        return false;
    if (!checkRegularRestrictions || !IsRegularDungeon(player))
        return true;
    return CheckRegularRestrictions(player, battleKind, Sys::CachedPointerCast<Resources::Card>(resource));
}

// Must give the same answers as the overload above; both rest on IsLootCard, IsRegularDungeon and
// CheckRegularRestrictions, so a new rule belongs in one of those.
bool LootGenerator::CheckLootCard(const Player& player, Resources::EBattleKind battleKind,
                                  const std::shared_ptr<Resources::Card>& card, bool checkRegularRestrictions,
                                  const std::vector<std::shared_ptr<Resources::Card>>* exclude) const
{
    if (card == nullptr || !IsLootCard(player, *card, exclude))
        return false;
    return !checkRegularRestrictions || !IsRegularDungeon(player) || CheckRegularRestrictions(player, battleKind, card);
}

bool LootGenerator::IsLootCard(const Player& player, const Resources::Card& card,
                               const std::vector<std::shared_ptr<Resources::Card>>* exclude)
{
    // Starting cards are matched by address. A player without hero data skips this test, and the
    // remaining ones still apply.
    if (const auto& hero = player.HData())
        for (const auto& entry : hero->StartingCards)
            if (entry.Card.get() == &card)
                return false;
    if (exclude != nullptr && Contains(*exclude, &card))
        return false;
    return !HasAnyFlag(card.Flags, Resources::ECardFlag::Special) &&
           card.ColorType != Resources::ECardColorType::Colorless;
}

bool LootGenerator::IsRegularDungeon(const Player& player)
{
    // A player without dungeon information counts as outside a regular dungeon, so the
    // restrictions are not applied.
    const auto dungeon = player.DungeonInfo();
    return dungeon && dungeon->Kind == Resources::EDungeonKind::Regular;
}

bool LootGenerator::CheckRegularRestrictions(const Player& player, Resources::EBattleKind battleKind,
                                             const std::shared_ptr<Resources::Card>& card) const
{
    return !player.Stats()->IsCardDroppedInLastBattle(battleKind, card) && !IsCardDropAmountMaxReached(player, card);
}

bool LootGenerator::IsCardDropAmountMaxReached(const Player& player, const std::shared_ptr<Resources::Card>& card)
{
    std::int32_t copies = 0;
    // Copies are matched by the shared Card object, whatever else differs between the deck
    // entries. Two copies still let the card drop; the third stops it.
    for (const auto& deckCard : player.Cards())
        if (deckCard && deckCard->Data() == card)
            ++copies;
    return copies >= CardDropAmountMax;
}

// Has the signature RelicFilter expects, so it can serve directly as the filter of a relic draw.
bool LootGenerator::IsSuitableRelic(const Resources::Relic& relic) noexcept
{
    return !HasAnyFlag(relic.Flags, Resources::ERelicFlag::Special);
}

// An empty optional and an empty list mean different things: the first says that no pool applies
// to the card, the second that the pool exists but holds nothing suitable.
std::optional<std::vector<std::shared_ptr<PlayerCardEntry>>> LootGenerator::GetTransformCandidates(
    const std::shared_ptr<Resources::Card>& card, const CandidateMap<PlayerCardInfo>* colorless,
    const CandidateMap<PlayerCardInfo>* loot, const std::vector<std::shared_ptr<Resources::Card>>& others)
{
    if (!card)
        return std::nullopt;
    // Tested before the colour, so a curse never reaches the colour pools. The given card is not
    // left out here: if it is in `others`, it is among its own results.
    if (card->Type == Resources::ECardType::Curse) {
        std::vector<std::shared_ptr<PlayerCardEntry>> curses;
        for (const auto& other : others)
            if (other && other->Type == Resources::ECardType::Curse)
                curses.push_back(Sys::MakeShared<PlayerCardEntry>(other, 0));
        return curses;
    }
    const CandidateMap<PlayerCardInfo>* source = nullptr;
    if (card->ColorType == Resources::ECardColorType::Colorless)
        source = colorless;
    else if (card->ColorType == Resources::ECardColorType::Dragon)
        source = loot;
    // Also reached when the colour fits but the caller passed no pool for it.
    if (source == nullptr)
        return std::nullopt;
    return GetTransformCandidates(card, *source,
                                  Resources::ECardFlag::Special | Resources::ECardFlag::Basic |
                                      Resources::ECardFlag::Unremovable);
}

// Gathers every match across all rarities, without weights or random draws. Entries are not
// merged, so a card held by two candidates appears twice, each time with that candidate's starting
// upgrade.
std::vector<std::shared_ptr<PlayerCardEntry>> LootGenerator::GetTransformCandidates(
    const std::shared_ptr<Resources::Card>& card, const CandidateMap<PlayerCardInfo>& candidates,
    Resources::ECardFlag skip)
{
    std::vector<std::shared_ptr<PlayerCardEntry>> result;
    for (const auto& [rarity, list] : candidates)
        for (const auto& info : list)
            if (info && info->Item && info->Item != card && !HasAnyFlag(info->Item->Flags, skip))
                result.push_back(Sys::MakeShared<PlayerCardEntry>(info->Item, info->UpgradeStarting));
    return result;
}

bool LootGeneratorExtensions::Check(const Common::ScriptType* type, const std::shared_ptr<Player>& player)
{
    if (type == nullptr || type->CheckFunc() == nullptr)
        return true;
    // A new instance for each call, so a check cannot carry state over from an earlier one.
    const Sys::Box instance = type->Type().Create();
    const Sys::Box args[] = {Sys::Box::From(player)};
    const Sys::Box answer = type->CheckFunc()->Invoke(instance, args);
    const bool* value = answer.TryGet<bool>();
    // An answer that is not a bool counts as a refusal, whereas a missing check function lets the
    // player pass.
    return value != nullptr && *value;
}

} // namespace Raid
