#pragma once
// `Offer`: one item the shop offers the player personally (a daily offer; the base of the special
// offers and the premium pass), and `IShowableOffer`, what the village shows of any offer.
// Stored: the fields below in their registered order; the data accessor is bound again after a
// load. Registered "Vorlenmark.Meta.Offer".

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Common/Logic/Rewards/ShopData.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Meta {

class IMetaDataAccessor;

class IShowableOffer {
public:
    virtual ~IShowableOffer() = default;

    // Whole seconds since the offer was made, rounded up.
    virtual std::int64_t TimeSinceCreation() const = 0;
    virtual std::shared_ptr<Platform::Logic::Resources::Resource> Data() const = 0;
    virtual bool IsPurchased() const = 0;
    virtual bool CanShowOffer() const = 0;
};

class Offer : public Tidewell::WorldObject, public IShowableOffer {
    SYS_OBJECT(Offer)

public:
    explicit Offer(Sys::Blank b) noexcept;
    // Made now (the accessor's server time), active, not bought.
    Offer(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::PurchasableItemData> data,
          std::vector<Common::Resources::CurrencyReward> predefinedRewards, std::weak_ptr<IMetaDataAccessor> accessor);
    ~Offer() override;

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor);

    // The largest int64 while the creation time is unset.
    std::int64_t TimeSinceCreation() const override;
    std::shared_ptr<Platform::Logic::Resources::Resource> Data() const override;
    bool IsPurchased() const override { return _isPurchased; }
    // Active and not bought.
    bool CanShowOffer() const override;
    // Seconds the offer still runs; a plain offer has no end.
    virtual std::int64_t TimeLeft() const { return 0; }
    virtual void SetPurchased(bool value);
    virtual void SetActive(bool value);

    const std::shared_ptr<Common::Resources::PurchasableItemData>& ItemData() const noexcept { return _data; }
    // Drawn when the offer was made (a random shard); empty when nothing was drawn.
    std::span<const Common::Resources::CurrencyReward> PredefinedRewards() const noexcept { return _predefinedRewards; }
    bool IsActive() const noexcept { return _isActive; }
    Sys::DateTime CreationTime() const noexcept { return _creationTime; }
    float ExtraDiscount() const noexcept { return _extraDiscount; }
    bool HasExtraDiscount() const noexcept { return _extraDiscount > 0; }
    // The discounted price once a discount is set, else the item's own price.
    const Common::Resources::PurchasingPriceEntry& FinalPrice() const;
    // The item's price with its amount times (1 - value), rounded to the nearest integer with
    // halves to even; the remote-configuration key stays empty.
    void SetExtraDiscount(float value);

protected:
    std::shared_ptr<IMetaDataAccessor> Accessor() const { return _metaDataAccessor.lock(); }
    // The accessor's server time; the system clock without an accessor.
    Sys::DateTime Now() const;

    Sys::DateTime _creationTime;
    std::shared_ptr<Common::Resources::PurchasableItemData> _data;
    bool _isPurchased = false;
    std::vector<Common::Resources::CurrencyReward> _predefinedRewards;
    bool _isActive = false;
    float _extraDiscount = 0;
    Common::Resources::PurchasingPriceEntry _finalPrice;

private:
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

// Whole seconds of the span, rounded up (toward the future).
std::int64_t CeilSeconds(Sys::TimeSpan span) noexcept;

} // namespace Meta
