#pragma once
// `SpecialOffer`: a shop offer unlocked for one player that lives by its condition: for a time
// with an extra time, a last chance and a repeat; permanently; or while the dragon-heart mode
// allows it. Once unlocked it stays in the offers container for good; only its state changes.
// Stored after the offer's fields: the fields below. Registered "Vorlenmark.Meta.SpecialOffer".

#include <cstdint>
#include <memory>
#include <vector>

#include "Meta/Logic/Offers/Offer.h"

namespace Meta::Resources {
class SpecialOfferData;
}

namespace Meta {

class SpecialOffer final : public Offer {
    SYS_OBJECT(SpecialOffer)

public:
    explicit SpecialOffer(Sys::Blank b) noexcept;
    // Starts a run now and checks its condition once: an offer whose condition fails starts inactive.
    SpecialOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::SpecialOfferData> data, std::int32_t lifeTime,
                 std::int32_t extraLifeTime, std::vector<Common::Resources::CurrencyReward> predefinedRewards,
                 std::weak_ptr<IMetaDataAccessor> accessor);
    ~SpecialOffer() override;

    std::shared_ptr<Resources::SpecialOfferData> SpecialOfferData() const;
    Sys::DateTime StartDateTime() const noexcept { return _startDateTime; }
    void StartDateTime(Sys::DateTime value);
    Sys::DateTime ExpireDateTime() const;
    Sys::DateTime ExpireDateExtra() const;
    // ExpireDateExtra in unix seconds.
    std::int64_t EndTime() const;
    // Whole seconds, rounded up, to the end of the main time while it is ahead, else to the end of
    // the extra time; 0 once that has passed.
    std::int64_t TimeLeft() const override;
    // An offer that lives by the dragon heart's season also tells the mode it was bought.
    void SetPurchased(bool value) override;
    bool TimeIsOver() const;
    bool HaveLastChance() const noexcept { return _haveLastChance; }
    void HaveLastChance(bool value);
    // The condition of existence, now. A repeatable timed offer whose time ran out drops its
    // active flag here, silently.
    bool IsActiveInternal();
    bool IsAvailableToBuy() const { return IsActive() && !IsPurchased(); }
    // True when the active flag changed; a new run starts when the offer turns active.
    bool CheckState();
    // A new run from now, with the data's last chance.
    void Reset();
    bool CheckActiveTimeOffer();
    // Some research item of the data's CheckContent is unlocked.
    bool CheckContent() const;
    void DebugSetOfferRefreshTime(std::int64_t seconds);

private:
    Sys::DateTime _startDateTime;
    std::int32_t _lifeTime = 0;
    std::int32_t _extraLifeTime = 0;
    bool _haveLastChance = false;
};

} // namespace Meta
