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
