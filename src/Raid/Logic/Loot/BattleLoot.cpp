/*
 * Draws the loot of a battle from the weighted categories of its drop options and gathers it into
 * one LootResult. GenerateLoot and RerollLootCards first store the battle's info in _info, which
 * the category methods then read for the encounter kind, the rewards pack and the script amounts,
 * so those methods must run after it is set. Each category method appends to the shared Loot and
 * returns a count, and a count of 0 means that the category does not use up one of the wanted
 * drops. A pack can replace a draw (Override), be added to it (Additive) or, for cards, relics and
 * potions, supply its candidates (Mixin). The draws share the battle's random generator, so
 * adding, dropping or reordering one shifts the results of those after it.
 */
#include "Raid/Logic/Loot/BattleLoot.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_set>

#include "Common/Logic/Rewards/VillageData.h"
#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/RandomUtils.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScriptsHost.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

using Common::Resources::CurrencyEntry;
using Common::Resources::ERarity;
using Common::Resources::PriceEntry;
using Platform::MathUtils::RandomExtensions;
using Resources::ERewardMode;
using Resources::ItemDropRate;

namespace {

constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();

// Reads a player variable as a whole number. A missing variable or one of another type gives false
// and leaves value as it was, so callers may reuse one variable for several reads as long as they
// look at it only after true.
bool IntVariable(const Player& player, const char* name, std::int32_t& value)
{
    Sys::Box box;
    if (!player.Get(name, box))
        return false;
    const auto* stored = box.TryGet<std::int32_t>();
    if (stored == nullptr)
        return false;
    value = *stored;
    return true;
}

// The pointer to member lets one test serve the card, relic, potion, silver and token modes. A
// null pack is in no mode, so callers may dereference the pack once this has returned true.
bool IsMode(const std::shared_ptr<Resources::RewardsPack>& pack, ERewardMode Resources::RewardsPack::*mode,
            ERewardMode wanted)
{
    return pack && (*pack).*mode == wanted;
}

// The pack's items grouped by rarity in pack order, each once, starting and allowed at the pack's
// upgrade.
template <class Info, class Reward, class Item>
LootGenerator::CandidateMap<Info> PackCandidates(const Sys::Array<Reward>& rewards, std::shared_ptr<Item> Reward::*item,
                                                 const std::function<bool(const Item&)>& skip = {})
{
    LootGenerator::CandidateMap<Info> map;
    std::vector<const Item*> seen;
    for (const auto& reward : rewards) {
        const auto& data = reward.*item;
        // Items are told apart by address, and the first reward naming one decides its upgrade:
        // the same card listed with upgrade 0 and then 2 becomes one candidate with upgrade 0.
        if (!data || (skip && skip(*data)) || std::find(seen.begin(), seen.end(), data.get()) != seen.end())
            continue;
        seen.push_back(data.get());
        auto info = Sys::MakeShared<Info>();
        info->Item = data;
        // Start and limit are both the pack's upgrade, which leaves the draw no span between them.
        info->UpgradeStarting = reward.Upgrade;
        info->UpgradeAllowed = reward.Upgrade;
        auto* list = map.Find(data->Rarity);
        // The list is looked up again after Add, because the pointer from the first search is null
        // for a new rarity.
        if (list == nullptr) {
            map.Add(data->Rarity, {});
            list = map.Find(data->Rarity);
        }
        list->push_back(std::move(info));
    }
    return map;
}

// A copy of the player's map: lists the draw changes must not be the player's, whose tables a
// load derives afresh from the creation record.
// The entries `skip(info)` names are left out. The keys are the map's own, each once, so each is
// stored without a search, in the map's order, and a list takes its room at once.
template <class Info, class Skip>
LootGenerator::CandidateMap<Info> CopyOf(const LootGenerator::CandidateMap<Info>& map, Skip&& skip)
{
    LootGenerator::CandidateMap<Info> copy;
    copy.EnsureCapacity(map.Count());
    for (const auto& [rarity, list] : map) {
        std::vector<std::shared_ptr<Info>> kept;
        if (!list.empty())
            kept.reserve(list.size());
        // Null entries are dropped along with the skipped ones, so the copy holds only usable
        // infos.
        for (const auto& info : list)
            if (info && !skip(*info))
                kept.push_back(info);
        // A rarity whose entries were all skipped keeps its key with an empty list.
        copy.AddAbsent(rarity, std::move(kept));
    }
    return copy;
}
// Leaves out nothing but null entries.
template <class Info>
LootGenerator::CandidateMap<Info> CopyOf(const LootGenerator::CandidateMap<Info>& map)
{
    return CopyOf<Info>(map, [](const Info&) { return false; });
}

// Sets the pack's upgrade (and for cards the priority) on the drawn entry of each pack item; a
// pack item that was not drawn is left out.
template <class Entry, class Reward, class Item, class Apply>
void MixIn(const std::vector<std::shared_ptr<Entry>>& drawn, const Sys::Array<Reward>& rewards,
           std::shared_ptr<Item> Reward::*item, Apply&& apply)
{
    // Rewards are applied in pack order. If the pack names an item twice, the later reward
    // overwrites the earlier one's values on the same entry.
    for (const auto& reward : rewards)
        for (const auto& entry : drawn)
            if (entry->Item && entry->Item == reward.*item) {
                apply(*entry, reward);
                // Only the first drawn entry of the item is changed; a second copy in the draw
                // keeps its own values.
                break;
            }
}

// Adds one entry for each reward that has an item and returns how many were added. Neither the
// list nor the pack is searched for repeats, so an item already drawn can appear a second time.
template <class Entry, class Reward, class Item, class Make>
std::int32_t AppendPack(std::vector<std::shared_ptr<Entry>>& list, const Sys::Array<Reward>& rewards,
                        std::shared_ptr<Item> Reward::*item, Make&& make)
{
    std::int32_t added = 0;
    for (const auto& reward : rewards)
        if (reward.*item) {
            list.push_back(make(reward));
            ++added;
        }
    return added;
}

LootCurrencyPtr Silver(std::int32_t amount)
{
    return Sys::MakeShared<LootCurrency>(PriceEntry{CurrencyEntry::Silver, amount, {}});
}

// The size is capped before the cast, so a huge list cannot turn into a negative count, which
// GenerateLoot would take for nothing produced.
std::int32_t Count(std::size_t size)
{
    return static_cast<std::int32_t>(std::min<std::size_t>(size, IntMax));
}

} // namespace

