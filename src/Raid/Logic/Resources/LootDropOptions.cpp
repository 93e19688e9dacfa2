/*
 * Draws loot categories by weight, moves drop chances after each roll, and registers the loot and
 * reward types by name with the Sys type system. LootDropOptions offers two kinds of draw:
 * GenerateCategory makes a single draw and leaves it to the caller to remember earlier results,
 * while ChooseCategories makes a whole run of draws and tracks used entries itself. Both build a
 * weight list parallel to Categories and hand it, with its running total, to ChooseWeighted, so
 * the returned index points straight back into Categories. The rest pairs member names with C++
 * members and states each type's base.
 */
#include "Raid/Logic/Resources/LootDropOptions.h"

#include <algorithm>

#include "Common/Logic/Scripts/RandomUtils.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid::Resources {

namespace {

// A set pointer is not enough to count as present: the resource layer is also asked whether the
// object is alive. Both draws use this test to skip an entry.
bool IsPresent(const std::shared_ptr<CategoryDropOptions>& options) noexcept
{
    return Platform::Logic::Resources::IsAlive(options.get());
}

} // namespace

// Adds the delta for the outcome, then clamps. With the default values, a drop at 40 gives 30, a
// miss at 30 gives 40, and a miss at 40 reaches 50 and is cut back to 40. Nothing is stored here,
// so the caller must keep the result as the chance for the next roll.
float DropChances::NextChance(float chance, bool dropped) const noexcept
{
    const float next = chance + (dropped ? ChanceDeltaOnDrop : ChanceDeltaOnMiss);
    if (next < ChanceMin)
        return ChanceMin;
    if (next > ChanceMax)
        return ChanceMax;
    return next;
}

std::shared_ptr<CategoryDropOptions> LootDropOptions::GenerateCategory(
    Sys::IRandom& random, const std::unordered_set<const CategoryDropOptions*>& generated) const
{
    if (Categories.Length() == 0)
        return nullptr;
    // One slot per entry, including the skipped ones, which stay at 0. Leaving them out would
    // shift the indexes and make the draw return the wrong category.
    std::vector<float> weights(Categories.Length(), 0.0f);
    float total = 0;
    bool eligible = false;
    for (std::size_t i = 0; i < Categories.Length(); ++i) {
        const CategoryDropRate& category = Categories[i];
        // Matching is by object address, so entries that share one options object are all excluded
        // once that object is in generated.
        if (!IsPresent(category.Options) || generated.contains(category.Options.get()))
            continue;
        weights[i] = category.Weight;
        total += category.Weight;
        eligible = true;
    }
    // Leaves before random is used when nothing qualifies. The flag is separate from total because
    // an entry of weight 0 still qualifies and goes on to the draw.
    if (!eligible)
        return nullptr;
    const std::int32_t index = Common::RandomUtils::ChooseWeighted(random, weights, total);
    if (index < 0)
        return nullptr;
    return Categories[static_cast<std::size_t>(index)].Options;
}

// Draws by weight and takes each drawn entry out of the pool. With weights 5, 3 and 2 and an
// amount of 2, the first draw has a total of 10; if it picks the 5, the second is made over 0, 3
// and 2 with a total of 5.
std::vector<std::shared_ptr<CategoryDropOptions>> LootDropOptions::ChooseCategories(
    Sys::IRandom& random, const FilterLootCategoryCallback& filterFunc) const
{
    std::vector<std::shared_ptr<CategoryDropOptions>> result;
    if (CategoriesDropAmount <= 0 || Categories.Length() == 0)
        return result;
    std::vector<float> weights(Categories.Length(), 0.0f);
    float total = 0;
    std::int32_t eligible = 0;
    for (std::size_t i = 0; i < Categories.Length(); ++i) {
        const CategoryDropRate& category = Categories[i];
        // The filter receives a reference, so the presence test has to come first. An empty
        // filterFunc is tested before the call, since calling an empty std::function throws.
        if (!IsPresent(category.Options) || (filterFunc && !filterFunc(*category.Options)))
            continue;
        weights[i] = category.Weight;
        total += category.Weight;
        ++eligible;
    }
    if (eligible == 0)
        return result;
    for (std::int32_t draws = 0; draws < CategoriesDropAmount;) {
        const std::int32_t index = Common::RandomUtils::ChooseWeighted(random, weights, total);
        // A failed draw ends the run but keeps the categories already drawn.
        if (index < 0)
            break;
        const auto i = static_cast<std::size_t>(index);
        result.push_back(Categories[i].Options);
        // The total is lowered before the weight is cleared, because it needs the old value. Both
        // must change together so that total stays the sum of the weights.
        total -= weights[i];
        weights[i] = 0;
        ++draws;
        // Stops by count once the pool is used up: with 3 eligible entries and an amount of 5, the
        // third draw leaves 0 and ends the loop. Testing total instead would be unreliable, as
        // repeated float subtraction can leave a small remainder.
        if (eligible - draws < 1)
            break;
    }
    return result;
}

