/*
 * Keeps the state of one personal shop offer: when it was made, whether it is active or bought,
 * and what it costs after an extra discount. Times come from the data accessor's server clock, and
 * from the system clock while no accessor is bound. The setters mark the object dirty, while
 * visibility and the price to pay are worked out on demand from the stored fields.
 */
#include "Meta/Logic/Offers/Offer.h"

#include <limits>

#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Shared/Base/Sys/Core/Number.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::Offer, "Vorlenmark.Meta.Offer")
{
    using O = Meta::Offer;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    // The order of these calls is the stored order, so inserting or moving one changes the layout
    // that existing data is read with. The accessor is not registered, which is why Initialize has
    // to bind it again after a load.
    t.Field("_creationTime", &O::_creationTime).NonPublic().SerializeField();
    t.Field("_data", &O::_data).NonPublic().SerializeField();
    t.Field("_isPurchased", &O::_isPurchased).NonPublic().SerializeField();
    t.Field("_predefinedRewards", &O::_predefinedRewards).NonPublic().SerializeField();
    t.Field("_isActive", &O::_isActive).NonPublic().SerializeField();
    t.Field("_extraDiscount", &O::_extraDiscount).NonPublic().SerializeField();
    t.Field("_finalPrice", &O::_finalPrice).NonPublic().SerializeField();
}

namespace Meta {

std::int64_t CeilSeconds(Sys::TimeSpan span) noexcept
{
    const std::int64_t ticks = span.Ticks();
    const std::int64_t per = Sys::TimeSpan::TicksPerSecond;
    const std::int64_t whole = ticks / per;
    // Division truncates toward zero, so only a positive remainder needs the extra second: 1.5 s
    // gives 2, and -1.5 s gives -1, both rounded toward the future.
    return ticks % per > 0 ? whole + 1 : whole;
}

Offer::Offer(Sys::Blank b) noexcept : WorldObject(b), _isPurchased(false), _isActive(false), _extraDiscount(0) {}

Offer::Offer(Tidewell::IWorld& world, std::shared_ptr<Common::Resources::PurchasableItemData> data,
             std::vector<Common::Resources::CurrencyReward> predefinedRewards, std::weak_ptr<IMetaDataAccessor> accessor)
    : WorldObject(world), _data(std::move(data)), _predefinedRewards(std::move(predefinedRewards)),
      _metaDataAccessor(std::move(accessor))
{
    // Now() reads the accessor, which the initializer list has already stored by the time this
    // body runs.
    _creationTime = Now();
    _isActive = true;
    IsDirty(true);
}

Offer::~Offer() = default;

void Offer::Initialize(std::weak_ptr<IMetaDataAccessor> accessor) { _metaDataAccessor = std::move(accessor); }

Sys::DateTime Offer::Now() const
{
    const auto accessor = Accessor();
    return accessor ? accessor->ServerTime() : Sys::DateTime::UtcNow();
}

std::int64_t Offer::TimeSinceCreation() const
{
    // Zero ticks mean the creation time was never set. The result is then the largest int64, so
    // adding anything positive to it overflows.
    if (_creationTime.Ticks() == 0)
        return std::numeric_limits<std::int64_t>::max();
    return CeilSeconds(Now() - _creationTime);
}

std::shared_ptr<Platform::Logic::Resources::Resource> Offer::Data() const { return _data; }

// Buying does not clear _isActive, so both flags have to be checked.
bool Offer::CanShowOffer() const { return _isActive && !_isPurchased; }

void Offer::SetPurchased(bool value)
{
    _isPurchased = value;
    IsDirty(true);
}

void Offer::SetActive(bool value)
{
    _isActive = value;
    IsDirty(true);
}

const Common::Resources::PurchasingPriceEntry& Offer::FinalPrice() const
{
    // Static, so that the reference returned for an offer without data stays valid after the call.
    static const Common::Resources::PurchasingPriceEntry none;
    // The currency type tells whether a discounted price was stored. An item priced in currency
    // None therefore keeps showing its own price, even after SetExtraDiscount.
    if (_finalPrice.Currency.Type != Common::Resources::ECurrency::None)
        return _finalPrice;
    return _data ? _data->Price : none;
}

void Offer::SetExtraDiscount(float value)
{
    _extraDiscount = value;
    IsDirty(true);
    // Without data the discount is still kept, but there is no price to apply it to and
    // _finalPrice stays as it was.
    if (!_data)
        return;
    // Single precision, as the stored prices of existing profiles were computed.
    const float discounted = _data->Price.Amount * (1.0f - value);
    _finalPrice.Currency = _data->Price.Currency;
    // Halves go to the even neighbour: at a discount of 0.5, an amount of 5 gives 2.5 and becomes
    // 2, while 7 gives 3.5 and becomes 4.
    _finalPrice.Amount = Sys::RoundHalfEven(discounted);
    _finalPrice.RemoteConfigKey.clear();
}

} // namespace Meta
