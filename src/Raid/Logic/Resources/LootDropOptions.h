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

#include "Raid/Logic/Resources/TokenRewards.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Sys {
class IRandom;
}

namespace Raid::Resources {

enum class EChest : std::uint8_t { None = 0, Small = 1, Medium = 2, Large = 3, Mega = 4 };
SYS_TYPE_OF(EChest);

// How a pack's items combine with the generated ones of the same kind.
enum class ERewardMode : std::int32_t {
    // Added after the generated items.
    Additive = 0,
    // Only the pack's items.
    Override = 1,
    // The pack's items join the candidates of the generation, with their upgrade levels.
    Mixin = 2,
};
SYS_TYPE_OF(ERewardMode);

// The draw priority of a card in the run deck; NotSet reads as Default.
enum class ECardPriority : std::uint32_t { NotSet = 4294967295u, Default = 3, High = 2, Highest = 1, Innate = 0 };
SYS_TYPE_OF(ECardPriority);

struct ItemDropRate {
    SYS_TYPE(ItemDropRate)

    Common::Resources::ERarity Rarity{};
    float Weight = 0;
};

struct CardTypeDropRate {
    SYS_TYPE(CardTypeDropRate)

    ECardType CardType{};
    float Weight = 0;
};

// The rate of a category for one kind of battle; T is float, Sys::Vector2Int or
// Sys::Array<ItemDropRate>.
template <class T>
struct DropRateT {
    SYS_TYPE(DropRateT)

    EBattleKind Kind{};
    T Rates{};
};
template <>
const Sys::TypeInfo& DropRateT<float>::SysStaticType();
template <>
const Sys::TypeInfo& DropRateT<Sys::Vector2Int>::SysStaticType();
template <>
const Sys::TypeInfo& DropRateT<Sys::Array<ItemDropRate>>::SysStaticType();

// A player's chance of a chanced category, in percent.
class DropChances : public Sys::Object {
    SYS_OBJECT(DropChances)

public:
    DropChances() = default;
    explicit DropChances(Sys::Blank b)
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
    SYS_OBJECT(CategoryDropOptions)

public:
    // The index of the first rate of that battle kind; -1 when there is none.
    template <class T>
    static std::int32_t GetDropRate(EBattleKind kind, const Sys::Array<DropRateT<T>>& rates) noexcept
    {
        for (std::size_t i = 0; i < rates.Length(); ++i) {
            if (rates[i].Kind == kind)
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

protected:
    CategoryDropOptions() = default;
    explicit CategoryDropOptions(Sys::Blank b) : Resource(b) {}
};

class CardsDropOptions : public CategoryDropOptions {
    SYS_OBJECT(CardsDropOptions)

public:
    CardsDropOptions() = default;
    explicit CardsDropOptions(Sys::Blank b) : CategoryDropOptions(b), DropAmount(0) {}

    Sys::Array<DropRateT<Sys::Array<ItemDropRate>>> DropRates;
    Sys::Array<CardTypeDropRate> Types;
    std::int32_t DropAmount = 3;
};

class RelicsDropOptions : public CategoryDropOptions {
    SYS_OBJECT(RelicsDropOptions)

public:
    RelicsDropOptions() = default;
    explicit RelicsDropOptions(Sys::Blank b) : CategoryDropOptions(b), DropAmount(0) {}

    Sys::Array<DropRateT<Sys::Array<ItemDropRate>>> DropRates;
    std::int32_t DropAmount = 1;
    // Never given by this category.
    std::vector<std::shared_ptr<Relic>> ExceptionRelics;
};

class TokensDropOptions : public CategoryDropOptions {
    SYS_OBJECT(TokensDropOptions)

public:
    TokensDropOptions() = default;
    explicit TokensDropOptions(Sys::Blank b) : CategoryDropOptions(b) {}

    Sys::Array<DropRateT<Sys::Array<ItemDropRate>>> DropRates;
};

class SilverDropOptions : public CategoryDropOptions {
    SYS_OBJECT(SilverDropOptions)

public:
    SilverDropOptions() = default;
    explicit SilverDropOptions(Sys::Blank b) : CategoryDropOptions(b) {}

    // Lowest and highest silver, both included.
    Sys::Array<DropRateT<Sys::Vector2Int>> DropRates;
};

class AdditionalCurrenciesDropOptions : public CategoryDropOptions {
    SYS_OBJECT(AdditionalCurrenciesDropOptions)

public:
    AdditionalCurrenciesDropOptions() = default;
    explicit AdditionalCurrenciesDropOptions(Sys::Blank b) : CategoryDropOptions(b) {}

    // The drop chance in percent of each additional currency of the encounter's pack.
    Sys::Array<DropRateT<float>> DropRates;
    // Shard-hunt points, both bounds included.
    Sys::Array<DropRateT<Sys::Vector2Int>> ShardHuntDropRates;
};

// A category that drops only on a successful roll against the player's chance.
class ChancedDropOptions : public CategoryDropOptions {
    SYS_OBJECT(ChancedDropOptions)

public:
    // A new category carries the default chances, as the data editor gives it.
    std::shared_ptr<DropChances> Chances = Sys::MakeShared<DropChances>();

protected:
    ChancedDropOptions() = default;
    explicit ChancedDropOptions(Sys::Blank b) : CategoryDropOptions(b), Chances(nullptr) {}
};

class PotionsDropOptions : public ChancedDropOptions {
    SYS_OBJECT(PotionsDropOptions)

public:
    PotionsDropOptions() = default;
    explicit PotionsDropOptions(Sys::Blank b) : ChancedDropOptions(b) {}

    Sys::Array<ItemDropRate> Rates;
};

class ExactItemsDropOptions : public ChancedDropOptions {
    SYS_OBJECT(ExactItemsDropOptions)

public:
    ExactItemsDropOptions() = default;
    explicit ExactItemsDropOptions(Sys::Blank b) : ChancedDropOptions(b) {}

    std::int32_t Amount = 0;
    // Leave out the relics, equipment pieces and potions the player already has.
    bool CheckRepeat = false;
    Sys::Array<std::shared_ptr<RarityItem>> Items;
};

struct CategoryDropRate {
    SYS_TYPE(CategoryDropRate)

    std::shared_ptr<CategoryDropOptions> Options;
    float Weight = 0;
};

class ChestDropRate : public Sys::Object {
    SYS_OBJECT(ChestDropRate)

public:
    ChestDropRate() = default;
    explicit ChestDropRate(Sys::Blank b) : Object(b) {}

    // The chest's size as shown.
    EChest Type = EChest::None;
    float Weight = 0;
    // Rarity weights of the chest's relic.
    Sys::Array<ItemDropRate> Relics;
    // Percent, 0 to 100.
    float SilverDropProbability = 0;
    Sys::Vector2 SilverRate;
    // Offered instead of a relic that cannot be given.
    std::shared_ptr<TokenRewards> PossibleTokens;
};

// Answers whether a category may drop; null accepts all.
using FilterLootCategoryCallback = std::function<bool(const CategoryDropOptions&)>;

class LootDropOptions : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(LootDropOptions)

public:
    LootDropOptions() = default;
    explicit LootDropOptions(Sys::Blank b) : Resource(b) {}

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
        Sys::IRandom& random, const std::unordered_set<const CategoryDropOptions*>& generated) const;
    // Up to CategoriesDropAmount distinct categories that pass filterFunc, drawn by weight without
    // replacement, in draw order; empty when there is nothing to draw.
    std::vector<std::shared_ptr<CategoryDropOptions>> ChooseCategories(Sys::IRandom& random,
                                                                       const FilterLootCategoryCallback& filterFunc) const;

