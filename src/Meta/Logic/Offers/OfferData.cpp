/*
 * Describes the offers' resource types to the type system, giving each its registered name,
 * module, base and fields, and adds up the generator prices of a bundle. The offer types fall into
 * two families: some build directly on PurchasableItemData, others on BaseUniqueOfferData, which
 * adds life time and repetition. Reward types build on BaseRewardData instead, and small value
 * types with no base are marked Serializable. Each registration lists just the fields its own type
 * adds, as inherited ones are registered with the base.
 */
#include "Meta/Logic/Offers/OfferData.h"

#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/MathTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// A plain value type: it has no registered base and is marked Serializable instead. The field
// names are string literals, so renaming a C++ member leaves the registered name unchanged until
// the string is edited too.
SYS_DEFINE_TYPE(Meta::Resources::OffersPackWeight, "Vorlenmark.Meta.Resources.OffersPackWeight")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("Weight", &Meta::Resources::OffersPackWeight::Weight);
    t.Field("Item", &Meta::Resources::OffersPackWeight::Item);
}

SYS_DEFINE_TYPE(Meta::Resources::DailyOfferData, "Vorlenmark.Meta.Resources.DailyOfferData")
{
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
    t.Field("Packs", &Meta::Resources::DailyOfferData::Packs);
}

// Its base is PurchasableItemData and not BaseUniqueOfferData, so the life time and repeat time
// are registered here separately. A change to the fields of the same name in BaseUniqueOfferData
// does not reach special offers.
SYS_DEFINE_TYPE(Meta::Resources::SpecialOfferData, "Vorlenmark.Meta.Resources.SpecialOfferData")
{
    using S = Meta::Resources::SpecialOfferData;
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
    t.Field("ExtraRewards", &S::ExtraRewards);
    t.Field("HideAfterPurchase", &S::HideAfterPurchase);
    t.Field("ConditionOfExistence", &S::ConditionOfExistence);
    t.Field("IsOnlyShop", &S::IsOnlyShop);
    t.Field("IsOneBuckOffer", &S::IsOneBuckOffer);
    t.Field("Chest", &S::Chest);
    t.Field("ShowOnHomePanelTime", &S::ShowOnHomePanelTime);
    t.Field("LifeTimeInSeconds", &S::LifeTimeInSeconds);
    t.Field("ExtraLifeTimeInSeconds", &S::ExtraLifeTimeInSeconds);
    t.Field("HasLastChance", &S::HasLastChance);
    t.Field("IsRepeatable", &S::IsRepeatable);
    t.Field("RepeatTimeInSecond", &S::RepeatTimeInSecond);
    t.Field("CheckContent", &S::CheckContent);
    t.Field("SortOrder", &S::SortOrder);
}

SYS_DEFINE_TYPE(Meta::Resources::SpecialOfferRewardData, "Vorlenmark.Meta.Resources.SpecialOfferRewardData")
{
    t.Module("Meta.Logic").Base<Common::Resources::BaseRewardData>();
    t.Field("Offer", &Meta::Resources::SpecialOfferRewardData::Offer);
}

// The shared base of the stepped, fortunes calendar and packs offers. A field added here becomes
// part of all three, so its name must not clash with one they register themselves.
SYS_DEFINE_TYPE(Meta::Resources::BaseUniqueOfferData, "Vorlenmark.Meta.Resources.BaseUniqueOfferData")
{
    using B = Meta::Resources::BaseUniqueOfferData;
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
    t.Field("LifeTimeInSeconds", &B::LifeTimeInSeconds);
    t.Field("RepeatTimeInSecond", &B::RepeatTimeInSecond);
    t.Field("RepeatCount", &B::RepeatCount);
}

SYS_DEFINE_TYPE(Meta::Resources::SteppedOfferData, "Vorlenmark.Meta.Resources.SteppedOfferData")
{
    t.Module("Meta.Logic").Base<Meta::Resources::BaseUniqueOfferData>();
    t.Field("Steps", &Meta::Resources::SteppedOfferData::Steps);
}

// Nested in the calendar's data, which shows twice: in the plus sign of the registered name and in
// the DeclaringType call. Both have to name the same outer type.
SYS_DEFINE_TYPE(Meta::Resources::FortunesCalendarOfferData::FortuneReward,
                "Vorlenmark.Meta.Resources.FortunesCalendarOfferData+FortuneReward")
{
    using R = Meta::Resources::FortunesCalendarOfferData::FortuneReward;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::Resources::FortunesCalendarOfferData>();
    t.Field("Type", &R::Type);
    t.Field("Reward", &R::Reward);
}

// Life time, repeat time and repeat count come from BaseUniqueOfferData; what follows is specific
// to the calendar.
SYS_DEFINE_TYPE(Meta::Resources::FortunesCalendarOfferData, "Vorlenmark.Meta.Resources.FortunesCalendarOfferData")
{
    using F = Meta::Resources::FortunesCalendarOfferData;
    t.Module("Meta.Logic").Base<Meta::Resources::BaseUniqueOfferData>();
    t.Field("Rewards", &F::Rewards);
    t.Field("Steps", &F::Steps);
    t.Field("TicketPurchasableItems", &F::TicketPurchasableItems);
    t.Field("TicketQuest", &F::TicketQuest);
}

