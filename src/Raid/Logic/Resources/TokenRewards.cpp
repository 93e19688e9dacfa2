/*
 * Works out which tokens a reward asset can give and in what amounts. The listed entries are
 * flattened into one vector of rewards; with AutogenerateReward on, only ExtraItems is listed and
 * further rewards are built from the allowed tokens by rarity and filter. GetAllowedRewards then
 * keeps the rewards whose currency is among the allowed ones. TokenCurrencyType separately maps an
 * item's class to its token currency, and the rest of the code registers the types by name.
 */
#include "Raid/Logic/Resources/TokenRewards.h"

#include <algorithm>

#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Resources {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;

namespace {

// True when at least one bit is shared, so a combined flag matches on any of its bits and a zero
// flag never matches.
template <class E>
constexpr bool Holds(E value, E flag) noexcept
{
    return (static_cast<std::uint64_t>(value) & static_cast<std::uint64_t>(flag)) != 0;
}

// A link to an asset that was never set or no longer exists counts as missing.
bool IsListed(const RarityItem* item) noexcept
{
    return Platform::Logic::Resources::IsAlive(item) && item->State != EItemState::Hidden;
}

template <class T>
void AppendEntries(std::vector<TokenReward>& out, const Sys::Array<std::shared_ptr<TokenRewardEntry<T>>>& entries)
{
    for (const auto& entry : entries) {
        // The null test on the entry must come first, as the item is read through it. Skipped
        // entries leave no gap or placeholder in the result.
        if (!entry || !IsListed(entry->Item.get()))
            continue;
        out.push_back(TokenReward{CurrencyEntry(entry->CurrencyType(), entry->Item), entry->Amount,
                                  entry->ProbabilityMultiplier});
    }
}

bool Contains(std::span<const CurrencyEntry> entries, const CurrencyEntry& entry)
{
    // Compares whole currency entries with their own equality operator, in a linear search.
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

} // namespace

// Derives the token currency from the item's run-time class; null and any other kind of item give
// None.
ECurrency TokenCurrencyType(const RarityItem* item) noexcept
{
    if (item == nullptr)
        return ECurrency::None;
    if (dynamic_cast<const Card*>(item) != nullptr)
        return ECurrency::TokenCard;
    // Equipment is not a class of its own but a relic with the Equipment flag, so relics split
    // into two currencies here.
    if (const auto* relic = dynamic_cast<const Relic*>(item))
        return Holds(relic->Flags, ERelicFlag::Equipment) ? ECurrency::TokenEquipment : ECurrency::TokenRelic;
    if (dynamic_cast<const Potion*>(item) != nullptr)
        return ECurrency::TokenPotion;
    if (dynamic_cast<const Building*>(item) != nullptr)
        return ECurrency::TokenBuilding;
    return ECurrency::None;
}

std::vector<TokenReward> TokenRewards::EnumTokensAsCurrencyEntries() const
{
    std::vector<TokenReward> result;
    // The five typed lists are ignored in this mode; only the extra items are listed by hand.
    if (AutogenerateReward) {
        AppendEntries(result, ExtraItems);
        return result;
    }
    AppendEntries(result, CardTokens);
    AppendEntries(result, RelicTokens);
    AppendEntries(result, PotionTokens);
    AppendEntries(result, BuildingTokens);
    AppendEntries(result, EquipmentTokens);
    return result;
}

// No value and an empty span mean different things: without a value every listed reward is
// returned, while an empty span allows nothing and so returns an empty vector.
std::vector<TokenReward> TokenRewards::GetAllowedRewards(std::optional<std::span<const CurrencyEntry>> allowedTokens) const
{
    std::vector<TokenReward> rewards = EnumTokensAsCurrencyEntries();
    // Without a list of allowed tokens there is nothing to generate from, so even in automatic
    // mode only the listed extras come back.
    if (!allowedTokens)
        return rewards;
    const std::span<const CurrencyEntry> allowed = *allowedTokens;
    if (AutogenerateReward) {
        for (const CurrencyEntry& token : allowed) {
            // A currency bound to nothing, or to something that is not a rarity item, yields null
            // and generates no reward.
            const auto item = std::dynamic_pointer_cast<RarityItem>(token.Bind);
            if (!item)
                continue;
            // The first row with the item's rarity supplies the amount; null rows are passed over.
            // With rows Rare 2 and Rare 5, in that order, a rare item gets 2.
            const auto row = std::find_if(TokensAmount.begin(), TokensAmount.end(),
                                          [&](const auto& r) { return r && r->Rarity == item->Rarity; });
            if (row == TokensAmount.end() || !CheckTokenRewardFilter(Filter, item.get()))
                continue;
            // Generated rewards carry a neutral multiplier of 1. They are not merged with the
            // extras, so a token present in both appears twice.
            rewards.push_back(TokenReward{token, (*row)->Amount, 1.0f});
        }
    }
    // This affects only the listed rewards: generated ones were copied from the allowed tokens and
    // so pass.
    std::erase_if(rewards, [&](const TokenReward& reward) { return !Contains(allowed, reward.Currency); });
    return rewards;
}

// Refusals and acceptances are tested in turn and the first that applies decides. An item that no
// requested category accepts is refused, so a filter holding only ExcludeSpecialAndEvent accepts
// nothing.
bool TokenRewards::CheckTokenRewardFilter(ETokenRewardFilter filter, const RarityItem* item) noexcept
{
    if (filter == ETokenRewardFilter::None || item == nullptr)
        return false;
    const auto* card = dynamic_cast<const Card*>(item);
    const auto* relic = dynamic_cast<const Relic*>(item);
    const auto* potion = dynamic_cast<const Potion*>(item);
    // The exclusion has to run before the categories: otherwise a Dragon card flagged Event would
    // already be accepted by HeroCards.
    if (HasAnyFlag(filter, ETokenRewardFilter::ExcludeSpecialAndEvent)) {
        if (card != nullptr && (Holds(card->Flags, ECardFlag::Special) || Holds(card->Flags, ECardFlag::Event)))
            return false;
        if (relic != nullptr && (Holds(relic->Flags, ERelicFlag::Event) || Holds(relic->Flags, ERelicFlag::Special)))
            return false;
        if (potion != nullptr && Holds(potion->Flags, EPotionFlag::Event) && Holds(potion->Flags, EPotionFlag::Special))
            return false;
    }
    if (HasAnyFlag(filter, ETokenRewardFilter::HeroCards) && card != nullptr && card->ColorType == ECardColorType::Dragon)
        return true;
    if (HasAnyFlag(filter, ETokenRewardFilter::ColorlessCards) && card != nullptr &&
        card->ColorType == ECardColorType::Colorless)
        return true;
    if (HasAnyFlag(filter, ETokenRewardFilter::Building) && dynamic_cast<const Building*>(item) != nullptr)
        return true;
    // Dungeon buffs and debuffs are relics by class, so they are turned away before the two relic
    // categories could accept them, whichever of those is requested.
    if (relic != nullptr && (Holds(relic->Flags, ERelicFlag::DungeonBuff) || Holds(relic->Flags, ERelicFlag::DungeonDebuff)))
        return false;
    // Splits relics the same way as TokenCurrencyType, so Relics alone does not let equipment
    // through.
    const bool equipment = relic != nullptr && Holds(relic->Flags, ERelicFlag::Equipment);
    if (HasAnyFlag(filter, ETokenRewardFilter::Equip) && equipment)
        return true;
    if (HasAnyFlag(filter, ETokenRewardFilter::Relics) && relic != nullptr && !equipment)
        return true;
    if (HasAnyFlag(filter, ETokenRewardFilter::Potion) && potion != nullptr)
        return true;
    return false;
}

SYS_DEFINE_TYPE_OF(ETokenRewardFilter, "Vorlenmark.Raid.Resources.ETokenRewardFilter")
{
    using F = ETokenRewardFilter;
    t.Module("Raid.Logic").Flags();
    t.Member("None", F::None).Member("HeroCards", F::HeroCards).Member("ColorlessCards", F::ColorlessCards);
    t.Member("Relics", F::Relics).Member("Equip", F::Equip).Member("Potion", F::Potion);
    t.Member("Building", F::Building).Member("ExcludeSpecialAndEvent", F::ExcludeSpecialAndEvent);
}

namespace {
// The shared description for every instantiation; the macro below supplies the specialisations
// that call it.
template <class T>
void DescribeTokenRewardEntry(Sys::TypeBuilder<TokenRewardEntry<T>>& t)
{
    t.template Generic<T>("Vorlenmark.Raid.Resources.TokenRewardEntry`1").Module("Raid.Logic").Serializable();
    t.Field("Item", &TokenRewardEntry<T>::Item);
    t.Field("Amount", &TokenRewardEntry<T>::Amount);
    t.Field("ProbabilityMultiplier", &TokenRewardEntry<T>::ProbabilityMultiplier);
}
} // namespace

#define VM_TOKEN_REWARD_ENTRY(T)                                                                     \
    template <>                                                                                      \
    void TokenRewardEntry<T>::SysDescribe(Sys::TypeBuilder<TokenRewardEntry>& t)                       \
    {                                                                                                \
        DescribeTokenRewardEntry<T>(t);                                                              \
    }                                                                                                \
    template <>                                                                                      \
    const Sys::TypeInfo& TokenRewardEntry<T>::SysStaticType()                                          \
    {                                                                                                \
        return Sys::TemplateRegistration<TokenRewardEntry>();                                         \
    }
// Each item type used with TokenRewardEntry needs a line here, because these member
// specialisations are written out per type.
VM_TOKEN_REWARD_ENTRY(Card)
VM_TOKEN_REWARD_ENTRY(Relic)
VM_TOKEN_REWARD_ENTRY(Potion)
VM_TOKEN_REWARD_ENTRY(Building)
VM_TOKEN_REWARD_ENTRY(RarityItem)
#undef VM_TOKEN_REWARD_ENTRY

} // namespace Raid::Resources