// The world is kept as a plain pointer and must outlive the generator. The options may be null:
// GenerateLoot then returns a result without items, and RerollLootCards and GenerateDropRate
// return nothing.
BattleLootGenerator::BattleLootGenerator(Tidewell::IWorld& world, std::shared_ptr<BattleContext> bcontext,
                                         std::shared_ptr<Resources::LootDropOptions> options)
    : _world(&world), _bcontext(std::move(bcontext)), _options(std::move(options))
{
}

// Needs a battle context with a random generator; unlike the two modifiers below, it has no
// fallback.
Sys::IRandom& BattleLootGenerator::Random() const
{
    return *_bcontext->Random();
}

// Without a context or its data the modifier is 1, which leaves token amounts as drawn.
float BattleLootGenerator::TokensDropModifier() const
{
    const auto data = _bcontext ? _bcontext->Data() : nullptr;
    return data ? data->RaidTokenDropModifier : 1.0f;
}

// Falls back to 1 in the same way; GenerateLootSilver applies it to the ends of the range before
// rolling.
float BattleLootGenerator::SilverDropModifier() const
{
    const auto data = _bcontext ? _bcontext->Data() : nullptr;
    return data ? data->RaidSilverDropModifier : 1.0f;
}

// A missing or dormant player gets null, not an empty result, though _info has been replaced by
// then. silverAddon reaches the loot only through a silver category, while silverMultiplier acts
// on silver from every source.
std::shared_ptr<LootResult> BattleLootGenerator::GenerateLoot(const std::shared_ptr<Player>& player,
                                                              const LootGenerator& generator, const Info& info,
                                                              std::uint32_t, std::int32_t silverAddon,
                                                              std::int32_t silverMultiplier,
                                                              const FilterLootCategoryCallback& filter)
{
    _info = info;
    if (!player || player->IsDormant())
        return nullptr;
    Loot loot;
    if (_options) {
        std::unordered_set<const Resources::CategoryDropOptions*> drawn;
        std::int32_t produced = 0;
        // Counts categories that gave something, not draws. With CategoriesDropAmount 2, draws
        // giving 0 tokens, 3 cards and 1 silver entry move produced from 0 to 0, 1 and 2, so three
        // draws are made. The loop also ends once GenerateCategory has nothing to offer.
        while (produced < _options->CategoriesDropAmount) {
            const auto category = _options->GenerateCategory(Random(), drawn);
            if (!category)
                break;
            // Recorded before the filter and the generation, so that a refused or fruitless
            // category is also known to the next GenerateCategory call.
            drawn.insert(category.get());
            if (filter && !filter(*category, *player))
                continue;
            std::int32_t count = 0;
            // The dynamic type of the options picks the method; a type without a branch leaves
            // count at 0. Potions and exact items are handed on as shared pointers because
            // RollChancedGeneration takes the options in that form.
            if (const auto cards = Sys::CachedPointerCast<Resources::CardsDropOptions>(category))
                count = GenerateLootCards(*player, generator, *cards, loot.Cards);
            else if (const auto tokens = Sys::CachedPointerCast<Resources::TokensDropOptions>(category))
                count = GenerateLootTokens(*player, generator, *tokens, loot);
            else if (const auto silver = Sys::CachedPointerCast<Resources::SilverDropOptions>(category))
                count = GenerateLootSilver(*player, *silver, silverAddon, loot);
            else if (const auto potions = Sys::CachedPointerCast<Resources::PotionsDropOptions>(category))
                count = GenerateLootPotions(*player, generator, potions, loot);
            else if (const auto relics = Sys::CachedPointerCast<Resources::RelicsDropOptions>(category))
                count = GenerateLootRelics(player, generator, *relics, loot);
            else if (const auto more = Sys::CachedPointerCast<Resources::AdditionalCurrenciesDropOptions>(category))
                count = GenerateLootAdditionalCurrencies(*player, *more, loot);
            else if (const auto exact = Sys::CachedPointerCast<Resources::ExactItemsDropOptions>(category))
                count = GenerateItems(*player, exact, loot);
            // The size of the count does not matter here: five cards fill one place, just as one
            // potion does.
            if (count > 0)
                ++produced;
        }
    }
    // Runs after all categories, so it also covers the addon and the silver that came with relics:
    // a draw of 20 and an addon of 5 with multiplier 3 become 60 and 15. The product is formed
    // unsigned, since signed overflow would be undefined; it wraps instead.
    if (silverMultiplier != 1)
        for (const auto& currency : loot.Currencies)
            if (currency->Price.Currency.IsSilver())
                currency->Price.Amount = static_cast<std::int32_t>(static_cast<std::uint32_t>(currency->Price.Amount) *
                                                                   static_cast<std::uint32_t>(silverMultiplier));
    // Lies between 0.5 and 1. The roll is taken even when there are no options, and after all
    // category draws, so it does not disturb them.
    const float efficiency = 0.5f + RandomExtensions::Range(Random(), 0.0f, 0.5f);
    // A ChoicesMax of 0, or no options at all, stands for unlimited choices, not for none.
    const std::uint32_t choicesMax = _options ? _options->ChoicesMax : 0;
    return Tidewell::MakeObject<LootResult>(*_world, choicesMax == 0 ? LootResult::ChoicesUnlimited : choicesMax,
                                            efficiency, std::move(loot.Cards), 1, std::move(loot.Potions), IntMax,
                                            std::move(loot.Relics), 1, std::move(loot.Tokens),
                                            std::move(loot.Currencies));
}