    Sys::Array<CategoryDropRate> Categories;
    // How many categories a battle's loot is made of; 0 or less gives none.
    std::int32_t CategoriesDropAmount = 0;
    Sys::Array<std::shared_ptr<ChestDropRate>> ChestDropRates;
    // How many of the offered rewards the player may take; 0 means no limit.
    std::uint32_t ChoicesMax = 0;
};

struct CardRewardInfo {
    SYS_TYPE(CardRewardInfo)

    std::shared_ptr<::Raid::Resources::Card> Card;
    std::int32_t Upgrade = 0;
    ECardPriority Priority = ECardPriority::Innate;
};

struct RelicRewardInfo {
    SYS_TYPE(RelicRewardInfo)

    std::shared_ptr<::Raid::Resources::Relic> Relic;
    std::int32_t Upgrade = 0;
};

struct PotionRewardInfo {
    SYS_TYPE(PotionRewardInfo)

    std::shared_ptr<::Raid::Resources::Potion> Potion;
    std::int32_t Upgrade = 0;
};

struct AdditionalCurrencyRewardInfo {
    SYS_TYPE(AdditionalCurrencyRewardInfo)

    Common::Resources::CurrencyEntry Currency;
    // Lowest and highest amount.
    Sys::Vector2 Amount;
};

// What an encounter adds to, or puts in place of, its generated loot.
class RewardsPack : public Platform::Logic::Resources::Resource {
    SYS_OBJECT(RewardsPack)

public:
    RewardsPack() = default;
    explicit RewardsPack(Sys::Blank b) : Resource(b) {}

    ERewardMode CardMode = ERewardMode::Additive;
    Sys::Array<CardRewardInfo> Cards;
    ERewardMode RelicMode = ERewardMode::Additive;
    Sys::Array<RelicRewardInfo> Relics;
    ERewardMode PotionMode = ERewardMode::Additive;
    Sys::Array<PotionRewardInfo> Potions;
    ERewardMode SilverMode = ERewardMode::Additive;
    Sys::Array<std::int32_t> Silvers;
    Sys::Array<AdditionalCurrencyRewardInfo> AdditionalCurrencies;
    ERewardMode TokensMode = ERewardMode::Additive;
    std::shared_ptr<TokenRewards> Tokens;
};

} // namespace Raid::Resources
