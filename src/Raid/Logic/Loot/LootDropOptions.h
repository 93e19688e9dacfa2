#pragma once
// Battle loot and treasure chests as data: weighted loot categories whose rates depend on the kind
// of battle, chanced categories whose per-player chance moves after every roll, the weighted kinds
// of treasure chest, and the reward packs that encounters add to, or put in place of, the
// generated loot. The raid world's loot generator consumes them. Registered under
// "Vorlenmark.Raid.Resources".

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Raid/Logic/Loot/TokenRewards.h"
#include "Shared/Base/Rt/Math/Vector.h"

namespace Rt {
class IRandom;
}

namespace Raid::Resources {

enum class EChest : std::uint8_t { None = 0, Small = 1, Medium = 2, Large = 3, Mega = 4 };
RT_TYPE_OF(EChest);

// How a pack's items combine with the generated ones of the same kind.
enum class ERewardMode : std::int32_t {
    // Added after the generated items.
    Additive = 0,
    // Only the pack's items.
    Override = 1,
    // The pack's items join the candidates of the generation, with their upgrade levels.
    Mixin = 2,
};
RT_TYPE_OF(ERewardMode);

// The draw priority of a card in the run deck; NotSet reads as Default.
enum class ECardPriority : std::uint32_t { NotSet = 4294967295u, Default = 3, High = 2, Highest = 1, Innate = 0 };
RT_TYPE_OF(ECardPriority);

struct ItemDropRate {
    RT_TYPE(ItemDropRate)

    Common::Resources::ERarity Rarity{};
    float Weight = 0;
};

struct CardTypeDropRate {
    RT_TYPE(CardTypeDropRate)

    ECardType CardType{};
    float Weight = 0;
};

// The rate of a category for one kind of battle; T is float, Rt::Vector2Int or
// Rt::Array<ItemDropRate>.
template <class T>
struct DropRateT {
    RT_TYPE(DropRateT)

    EBattleKind Kind{};
    T Rates{};
};
template <>
const Rt::TypeInfo& DropRateT<float>::RtStaticType();
template <>
const Rt::TypeInfo& DropRateT<Rt::Vector2Int>::RtStaticType();
template <>
const Rt::TypeInfo& DropRateT<Rt::Array<ItemDropRate>>::RtStaticType();

// A player's chance of a chanced category, in percent.
class DropChances : public Rt::Object {
    RT_OBJECT(DropChances)

public:
    DropChances() = default;
    explicit DropChances(Rt::Blank b)
        : Object(b), ChanceInitial(0), ChanceMax(0), ChanceDeltaOnDrop(0), ChanceDeltaOnMiss(0)
    {
    }

    // The chance after a roll that hit or missed, kept within [ChanceMin, ChanceMax].
    float NextChance(float chance, bool dropped) const noexcept;