// Draws the cards alone again, from the default card options. No value means that there was
// nothing to draw with, either no such options or no player; an empty list means that a draw was
// possible but gave no card.
std::optional<std::vector<LootCardPtr>> BattleLootGenerator::RerollLootCards(const std::shared_ptr<Player>& player,
                                                                             const LootGenerator& generator,
                                                                             const Info& info)
{
    _info = info;
    const auto cards = _options ? _options->CardsDefault() : nullptr;
    if (!cards || !player)
        return std::nullopt;
    std::vector<LootCardPtr> made;
    GenerateLootCards(*player, generator, *cards, made);
    return made;
}

// Without a drop rate row for this encounter kind no cards are given, not even those of an
// Override pack, because the row is checked first.
std::int32_t BattleLootGenerator::GenerateLootCards(Player& player, const LootGenerator& generator,
                                                    const Resources::CardsDropOptions& options,
                                                    std::vector<LootCardPtr>& cards)
{
    const auto row = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.DropRates);
    if (row < 0)
        return 0;
    std::int32_t amount = options.DropAmount;
    std::int32_t value = 0;
    // The penalty is added, so it has to be negative to take cards away.
    if (IntVariable(player, LootGenerator::CardDropPenaltyVarName, value))
        amount = Sys::WrappingAdd(amount, value);
    // The bonus only raises an amount that is still above 0. DropAmount 3 with a penalty of -2 and
    // a bonus of 1 gives 2; with a penalty of -3 the amount is 0 and stays there.
    if (IntVariable(player, LootGenerator::BonusCardsAmountVarName, value) && amount > 0)
        amount = Sys::WrappingAdd(amount, value);

    const auto& pack = _info.Pack;
    const auto fromPack = [](const Resources::CardRewardInfo& reward) {
        return Sys::MakeShared<LootCard>(reward.Card, reward.Upgrade, reward.Priority);
    };
    // The pack's cards are handed out as listed: the amount worked out above is not used and no
    // random number is drawn.
    if (IsMode(pack, &Resources::RewardsPack::CardMode, ERewardMode::Override))
        return AppendPack(cards, pack->Cards, &Resources::CardRewardInfo::Card, fromPack);

    // In Mixin mode the pack limits what can be drawn: its cards are the only candidates, and
    // rates and amount still decide which of them come.
    const bool mixin = IsMode(pack, &Resources::RewardsPack::CardMode, ERewardMode::Mixin);
    const auto candidates = mixin ? PackCandidates<PlayerCardInfo>(pack->Cards, &Resources::CardRewardInfo::Card)
                                  : player.PData()->LootCardsByRarity();
    const auto& rates = options.DropRates[static_cast<std::size_t>(row)].Rates;
    // An empty type table stands for none: every card of a rarity in one pair.
    const auto* types = options.Types.Length() > 0 ? &options.Types : nullptr;
    auto drawn = generator.GenerateCardsByPriority(player, _info.Kind, candidates, rates, types, amount);
    // Pack cards come on top of the drawn amount: 3 drawn and 2 in the pack make 5.
    if (pack && pack->CardMode == ERewardMode::Additive)
        AppendPack(drawn, pack->Cards, &Resources::CardRewardInfo::Card, fromPack);
    else if (mixin)
        MixIn(drawn, pack->Cards, &Resources::CardRewardInfo::Card,
              [](LootCard& entry, const Resources::CardRewardInfo& reward) {
                  entry.Upgrade = reward.Upgrade;
                  entry.Priority = reward.Priority;
              });
    // The return value counts this draw alone, since the caller's list may already hold cards from
    // an earlier category.
    cards.insert(cards.end(), drawn.begin(), drawn.end());
    return Count(drawn.size());
}