// Wraps the rewards of one entry in a type of its own, so that RewardsByDay can be a list whose
// entries each hold rewards.
SYS_DEFINE_TYPE(Meta::Resources::ByDaysOfferData::DayRewards, "Vorlenmark.Meta.Resources.ByDaysOfferData+DayRewards")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::Resources::ByDaysOfferData>();
    t.Field("Rewards", &Meta::Resources::ByDaysOfferData::DayRewards::Rewards);
}

// Built directly on PurchasableItemData, so unlike the packs offer below it has no registered life
// time or repetition.
SYS_DEFINE_TYPE(Meta::Resources::ByDaysOfferData, "Vorlenmark.Meta.Resources.ByDaysOfferData")
{
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
    t.Field("RewardsByDay", &Meta::Resources::ByDaysOfferData::RewardsByDay);
}

SYS_DEFINE_TYPE(Meta::Resources::PacksOfferData, "Vorlenmark.Meta.Resources.PacksOfferData")
{
    t.Module("Meta.Logic").Base<Meta::Resources::BaseUniqueOfferData>();
    t.Field("Packs", &Meta::Resources::PacksOfferData::Packs);
}

// A reward that refers to an offer, like SpecialOfferRewardData, but with the additional Complete
// field.
SYS_DEFINE_TYPE(Meta::Resources::UniqueOfferRewardData, "Vorlenmark.Meta.Resources.UniqueOfferRewardData")
{
    t.Module("Meta.Logic").Base<Common::Resources::BaseRewardData>();
    t.Field("Offer", &Meta::Resources::UniqueOfferRewardData::Offer);
    t.Field("Complete", &Meta::Resources::UniqueOfferRewardData::Complete);
}

// Describes a random-shard slot by currency and rarity plus a GeneratorPrice budget; it holds no
// amount, since amounts are worked out from the budget later.
SYS_DEFINE_TYPE(Meta::Resources::BundleOfferRandomShardReward, "Vorlenmark.Meta.Resources.BundleOfferRandomShardReward")
{
    using R = Meta::Resources::BundleOfferRandomShardReward;
    t.Module("Meta.Logic").Serializable();
    t.Field("Currency", &R::Currency);
    t.Field("Rarity", &R::Rarity);
    t.Field("TypesPerReward", &R::TypesPerReward);
    t.Field("GeneratorPrice", &R::GeneratorPrice);
}

SYS_DEFINE_TYPE(Meta::Resources::BundleOfferCurrencyReward, "Vorlenmark.Meta.Resources.BundleOfferCurrencyReward")
{
    t.Module("Meta.Logic").Serializable();
    t.Field("Currency", &Meta::Resources::BundleOfferCurrencyReward::Currency);
    t.Field("GeneratorPrice", &Meta::Resources::BundleOfferCurrencyReward::GeneratorPrice);
}

// Gold and silver are single budgets on the bundle itself, while the other contents are lists of
// slots with a budget each. GetGeneratorPrice has to cover every one of these fields, so a new
// kind of content needs a term there as well.
SYS_DEFINE_TYPE(Meta::Resources::BundleOfferRewardData, "Vorlenmark.Meta.Resources.BundleOfferRewardData")
{
    using B = Meta::Resources::BundleOfferRewardData;
    t.Module("Meta.Logic").Base<Common::Resources::BaseRewardData>();
    t.Field("RandomShards", &B::RandomShards);
    t.Field("UniqueShards", &B::UniqueShards);
    t.Field("Currencies", &B::Currencies);
    t.Field("GoldGeneratorPrice", &B::GoldGeneratorPrice);
    t.Field("SilverGeneratorPrice", &B::SilverGeneratorPrice);
}

namespace Meta::Resources {

// Sums the budgets of the whole bundle. Each slot counts once with its GeneratorPrice, whatever
// its currency, rarity or TypesPerReward; empty lists add nothing. For example, gold 100, silver
// 50 and two slots of 200 and 30 give 380.
std::int64_t BundleOfferRewardData::GetGeneratorPrice() const
{
    // Widening the first operand makes the whole addition 64-bit. Gold 2,000,000,000 plus silver
    // 500,000,000 would already exceed a 32-bit integer.
    std::int64_t total = std::int64_t{GoldGeneratorPrice} + SilverGeneratorPrice;
    for (const auto& slot : RandomShards)
        total += slot.GeneratorPrice;
    for (const auto& slot : UniqueShards)
        total += slot.GeneratorPrice;
    for (const auto& slot : Currencies)
        total += slot.GeneratorPrice;
    return total;
}

// Enums use the _OF form of the macro and list their values by name with Member. An enumerator
// added to the enum has to be added to this chain too, or it has no registered name.
SYS_DEFINE_TYPE_OF(SpecialOfferData::EConditionOfExistence, "Vorlenmark.Meta.Resources.SpecialOfferData+EConditionOfExistence")
{
    using E = SpecialOfferData::EConditionOfExistence;
    t.DeclaringType<SpecialOfferData>();
    t.Member("Time", E::Time).Member("Permanent", E::Permanent).Member("DragonHeart", E::DragonHeart);
}

// The same pattern for the calendar's reward sizes, which FortuneReward refers to through its Type
// field.
SYS_DEFINE_TYPE_OF(FortunesCalendarOfferData::ERewardType, "Vorlenmark.Meta.Resources.FortunesCalendarOfferData+ERewardType")
{
    using E = FortunesCalendarOfferData::ERewardType;
    t.DeclaringType<FortunesCalendarOfferData>();
    t.Member("Small", E::Small).Member("Medium", E::Medium).Member("Big", E::Big).Member("VeryBig", E::VeryBig);
}

} // namespace Meta::Resources
