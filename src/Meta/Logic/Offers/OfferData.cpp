#include "Meta/Logic/Offers/OfferData.h"

#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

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

SYS_DEFINE_TYPE(Meta::Resources::ChestData, "Vorlenmark.Meta.Resources.ChestData")
{
    t.Module("Meta.Logic").Base<Common::Resources::PurchasableItemData>();
}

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

namespace Meta::Resources {

SYS_DEFINE_TYPE_OF(SpecialOfferData::EConditionOfExistence, "Vorlenmark.Meta.Resources.SpecialOfferData+EConditionOfExistence")
{
    using E = SpecialOfferData::EConditionOfExistence;
    t.DeclaringType<SpecialOfferData>();
    t.Member("Time", E::Time).Member("Permanent", E::Permanent).Member("DragonHeart", E::DragonHeart);
}

} // namespace Meta::Resources