// The general test runs first, and the script type is looked up only for relics that pass it.
// Needs a battle context.
bool BattleLootGenerator::IsRelicSuitable(const std::shared_ptr<Player>& player, const Resources::Relic& relic) const
{
    return LootGenerator::IsSuitableRelic(relic) && LootGeneratorExtensions::Check(_bcontext->GetScriptType(relic), player);
}

// Besides relics the draw can yield tokens and silver, which go to the same loot and count towards
// the result. As with cards, a missing drop rate row gives nothing, even with an Override pack.
std::int32_t BattleLootGenerator::GenerateLootRelics(const std::shared_ptr<Player>& player,
                                                     const LootGenerator& generator,
                                                     const Resources::RelicsDropOptions& options, Loot& loot)
{
    const auto row = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.DropRates);
    if (row < 0)
        return 0;
    std::int32_t amount = options.DropAmount;
    std::int32_t value = 0;
    // Relics know only the penalty; there is no bonus amount as there is for cards.
    if (IntVariable(*player, LootGenerator::RelicDropPenaltyVarName, value))
        amount = Sys::WrappingAdd(amount, value);

    const auto& pack = _info.Pack;
    const auto fromPack = [](const Resources::RelicRewardInfo& reward) {
        return Sys::MakeShared<LootRelic>(reward.Relic, reward.Upgrade);
    };
    // Taken as listed, without asking for exceptions, suitability or ownership.
    if (IsMode(pack, &Resources::RewardsPack::RelicMode, ERewardMode::Override))
        return AppendPack(loot.Relics, pack->Relics, &Resources::RelicRewardInfo::Relic, fromPack);

    // Compares addresses, so an exception must be the very same relic object as the candidate.
    const auto excepted = [&options](const Resources::Relic& relic) {
        for (const auto& other : options.ExceptionRelics)
            if (other.get() == &relic)
                return true;
        return false;
    };
    const bool mixin = IsMode(pack, &Resources::RewardsPack::RelicMode, ERewardMode::Mixin);
    // The exceptions are removed from the candidates in both cases, before the draw. Pack relics
    // added afterwards in Additive mode do not pass through this filter.
    auto candidates = mixin ? PackCandidates<PlayerRelicInfo>(pack->Relics, &Resources::RelicRewardInfo::Relic,
                                                              std::function<bool(const Resources::Relic&)>(excepted))
                            : CopyOf<PlayerRelicInfo>(player->PData()->LootRelicsByRarity(),
                                                      [&excepted](const PlayerRelicInfo& info) {
                                                          return info.Item && excepted(*info.Item);
                                                      });
    // Both are filled by GenerateRelicsByPriority beside the relics it returns. They are kept
    // local so that the count below covers only this call.
    std::vector<LootTokenPtr> tokens;
    std::int32_t silver = 0;
    // The callbacks capture the player by reference and are meant for this call alone; they must
    // not be kept beyond it.
    const LootGenerator::CheckDuplicationCallback owned = [&player](const Resources::Relic& relic) {
        return player->HaveRelic(relic);
    };
    const auto suitable = [this, &player](const Resources::Relic& relic) { return IsRelicSuitable(player, relic); };
    auto drawn = generator.GenerateRelicsByPriority(*player, candidates, _bcontext.get(),
                                                    options.DropRates[static_cast<std::size_t>(row)].Rates,
                                                    _info.Tokens, amount, suitable, owned, tokens, silver);
    if (pack && pack->RelicMode == ERewardMode::Additive)
        AppendPack(drawn, pack->Relics, &Resources::RelicRewardInfo::Relic, fromPack);
    else if (mixin)
        MixIn(drawn, pack->Relics, &Resources::RelicRewardInfo::Relic,
              [](LootRelic& entry, const Resources::RelicRewardInfo& reward) { entry.Upgrade = reward.Upgrade; });
    loot.Relics.insert(loot.Relics.end(), drawn.begin(), drawn.end());
    loot.Tokens.insert(loot.Tokens.end(), tokens.begin(), tokens.end());
    if (silver > 0)
        loot.Currencies.push_back(Silver(silver));
    // Silver counts as one entry whatever its amount: 2 relics, 1 token and 30 silver give 4.
    return Count(drawn.size() + (silver > 0 ? 1 : 0) + tokens.size());
}