SYS_DEFINE_TYPE_OF(EChest, "Vorlenmark.Raid.Resources.EChest")
{
    t.Module("Raid.Logic");
    t.Member("None", EChest::None).Member("Small", EChest::Small).Member("Medium", EChest::Medium);
    t.Member("Large", EChest::Large).Member("Mega", EChest::Mega);
}

SYS_DEFINE_TYPE_OF(ERewardMode, "Vorlenmark.Raid.Resources.ERewardMode")
{
    t.Module("Raid.Logic");
    t.Member("Additive", ERewardMode::Additive).Member("Override", ERewardMode::Override);
    t.Member("Mixin", ERewardMode::Mixin);
}

// Lower numbers stand for higher priority, from Innate at 0 to Default at 3. NotSet is the largest
// 32-bit value, so comparing raw numbers would not treat it as equal to Default.
SYS_DEFINE_TYPE_OF(ECardPriority, "Vorlenmark.Raid.Resources.ECardPriority")
{
    t.Module("Raid.Logic");
    t.Member("NotSet", ECardPriority::NotSet).Member("Default", ECardPriority::Default);
    t.Member("High", ECardPriority::High).Member("Highest", ECardPriority::Highest);
    t.Member("Innate", ECardPriority::Innate);
}

namespace {
// Shared description for the DropRateT instances: they register under one generic name and differ
// only in the type argument.
template <class T>
void DescribeDropRate(Sys::TypeBuilder<DropRateT<T>>& t)
{
    t.template Generic<T>("Vorlenmark.Raid.Resources.DropRateT`1").Module("Raid.Logic").Serializable();
    t.Field("Kind", &DropRateT<T>::Kind);
    t.Field("Rates", &DropRateT<T>::Rates);
}
} // namespace

// Explicit specializations of the two registration members for one argument type. It is variadic
// so that a type containing commas would still pass as one argument.
#define VM_DROP_RATE(...)                                                                            \
    template <>                                                                                      \
    void DropRateT<__VA_ARGS__>::SysDescribe(Sys::TypeBuilder<DropRateT>& t)                           \
    {                                                                                                \
        DescribeDropRate<__VA_ARGS__>(t);                                                            \
    }                                                                                                \
    template <>                                                                                      \
    const Sys::TypeInfo& DropRateT<__VA_ARGS__>::SysStaticType()                                       \
    {                                                                                                \
        return Sys::TemplateRegistration<DropRateT>();                                                \
    }
// These are the same three types whose SysStaticType specializations the header declares. Another
// rate type needs both a declaration there and a line here.
VM_DROP_RATE(float)
VM_DROP_RATE(Sys::Vector2Int)
VM_DROP_RATE(Sys::Array<ItemDropRate>)
#undef VM_DROP_RATE

} // namespace Raid::Resources

using namespace Raid::Resources;
using Platform::Logic::Resources::Resource;

SYS_DEFINE_TYPE(Raid::Resources::ItemDropRate, "Vorlenmark.Raid.Resources.ItemDropRate")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Rarity", &ItemDropRate::Rarity);
    t.Field("Weight", &ItemDropRate::Weight);
}

