#pragma once
// The events of the offers container; each names the container as its target. Registered
// "Vorlenmark.Meta.<Class>".

#include <memory>

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Base/MetaEvent.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Common::Resources {
class PurchasableItemData;
}

namespace Meta {

class FortunesCalendarOffer;

// A refresh of the daily offers the player asked for; the base of the other offer events.
class OffersRefreshedEvent : public MetaEvent {
    SYS_OBJECT(OffersRefreshedEvent)

public:
    OffersRefreshedEvent() = default;
    explicit OffersRefreshedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}
};

// The timed daily refresh.
class DailyOffersRefreshedEvent final : public OffersRefreshedEvent {
    SYS_OBJECT(DailyOffersRefreshedEvent)

public:
    DailyOffersRefreshedEvent() = default;
    explicit DailyOffersRefreshedEvent(Sys::Blank b) noexcept : OffersRefreshedEvent(b) {}
};

// A special offer appeared, ended or changed.
class SpecialOfferRefreshedEvent final : public OffersRefreshedEvent {
    SYS_OBJECT(SpecialOfferRefreshedEvent)

public:
    SpecialOfferRefreshedEvent() = default;
    explicit SpecialOfferRefreshedEvent(Sys::Blank b) noexcept : OffersRefreshedEvent(b) {}

    std::shared_ptr<Common::Resources::PurchasableItemData> Data;
};

// The premium pass was bought, upgraded or ran out.
class PremiumPassStatusRefreshed final : public MetaEvent {
    SYS_OBJECT(PremiumPassStatusRefreshed)

public:
    PremiumPassStatusRefreshed() = default;
    explicit PremiumPassStatusRefreshed(Sys::Blank b) noexcept : MetaEvent(b), IsEnabled(false), IsAdvanced(false) {}

    bool IsEnabled = false;
    bool IsAdvanced = false;
};

// The bundles of these refresh types were drawn again.
class BundleOffersRefreshedEvent final : public MetaEvent {
    SYS_OBJECT(BundleOffersRefreshedEvent)

public:
    BundleOffersRefreshedEvent() = default;
    explicit BundleOffersRefreshedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    Sys::Array<Common::Resources::EBundleOfferRefreshType> Types;
};

// A fortunes calendar turned active or inactive, or received its free ticket.
class FortunesCalendarOfferUpdateEvent final : public MetaEvent {
    SYS_OBJECT(FortunesCalendarOfferUpdateEvent)

public:
    FortunesCalendarOfferUpdateEvent() = default;
    explicit FortunesCalendarOfferUpdateEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<FortunesCalendarOffer> Offer;
};

} // namespace Meta