// Unlike cards and relics, potions have no row per encounter kind; a chance roll on the player
// decides whether any drop.
std::int32_t BattleLootGenerator::GenerateLootPotions(Player& player, const LootGenerator& generator,
                                                      const std::shared_ptr<Resources::PotionsDropOptions>& options,
                                                      Loot& loot)
{
    const auto& pack = _info.Pack;
    const auto fromPack = [](const Resources::PotionRewardInfo& reward) {
        return Sys::MakeShared<LootPotion>(reward.Potion, reward.Upgrade);
    };
    // Stands before the chance roll, so an Override pack always gives its potions and leaves the
    // roll untouched.
    if (IsMode(pack, &Resources::RewardsPack::PotionMode, ERewardMode::Override))
        return AppendPack(loot.Potions, pack->Potions, &Resources::PotionRewardInfo::Potion, fromPack);

    const bool mixin = IsMode(pack, &Resources::RewardsPack::PotionMode, ERewardMode::Mixin);
    auto candidates = mixin ? PackCandidates<PlayerPotionInfo>(pack->Potions, &Resources::PotionRewardInfo::Potion)
                            : CopyOf<PlayerPotionInfo>(player.PData()->LootPotionsByRarity());
    // A failed roll ends the category, and with it the pack potions that Additive mode would have
    // added.
    if (!player.RollChancedGeneration(options))
        return 0;
    auto drawn = generator.GeneratePotionsByPriority(player, candidates, options->Rates, 1);
    if (pack && pack->PotionMode == ERewardMode::Additive)
        AppendPack(drawn, pack->Potions, &Resources::PotionRewardInfo::Potion, fromPack);
    else if (mixin)
        MixIn(drawn, pack->Potions, &Resources::PotionRewardInfo::Potion,
              [](LootPotion& entry, const Resources::PotionRewardInfo& reward) { entry.Upgrade = reward.Upgrade; });
    loot.Potions.insert(loot.Potions.end(), drawn.begin(), drawn.end());
    return Count(drawn.size());
}

// Collects separate amounts in a fixed order: the roll, the pack, the bonus multiplier, the script
// and then the addon. Each step sees the amounts left by those before it, so moving one changes
// the totals.
std::int32_t BattleLootGenerator::GenerateLootSilver(Player& player, const Resources::SilverDropOptions& options,
                                                     std::int32_t silverAddon, Loot& loot)
{
    const auto row = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.DropRates);
    if (row < 0)
        return 0;
    const auto& range = options.DropRates[static_cast<std::size_t>(row)].Rates;
    const float modifier = SilverDropModifier();
    // The modifier scales the ends of the range, not the rolled amount: 10 to 20 with modifier 1.5
    // rolls between 15 and 30.
    const auto low = Sys::SaturatingCast<std::int32_t>(modifier * static_cast<float>(range.x));
    const auto high = Sys::SaturatingCast<std::int32_t>(modifier * static_cast<float>(range.y));

    const auto& pack = _info.Pack;
    std::vector<std::int32_t> amounts;
    // The pack's amounts replace the roll, which is then not made; the modifier does not touch
    // them.
    if (IsMode(pack, &Resources::RewardsPack::SilverMode, ERewardMode::Override)) {
        amounts.assign(pack->Silvers.begin(), pack->Silvers.end());
    } else {
        // Range leaves out its upper end, so 1 is added to make the highest amount possible.
        amounts.push_back(RandomExtensions::Range(Random(), low, Sys::WrappingAdd(high, 1)));
        if (pack && pack->Silvers.Length() > 0) {
            std::size_t first = 0;
            // Mixin adds the first pack amount to the roll and keeps the rest apart. A roll of 20
            // with pack amounts 5 and 7 gives 25 and 7; in Additive mode it gives 20, 5 and 7.
            if (pack->SilverMode == ERewardMode::Mixin) {
                amounts[0] = Sys::WrappingAdd(amounts[0], pack->Silvers[0]);
                first = 1;
            }
            for (std::size_t i = first; i < pack->Silvers.Length(); ++i)
                amounts.push_back(pack->Silvers[i]);
        }
    }

    // Only a float counts: the variable's kind is part of the data.
    Sys::Box bonus;
    if (player.Get(LootGenerator::BonusSilverMultiplierVarName, bonus))
        if (const auto* value = bonus.TryGet<float>(); value != nullptr && *value > 0) {
            // The amounts themselves stay, so only the part above 1 is paid as extra. A multiplier
            // of 1 or less gives no extra and never lowers the silver.
            const float m = std::max(0.0f, *value - 1.0f);
            // Fixed before the loop, because the extras go to the end of the same list and would
            // otherwise be multiplied too. Amounts 20 and 7 with multiplier 1.5 become 20, 7, 10
            // and 4, as 3.5 rounds to 4. Indexing is needed since push_back may move the elements.
            const std::size_t drawnCount = amounts.size();
            for (std::size_t i = 0; i < drawnCount; ++i) {
                const auto extra =
                    Sys::SaturatingCast<std::int32_t>(Sys::RoundHalfEven(m * static_cast<float>(amounts[i])));
                if (extra > 0)
                    amounts.push_back(extra);
            }
        }

    // The expression sees each amount as "value", the bonus extras included, and its result
    // replaces that amount.
    if (!_info.Silver.empty()) {
        const auto context = _bcontext->Host()->GlobalContext();
        for (auto& amount : amounts) {
            try {
                amount = context->Eval(_info.Silver, "value", Sys::Box::From(amount)).ToInt32();
            } catch (...) {
                // A failing expression is logged and does not cost the player the loot. Amounts
                // already converted keep their new value, and the failing one and those after it
                // keep the old: with doubling that fails on the second, 10, 20 and 30 become 20,
                // 20 and 30.
                Core::Log::Error(std::current_exception());
                break;
            }
        }
    }
    // Added last, so neither the bonus nor the script changes it; the multiplier in GenerateLoot
    // still does.
    if (silverAddon > 0)
        amounts.push_back(silverAddon);
    // Each amount becomes a currency entry of its own and is not summed, so the count returned is
    // the number of entries, not the silver.
    for (const auto amount : amounts)
        loot.Currencies.push_back(Silver(amount));
    return Count(amounts.size());
}