SYS_DEFINE_TYPE(Raid::Resources::CardTypeDropRate, "Vorlenmark.Raid.Resources.CardTypeDropRate")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("CardType", &CardTypeDropRate::CardType);
    t.Field("Weight", &CardTypeDropRate::Weight);
}

// An object built through the Blank constructor has all five values at 0, and NextChance then
// returns 0 for any finite chance until they are filled in.
SYS_DEFINE_TYPE(Raid::Resources::DropChances, "Vorlenmark.Raid.Resources.DropChances")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("ChanceInitial", &DropChances::ChanceInitial);
    t.Field("ChanceMin", &DropChances::ChanceMin);
    t.Field("ChanceMax", &DropChances::ChanceMax);
    t.Field("ChanceDeltaOnDrop", &DropChances::ChanceDeltaOnDrop);
    t.Field("ChanceDeltaOnMiss", &DropChances::ChanceDeltaOnMiss);
}

// Abstract here matches the protected constructors: only derived categories can be created.
SYS_DEFINE_TYPE(Raid::Resources::CategoryDropOptions, "Vorlenmark.Raid.Resources.CategoryDropOptions")
{
    t.Module("Raid.Logic").Base<Resource>().Abstract();
}

SYS_DEFINE_TYPE(Raid::Resources::CardsDropOptions, "Vorlenmark.Raid.Resources.CardsDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>();
    t.Field("DropRates", &CardsDropOptions::DropRates);
    t.Field("Types", &CardsDropOptions::Types);
    t.Field("DropAmount", &CardsDropOptions::DropAmount);
}

SYS_DEFINE_TYPE(Raid::Resources::RelicsDropOptions, "Vorlenmark.Raid.Resources.RelicsDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>();
    t.Field("DropRates", &RelicsDropOptions::DropRates);
    t.Field("DropAmount", &RelicsDropOptions::DropAmount);
    t.Field("ExceptionRelics", &RelicsDropOptions::ExceptionRelics);
}

SYS_DEFINE_TYPE(Raid::Resources::TokensDropOptions, "Vorlenmark.Raid.Resources.TokensDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>();
    t.Field("DropRates", &TokensDropOptions::DropRates);
}

SYS_DEFINE_TYPE(Raid::Resources::SilverDropOptions, "Vorlenmark.Raid.Resources.SilverDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>();
    t.Field("DropRates", &SilverDropOptions::DropRates);
}

SYS_DEFINE_TYPE(Raid::Resources::AdditionalCurrenciesDropOptions,
               "Vorlenmark.Raid.Resources.AdditionalCurrenciesDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>();
    t.Field("DropRates", &AdditionalCurrenciesDropOptions::DropRates);
    t.Field("ShardHuntDropRates", &AdditionalCurrenciesDropOptions::ShardHuntDropRates);
}

SYS_DEFINE_TYPE(Raid::Resources::ChancedDropOptions, "Vorlenmark.Raid.Resources.ChancedDropOptions")
{
    t.Module("Raid.Logic").Base<CategoryDropOptions>().Abstract();
    t.Field("Chances", &ChancedDropOptions::Chances);
}

// Rates is a plain rarity list, not split by battle kind as for cards and relics, so GetDropRate
// does not apply to it.
SYS_DEFINE_TYPE(Raid::Resources::PotionsDropOptions, "Vorlenmark.Raid.Resources.PotionsDropOptions")
{
    t.Module("Raid.Logic").Base<ChancedDropOptions>();
    t.Field("Rates", &PotionsDropOptions::Rates);
}

SYS_DEFINE_TYPE(Raid::Resources::ExactItemsDropOptions, "Vorlenmark.Raid.Resources.ExactItemsDropOptions")
{
    t.Module("Raid.Logic").Base<ChancedDropOptions>();
    t.Field("Amount", &ExactItemsDropOptions::Amount);
    t.Field("CheckRepeat", &ExactItemsDropOptions::CheckRepeat);
    t.Field("Items", &ExactItemsDropOptions::Items);
}