    float ChanceInitial = 40.0f;
    float ChanceMin = 0.0f;
    // Equal to the initial chance by default, so a streak of misses only wins the chance back.
    float ChanceMax = 40.0f;
    float ChanceDeltaOnDrop = -10.0f;
    float ChanceDeltaOnMiss = 10.0f;
};

class CategoryDropOptions : public Platform::Logic::Resources::Resource {
    RT_OBJECT(CategoryDropOptions)

public:
    // The index of the first rate of that battle kind; -1 when there is none.
    template <class T>
    static std::int32_t GetDropRate(EBattleKind kind, const Rt::Array<DropRateT<T>>& rates) noexcept
    {
        for (std::size_t i = 0; i < rates.Length(); ++i) {
            if (rates[i].Kind == kind)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

protected:
    CategoryDropOptions() = default;
    explicit CategoryDropOptions(Rt::Blank b) : Resource(b) {}
};

class CardsDropOptions : public CategoryDropOptions {
    RT_OBJECT(CardsDropOptions)

public:
    CardsDropOptions() = default;
    explicit CardsDropOptions(Rt::Blank b) : CategoryDropOptions(b), DropAmount(0) {}

    Rt::Array<DropRateT<Rt::Array<ItemDropRate>>> DropRates;
    Rt::Array<CardTypeDropRate> Types;
    std::int32_t DropAmount = 3;
};

class RelicsDropOptions : public CategoryDropOptions {
    RT_OBJECT(RelicsDropOptions)

public:
    RelicsDropOptions() = default;
    explicit RelicsDropOptions(Rt::Blank b) : CategoryDropOptions(b), DropAmount(0) {}

    Rt::Array<DropRateT<Rt::Array<ItemDropRate>>> DropRates;
    std::int32_t DropAmount = 1;
    // Never given by this category.
    std::vector<std::shared_ptr<Relic>> ExceptionRelics;
};

class TokensDropOptions : public CategoryDropOptions {
    RT_OBJECT(TokensDropOptions)

public:
    TokensDropOptions() = default;
    explicit TokensDropOptions(Rt::Blank b) : CategoryDropOptions(b) {}

    Rt::Array<DropRateT<Rt::Array<ItemDropRate>>> DropRates;
};

class SilverDropOptions : public CategoryDropOptions {
    RT_OBJECT(SilverDropOptions)

public:
    SilverDropOptions() = default;
    explicit SilverDropOptions(Rt::Blank b) : CategoryDropOptions(b) {}

    // Lowest and highest silver, both included.
    Rt::Array<DropRateT<Rt::Vector2Int>> DropRates;
};

class AdditionalCurrenciesDropOptions : public CategoryDropOptions {
    RT_OBJECT(AdditionalCurrenciesDropOptions)

public:
    AdditionalCurrenciesDropOptions() = default;
    explicit AdditionalCurrenciesDropOptions(Rt::Blank b) : CategoryDropOptions(b) {}

    // The drop chance in percent of each additional currency of the encounter's pack.
    Rt::Array<DropRateT<float>> DropRates;
    // Shard-hunt points, both bounds included.
    Rt::Array<DropRateT<Rt::Vector2Int>> ShardHuntDropRates;
};

// A category that drops only on a successful roll against the player's chance.
class ChancedDropOptions : public CategoryDropOptions {
    RT_OBJECT(ChancedDropOptions)

public:
    // A new category carries the default chances, as the data editor gives it.
    std::shared_ptr<DropChances> Chances = Rt::MakeShared<DropChances>();

protected:
    ChancedDropOptions() = default;
    explicit ChancedDropOptions(Rt::Blank b) : CategoryDropOptions(b), Chances(nullptr) {}
};

class PotionsDropOptions : public ChancedDropOptions {
    RT_OBJECT(PotionsDropOptions)

public:
    PotionsDropOptions() = default;
    explicit PotionsDropOptions(Rt::Blank b) : ChancedDropOptions(b) {}

    Rt::Array<ItemDropRate> Rates;
};

class ExactItemsDropOptions : public ChancedDropOptions {
    RT_OBJECT(ExactItemsDropOptions)

public:
    ExactItemsDropOptions() = default;
    explicit ExactItemsDropOptions(Rt::Blank b) : ChancedDropOptions(b) {}

    std::int32_t Amount = 0;
    // Leave out the relics, equipment pieces and potions the player already has.
    bool CheckRepeat = false;
    Rt::Array<std::shared_ptr<RarityItem>> Items;
};

struct CategoryDropRate {
    RT_TYPE(CategoryDropRate)

    std::shared_ptr<CategoryDropOptions> Options;
    float Weight = 0;
};

class ChestDropRate : public Rt::Object {
    RT_OBJECT(ChestDropRate)

public:
    ChestDropRate() = default;
    explicit ChestDropRate(Rt::Blank b) : Object(b) {}

    // The chest's size as shown.
    EChest Type = EChest::None;
    float Weight = 0;
    // Rarity weights of the chest's relic.
    Rt::Array<ItemDropRate> Relics;
    // Percent, 0 to 100.
    float SilverDropProbability = 0;
    Rt::Vector2 SilverRate;
    // Offered instead of a relic that cannot be given.
    std::shared_ptr<TokenRewards> PossibleTokens;
};

// Answers whether a category may drop; null accepts all.
using FilterLootCategoryCallback = std::function<bool(const CategoryDropOptions&)>;

class LootDropOptions : public Platform::Logic::Resources::Resource {
    RT_OBJECT(LootDropOptions)

public:
    LootDropOptions() = default;
    explicit LootDropOptions(Rt::Blank b) : Resource(b) {}

    // The options of the first category of kind T, in order; null when there is none.
    template <class T>
    std::shared_ptr<T> FirstOrDefault() const
    {
        for (const CategoryDropRate& category : Categories) {
            if (auto options = std::dynamic_pointer_cast<T>(category.Options))
                return options;
        }
        return nullptr;
    }
    std::shared_ptr<CardsDropOptions> CardsDefault() const { return FirstOrDefault<CardsDropOptions>(); }
    std::shared_ptr<RelicsDropOptions> RelicsDefault() const { return FirstOrDefault<RelicsDropOptions>(); }
    std::shared_ptr<PotionsDropOptions> PotionsDefault() const { return FirstOrDefault<PotionsDropOptions>(); }
    std::shared_ptr<AdditionalCurrenciesDropOptions> AdditionalCurrenciesDefault() const
    {
        return FirstOrDefault<AdditionalCurrenciesDropOptions>();
    }

    // One weighted draw among the categories not yet in generated; null when none is left or every
    // remaining weight is 0 or below. generated is not changed: the caller adds the result.
    std::shared_ptr<CategoryDropOptions> GenerateCategory(
        Rt::IRandom& random, const std::unordered_set<const CategoryDropOptions*>& generated) const;
    // Up to CategoriesDropAmount distinct categories that pass filterFunc, drawn by weight without
    // replacement, in draw order; empty when there is nothing to draw.
    std::vector<std::shared_ptr<CategoryDropOptions>> ChooseCategories(Rt::IRandom& random,
                                                                       const FilterLootCategoryCallback& filterFunc) const;

    Rt::Array<CategoryDropRate> Categories;
    // How many categories a battle's loot is made of; 0 or less gives none.
    std::int32_t CategoriesDropAmount = 0;
    Rt::Array<std::shared_ptr<ChestDropRate>> ChestDropRates;
    // How many of the offered rewards the player may take; 0 means no limit.
    std::uint32_t ChoicesMax = 0;
};

struct CardRewardInfo {
    RT_TYPE(CardRewardInfo)

    std::shared_ptr<::Raid::Resources::Card> Card;
    std::int32_t Upgrade = 0;
    ECardPriority Priority = ECardPriority::Innate;
};

struct RelicRewardInfo {
    RT_TYPE(RelicRewardInfo)

    std::shared_ptr<::Raid::Resources::Relic> Relic;
    std::int32_t Upgrade = 0;
};

struct PotionRewardInfo {
    RT_TYPE(PotionRewardInfo)

    std::shared_ptr<::Raid::Resources::Potion> Potion;
    std::int32_t Upgrade = 0;
};

struct AdditionalCurrencyRewardInfo {
    RT_TYPE(AdditionalCurrencyRewardInfo)

    Common::Resources::CurrencyEntry Currency;
    // Lowest and highest amount.
    Rt::Vector2 Amount;
};

// What an encounter adds to, or puts in place of, its generated loot.
class RewardsPack : public Platform::Logic::Resources::Resource {
    RT_OBJECT(RewardsPack)

public:
    RewardsPack() = default;
    explicit RewardsPack(Rt::Blank b) : Resource(b) {}

    ERewardMode CardMode = ERewardMode::Additive;
    Rt::Array<CardRewardInfo> Cards;
    ERewardMode RelicMode = ERewardMode::Additive;
    Rt::Array<RelicRewardInfo> Relics;
    ERewardMode PotionMode = ERewardMode::Additive;
    Rt::Array<PotionRewardInfo> Potions;
    ERewardMode SilverMode = ERewardMode::Additive;
    Rt::Array<std::int32_t> Silvers;
    Rt::Array<AdditionalCurrencyRewardInfo> AdditionalCurrencies;
    ERewardMode TokensMode = ERewardMode::Additive;
    std::shared_ptr<TokenRewards> Tokens;
};

} // namespace Raid::Resources