// Raises the weight of one rarity by the bonus and lowers the others by an equal share. The order
// of the rates is kept, and without the rarity in the table the rates come back unchanged.
Sys::Array<ItemDropRate> BattleLootGenerator::CalculateTokenBonusDropRate(const Sys::Array<ItemDropRate>& rates,
                                                                         std::int32_t bonus, ERarity rarity)
{
    const ItemDropRate* first = nullptr;
    for (const auto& rate : rates)
        if (rate.Rarity == rarity) {
            first = &rate;
            break;
        }
    if (first == nullptr)
        return rates;
    const auto others = static_cast<std::int32_t>(rates.Length()) - 1;
    // Whole-number division: a bonus of 10 over 2 others takes 5 from each, so weights 50, 30 and
    // 20 with the bonus on the second become 45, 40 and 15. A lone rate has no others, and the
    // share is 0 to avoid dividing by zero.
    const std::int32_t share = others > 0 ? bonus / others : 0;
    const float boosted = first->Weight + static_cast<float>(bonus);
    Sys::Array<ItemDropRate> result(rates.Length());
    float deficit = 0;
    for (std::size_t i = 0; i < rates.Length(); ++i) {
        result[i].Rarity = rates[i].Rarity;
        if (rates[i].Rarity == rarity) {
            result[i].Weight = boosted;
            continue;
        }
        const float weight = rates[i].Weight - static_cast<float>(share) + deficit;
        if (weight < 0) {
            result[i].Weight = 0;
            deficit = weight;
        } else {
            result[i].Weight = weight;
        }
    }
    return result;
}

// The token amounts come from the battle's info or the pack; the rates, shifted by the player's
// bonuses, decide their rarity.
std::int32_t BattleLootGenerator::GenerateLootTokens(Player& player, const LootGenerator& generator,
                                                     const Resources::TokensDropOptions& options, Loot& loot)
{
    const auto row = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.DropRates);
    if (row < 0)
        return 0;
    // A copy, since the bonuses change it and the options must keep their own weights.
    auto rates = options.DropRates[static_cast<std::size_t>(row)].Rates;
    const std::pair<const char*, ERarity> bonuses[] = {
        {LootGenerator::UncommonTokenBonusWeightVarName, ERarity::Uncommon},
        {LootGenerator::RareTokenBonusWeightVarName, ERarity::Rare},
        {LootGenerator::EpicTokenBonusWeightVarName, ERarity::Epic},
    };
    // Each bonus works on the result of the one before, so their order matters. With uncommon,
    // rare and epic at 40 each, a bonus of 10 for uncommon gives 50, 35 and 35, and another 10 for
    // rare then gives 45, 45 and 30.
    for (const auto& [name, rarity] : bonuses) {
        std::int32_t bonus = 0;
        if (IntVariable(player, name, bonus))
            rates = CalculateTokenBonusDropRate(rates, bonus, rarity);
    }

    const auto& pack = _info.Pack;
    std::vector<LootTokenPtr> tokens;
    // Only the token amounts are replaced; the pack's tokens are still drawn with the same rates.
    if (IsMode(pack, &Resources::RewardsPack::TokensMode, ERewardMode::Override)) {
        tokens = generator.GenerateTokens(rates, pack->Tokens);
    } else {
        tokens = generator.GenerateTokens(rates, _info.Tokens);
        if (pack && pack->Tokens) {
            if (pack->TokensMode == ERewardMode::Additive) {
                auto more = generator.GenerateTokens(rates, pack->Tokens);
                tokens.insert(tokens.end(), more.begin(), more.end());
            } else {
                // In a mode other than Additive the pack's tokens are left out and the mode is
                // logged; the battle's own tokens stay.
                Core::Log::Error("mode=" + Sys::EnumToString(pack->TokensMode));
            }
        }
    }
    const float modifier = TokensDropModifier();
    // Works on the tokens of this call only, so those that came with relics are not scaled. A
    // positive amount never drops below 1: with modifier 0.25, 1 would round to 0 and becomes 1,
    // while 6 gives 1.5 and becomes 2.
    for (const auto& token : tokens)
        if (token->Token.Amount > 0)
            token->Token.Amount = std::max<std::int32_t>(
                1, Sys::SaturatingCast<std::int32_t>(
                       Sys::RoundHalfEven(modifier * static_cast<float>(token->Token.Amount))));
    loot.Tokens.insert(loot.Tokens.end(), tokens.begin(), tokens.end());
    return Count(tokens.size());
}

