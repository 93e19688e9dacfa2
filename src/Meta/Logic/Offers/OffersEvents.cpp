/*
 * Registers the offers container's events with the type system, giving each one its registered
 * name, its module, its base and the payload fields it adds. The bases repeat the C++ inheritance,
 * so the two must change together. The daily and special-offer events derive from
 * OffersRefreshedEvent, while the premium pass, bundle and calendar events derive straight from
 * MetaEvent.
 */
#include "Meta/Logic/Offers/OffersEvents.h"

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::OffersRefreshedEvent, "Vorlenmark.Meta.OffersRefreshedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
}

SYS_DEFINE_TYPE(Meta::DailyOffersRefreshedEvent, "Vorlenmark.Meta.DailyOffersRefreshedEvent")
{
    // No field is added, so only the type tells a timed refresh from one the player asked for.
    t.Module("Meta.Logic").Base<Meta::OffersRefreshedEvent>();
}

SYS_DEFINE_TYPE(Meta::PremiumPassStatusRefreshed, "Vorlenmark.Meta.PremiumPassStatusRefreshed")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("IsEnabled", &Meta::PremiumPassStatusRefreshed::IsEnabled);
    t.Field("IsAdvanced", &Meta::PremiumPassStatusRefreshed::IsAdvanced);
}

SYS_DEFINE_TYPE(Meta::BundleOffersRefreshedEvent, "Vorlenmark.Meta.BundleOffersRefreshedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Types", &Meta::BundleOffersRefreshedEvent::Types);
}

SYS_DEFINE_TYPE(Meta::FortunesCalendarOfferUpdateEvent, "Vorlenmark.Meta.FortunesCalendarOfferUpdateEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Offer", &Meta::FortunesCalendarOfferUpdateEvent::Offer);
}

SYS_DEFINE_TYPE(Meta::SpecialOfferRefreshedEvent, "Vorlenmark.Meta.SpecialOfferRefreshedEvent")
{
    t.Module("Meta.Logic").Base<Meta::OffersRefreshedEvent>();
    t.Field("Data", &Meta::SpecialOfferRefreshedEvent::Data);
}