using namespace Raid::Resources;

SYS_DEFINE_TYPE(Raid::Resources::TokenRewardProbability, "Vorlenmark.Raid.Resources.TokenRewardProbability")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Rarity", &TokenRewardProbability::Rarity);
    t.Field("Amount", &TokenRewardProbability::Amount);
}

SYS_DEFINE_TYPE(Raid::Resources::TokenRewards, "Vorlenmark.Raid.Resources.TokenRewards")
{
    t.Module("Raid.Logic").Base<Platform::Logic::Resources::Resource>();
    t.Field("AutogenerateReward", &TokenRewards::AutogenerateReward);
    t.Field("MaxTokenTypesPerReward", &TokenRewards::MaxTokenTypesPerReward);
    t.Field("CardTokens", &TokenRewards::CardTokens);
    t.Field("RelicTokens", &TokenRewards::RelicTokens);
    t.Field("PotionTokens", &TokenRewards::PotionTokens);
    t.Field("BuildingTokens", &TokenRewards::BuildingTokens);
    t.Field("EquipmentTokens", &TokenRewards::EquipmentTokens);
    t.Field("TokensAmount", &TokenRewards::TokensAmount);
    t.Field("Filter", &TokenRewards::Filter);
    t.Field("ExtraItems", &TokenRewards::ExtraItems);
}