// Two independent sources, each with its own drop rate row: the pack's currencies and the shard
// hunt. A missing row switches off only its own part.
std::int32_t BattleLootGenerator::GenerateLootAdditionalCurrencies(
    Player& player, const Resources::AdditionalCurrenciesDropOptions& options, Loot& loot)
{
    std::int32_t count = 0;
    const auto row = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.DropRates);
    if (row >= 0 && _info.Pack) {
        const float percent = options.DropRates[static_cast<std::size_t>(row)].Rates;
        for (const auto& reward : _info.Pack->AdditionalCurrencies) {
            // Each currency is rolled by itself against the same percentage, so several can drop
            // or none.
            const auto amount = GenerateCurrency(Random(), percent, reward.Amount);
            if (amount > 0) {
                loot.Currencies.push_back(Sys::MakeShared<LootCurrency>(PriceEntry{reward.Currency, amount, {}}));
                ++count;
            }
        }
    }
    const auto hunt = player.Data().ShardHuntCurrency;
    const auto huntRow = Resources::CategoryDropOptions::GetDropRate(_info.Kind, options.ShardHuntDropRates);
    // A shard hunt is active while the creation record names its currency.
    if (hunt != Common::Resources::ECurrency::None && huntRow >= 0) {
        const auto& range = options.ShardHuntDropRates[static_cast<std::size_t>(huntRow)].Rates;
        // Both ends of the range can come up; the added 1 makes up for the upper end that Range
        // leaves out.
        const auto points = RandomExtensions::Range(Random(), range.x, Sys::WrappingAdd(range.y, 1));
        const auto level = player.Level();
        // A player without a level, or a level without data, gets the points unscaled. Otherwise
        // 10 points with a modifier of 1.5 become 15.
        const float mod = level && level->Data() ? level->Data()->ShardHuntPointsMod : 1.0f;
        const auto amount = Sys::SaturatingCast<std::int32_t>(mod * static_cast<float>(points));
        loot.Currencies.push_back(Sys::MakeShared<LootCurrency>(PriceEntry{CurrencyEntry(hunt), amount, {}}, true));
        ++count;
    }
    return count;
}

// Hands out items from a fixed list after a chance roll. The result is 1 however many items were
// taken, which is enough for GenerateLoot, as it only asks whether it is above 0.
std::int32_t BattleLootGenerator::GenerateItems(Player& player,
                                                const std::shared_ptr<Resources::ExactItemsDropOptions>& options,
                                                Loot& loot)
{
    if (!player.RollChancedGeneration(options))
        return 0;
    // A copy, because both the repeat check and the draw remove items, and the options are shared.
    std::vector<std::shared_ptr<Resources::RarityItem>> items(options->Items.begin(), options->Items.end());
    // Removes relics the player has or wears and potions it holds. Cards match neither test, so
    // they may repeat.
    if (options->CheckRepeat)
        std::erase_if(items, [&player](const std::shared_ptr<Resources::RarityItem>& item) {
            if (const auto* relic = Sys::CachedCast<const Resources::Relic*>(item.get())) {
                if (player.HaveRelic(*relic))
                    return true;
                for (const auto& worn : player.Equipments())
                    if (worn && worn->Data().get() == relic)
                        return true;
            }
            for (const auto& potion : player.Potions())
                if (potion && potion->Data() == item)
                    return true;
            return false;
        });
    std::vector<std::shared_ptr<Resources::RarityItem>> taken;
    // Draws without putting back, so each list entry is taken at most once. If Amount exceeds what
    // is left, the loop stops when the list is empty: 4 items with Amount 6 give 4.
    while (static_cast<std::int64_t>(taken.size()) < options->Amount && !items.empty()) {
        const auto index = RandomExtensions::Range(Random(), 0, static_cast<std::int32_t>(items.size()));
        taken.push_back(items[static_cast<std::size_t>(index)]);
        items.erase(items.begin() + index);
    }
    if (taken.empty())
        return 0;
    for (const auto& item : taken) {
        // Cards and potions come at upgrade 0, while a relic's upgrade is decided by the village
        // characters.
        if (auto card = Sys::CachedPointerCast<Resources::Card>(item))
            loot.Cards.push_back(Sys::MakeShared<LootCard>(std::move(card), 0, Resources::ECardPriority::Innate));
        else if (auto potion = Sys::CachedPointerCast<Resources::Potion>(item))
            loot.Potions.push_back(Sys::MakeShared<LootPotion>(std::move(potion), 0));
        else if (const auto relic = Sys::CachedPointerCast<Resources::Relic>(item))
            loot.Relics.push_back(GenerateLootEnchantment(player, relic));
    }
    return 1;
}