// Options points to the base class, which lets one list mix category kinds; FirstOrDefault tells
// them apart with a dynamic cast.
SYS_DEFINE_TYPE(Raid::Resources::CategoryDropRate, "Vorlenmark.Raid.Resources.CategoryDropRate")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Options", &CategoryDropRate::Options);
    t.Field("Weight", &CategoryDropRate::Weight);
}

SYS_DEFINE_TYPE(Raid::Resources::ChestDropRate, "Vorlenmark.Raid.Resources.ChestDropRate")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Type", &ChestDropRate::Type);
    t.Field("Weight", &ChestDropRate::Weight);
    t.Field("Relics", &ChestDropRate::Relics);
    t.Field("SilverDropProbability", &ChestDropRate::SilverDropProbability);
    t.Field("SilverRate", &ChestDropRate::SilverRate);
    t.Field("PossibleTokens", &ChestDropRate::PossibleTokens);
}

// The order of Categories matters, because FirstOrDefault returns the first match.
// CategoriesDropAmount limits ChooseCategories only; GenerateCategory does not read it.
SYS_DEFINE_TYPE(Raid::Resources::LootDropOptions, "Vorlenmark.Raid.Resources.LootDropOptions")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("Categories", &LootDropOptions::Categories);
    t.Field("CategoriesDropAmount", &LootDropOptions::CategoriesDropAmount);
    t.Field("ChestDropRates", &LootDropOptions::ChestDropRates);
    t.Field("ChoicesMax", &LootDropOptions::ChoicesMax);
}

// A default-constructed entry has priority Innate, not NotSet.
SYS_DEFINE_TYPE(Raid::Resources::CardRewardInfo, "Vorlenmark.Raid.Resources.CardRewardInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Card", &CardRewardInfo::Card);
    t.Field("Upgrade", &CardRewardInfo::Upgrade);
    t.Field("Priority", &CardRewardInfo::Priority);
}

SYS_DEFINE_TYPE(Raid::Resources::RelicRewardInfo, "Vorlenmark.Raid.Resources.RelicRewardInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Relic", &RelicRewardInfo::Relic);
    t.Field("Upgrade", &RelicRewardInfo::Upgrade);
}

SYS_DEFINE_TYPE(Raid::Resources::PotionRewardInfo, "Vorlenmark.Raid.Resources.PotionRewardInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Potion", &PotionRewardInfo::Potion);
    t.Field("Upgrade", &PotionRewardInfo::Upgrade);
}

SYS_DEFINE_TYPE(Raid::Resources::AdditionalCurrencyRewardInfo, "Vorlenmark.Raid.Resources.AdditionalCurrencyRewardInfo")
{
    t.Module("Raid.Logic").Serializable();
    t.Field("Currency", &AdditionalCurrencyRewardInfo::Currency);
    t.Field("Amount", &AdditionalCurrencyRewardInfo::Amount);
}

// Each kind of reward has its own mode, so a pack can replace the cards while adding to the
// relics. AdditionalCurrencies is the exception and has no mode.
SYS_DEFINE_TYPE(Raid::Resources::RewardsPack, "Vorlenmark.Raid.Resources.RewardsPack")
{
    t.Module("Raid.Logic").Base<Resource>();
    t.Field("CardMode", &RewardsPack::CardMode);
    t.Field("Cards", &RewardsPack::Cards);
    t.Field("RelicMode", &RewardsPack::RelicMode);
    t.Field("Relics", &RewardsPack::Relics);
    t.Field("PotionMode", &RewardsPack::PotionMode);
    t.Field("Potions", &RewardsPack::Potions);
    t.Field("SilverMode", &RewardsPack::SilverMode);
    t.Field("Silvers", &RewardsPack::Silvers);
    t.Field("AdditionalCurrencies", &RewardsPack::AdditionalCurrencies);
    t.Field("TokensMode", &RewardsPack::TokensMode);
    t.Field("Tokens", &RewardsPack::Tokens);
}