// Rolls the relic's upgrade from the odds the character has at its current reputation and ties the
// relic to that character. The character pointer must be set; GenerateLootEnchantment checks it
// before calling.
LootRelicPtr BattleLootGenerator::EnchantedRelic(Sys::IRandom& random, const VillageCharacterInfo& character,
                                                 const std::shared_ptr<Resources::Relic>& relic)
{
    // A character without levels has no odds at all: as with odds of no weight, upgrade 0.
    if (character.Character->CharacterLevels.Length() == 0)
        return Sys::MakeShared<LootRelic>(relic, 0, character.Character, character.Reputation);
    const auto& odds = character.Character->GetRarityProbabilities(character.Reputation);
    std::vector<float> weights;
    // One weight per entry in the same order, so the chosen position is also the position in odds.
    // With weights 70, 20 and 10, a choice of 2 takes the upgrade of the third entry.
    for (const auto& entry : odds)
        weights.push_back(entry.Probability);
    const auto chosen = Common::RandomUtils::ChooseWeighted(random, weights);
    // A negative choice means that nothing could be chosen, and the relic keeps upgrade 0.
    const auto upgrade = chosen < 0 ? 0 : odds[static_cast<std::size_t>(chosen)].Upgrade();
    return Sys::MakeShared<LootRelic>(relic, upgrade, character.Character, character.Reputation);
}

// The first character in the record that is not negative and lists the relic decides; later ones
// with the same relic are not asked. Without such a character the relic is plain, at upgrade 0,
// and no random number is used.
LootRelicPtr BattleLootGenerator::GenerateLootEnchantment(const Player& player,
                                                          const std::shared_ptr<Resources::Relic>& relic)
{
    for (const auto& info : player.Data().VillageCharacters) {
        if (!info || !info->Character || info->Character->IsNegative)
            continue;
        const auto& relics = info->Character->Relics;
        if (std::find(relics.begin(), relics.end(), relic) != relics.end())
            return EnchantedRelic(Random(), *info, relic);
    }
    return Sys::MakeShared<LootRelic>(relic, 0);
}

// Uses the generator it is given, not the battle's, and does not read _info, so it can be called
// before any loot is generated. Null means that there are no options, no rates or no choice.
std::shared_ptr<Resources::ChestDropRate> BattleLootGenerator::GenerateDropRate(Sys::IRandom& random) const
{
    if (!_options || _options->ChestDropRates.Length() == 0)
        return nullptr;
    std::vector<float> weights;
    // A null entry gets weight 0 and is not left out, because the chosen position must still fit
    // ChestDropRates.
    for (const auto& rate : _options->ChestDropRates)
        weights.push_back(rate ? rate->Weight : 0.0f);
    const auto chosen = Common::RandomUtils::ChooseWeighted(random, weights);
    return chosen < 0 ? nullptr : _options->ChestDropRates[static_cast<std::size_t>(chosen)];
}

// The probability is a percentage. The amount is rolled only after a hit, so a miss uses one
// random number and a hit two.
std::int32_t BattleLootGenerator::GenerateCurrency(Sys::IRandom& random, float probability, Sys::Vector2 amount)
{
    const float roll = RandomExtensions::Range(random, 0.0f, 100.0f);
    // The comparison is strict, so a probability of 0 never hits, even on a roll of 0. Written as
    // a negation, it also turns a probability that is not a number into a miss.
    if (!(probability > roll))
        return 0;
    // The range is widened by 1 so that the top amount has a full share once the fraction is cut:
    // 2 to 4 rolls between 2 and 5, and 4.7 gives 4.
    return Sys::SaturatingCast<std::int32_t>(RandomExtensions::Range(random, amount.x, amount.y + 1.0f));
}

} // namespace Raid
