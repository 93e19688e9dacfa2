/*
 * Runs a special shop offer for one player and works out the rewards it holds. CheckState drives
 * it: it asks IsActiveInternal for the wanted state, compares that with _isActive and opens a new
 * run through Reset when the offer turns on. The time limits are computed from _startDateTime, so
 * moving that one value shifts the main end, the extra end and the repeat pause together. The
 * RewardGenerator functions at the end stand apart and turn an offer's data into one reward list.
 */
#include "Meta/Logic/Offers/TimedOffers.h"

#include <exception>

#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Rewards/RewardGenerator.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::SpecialOffer, "Vorlenmark.Meta.SpecialOffer")
{
    using S = Meta::SpecialOffer;
    t.Module("Meta.Logic").Base<Meta::Offer>();
    t.Field("_startDateTime", &S::_startDateTime).NonPublic().SerializeField();
    t.Field("_lifeTime", &S::_lifeTime).NonPublic().SerializeField();
    t.Field("_extraLifeTime", &S::_extraLifeTime).NonPublic().SerializeField();
    t.Field("_haveLastChance", &S::_haveLastChance).NonPublic().SerializeField();
}

namespace Meta {

using ECondition = Resources::SpecialOfferData::EConditionOfExistence;

namespace {

Sys::TimeSpan Seconds(std::int64_t seconds) { return Sys::TimeSpan::FromTicks(seconds * Sys::TimeSpan::TicksPerSecond); }

} // namespace

SpecialOffer::SpecialOffer(Sys::Blank b) noexcept : Offer(b), _lifeTime(0), _extraLifeTime(0), _haveLastChance(false) {}

SpecialOffer::SpecialOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::SpecialOfferData> data, std::int32_t lifeTime,
                           std::int32_t extraLifeTime, std::vector<Common::Resources::CurrencyReward> predefinedRewards,
                           std::weak_ptr<IMetaDataAccessor> accessor)
    : Offer(world, std::move(data), std::move(predefinedRewards), std::move(accessor))
{
    Reset();
    _lifeTime = lifeTime;
    _extraLifeTime = extraLifeTime;
    // Must come after the two lifetimes are set: with both still 0 the end equals the start, and
    // TimeIsOver would already be true.
    CheckState();
}

SpecialOffer::~SpecialOffer() = default;

std::shared_ptr<Resources::SpecialOfferData> SpecialOffer::SpecialOfferData() const
{
    return std::dynamic_pointer_cast<Resources::SpecialOfferData>(_data);
}

void SpecialOffer::StartDateTime(Sys::DateTime value)
{
    _startDateTime = value;
    IsDirty(true);
}

Sys::DateTime SpecialOffer::ExpireDateTime() const { return _startDateTime + Seconds(_lifeTime); }

Sys::DateTime SpecialOffer::ExpireDateExtra() const { return ExpireDateTime() + Seconds(_extraLifeTime); }

std::int64_t SpecialOffer::EndTime() const { return ExpireDateExtra().ToUnixTimeSeconds(); }

// With _lifeTime 3600 and _extraLifeTime 600 this gives 600 at 3000 seconds into the run, 500 at
// 3700 and 0 from 4200 on, so the value jumps up when the main time ends.
std::int64_t SpecialOffer::TimeLeft() const
{
    const Sys::DateTime now = Now();
    if (now < ExpireDateTime())
        return CeilSeconds(ExpireDateTime() - now);
    if (now < ExpireDateExtra())
        return CeilSeconds(ExpireDateExtra() - now);
    return 0;
}

bool SpecialOffer::TimeIsOver() const { return Now() >= ExpireDateExtra(); }

void SpecialOffer::HaveLastChance(bool value)
{
    _haveLastChance = value;
    IsDirty(true);
}

// True ends the offer in IsActiveInternal, whatever its condition. Without data or accessor
// nothing can be checked and the answer is false, which leaves the decision to the condition.
bool SpecialOffer::CheckContent() const
{
    const auto data = SpecialOfferData();
    const auto accessor = Accessor();
    if (!data || !accessor)
        return false;
    for (const auto& item : data->CheckContent) {
        if (!item)
            continue;
        try {
            if (accessor->IsItemUnlocked(item))
                return true;
        } catch (const std::exception& e) {
            // An entry that is no research item must not stop every tick of the profile.
            Core::Log::Error(std::string(e.what()) + " (offer='" + data->Name() + "' item='" + item->Name() + "')");
        }
    }
    return false;
}

bool SpecialOffer::CheckActiveTimeOffer()
{
    if (IsPurchased())
        return false;
    // A last chance keeps the offer active past the extra time until HaveLastChance(false); the
    // pause below is still measured from ExpireDateExtra, not from that call.
    if (!TimeIsOver() || _haveLastChance)
        return true;
    const auto data = SpecialOfferData();
    if (!data || !data->IsRepeatable)
        return false;
    // The pause runs from the end of the extra time; the flag drops now, without a state change.
    if (_isActive) {
        // Without this drop, a check that comes after both the end and the pause would find true
        // on both sides in CheckState, and no new run would start.
        _isActive = false;
        IsDirty(true);
    }
    // Strictly greater, on rounded-up seconds: with RepeatTimeInSecond 60, exactly 60 seconds
    // gives 60 and waits, while 60.2 gives 61 and repeats.
    return CeilSeconds(Now() - ExpireDateExtra()) > data->RepeatTimeInSecond;
}

bool SpecialOffer::IsActiveInternal()
{
    if (CheckContent())
        return false;
    const auto data = SpecialOfferData();
    // An offer without its data is treated as a timed one; CheckActiveTimeOffer then lets it run
    // out and does not repeat it.
    const ECondition condition = data ? data->ConditionOfExistence : ECondition::Time;
    switch (condition) {
    case ECondition::Time: return CheckActiveTimeOffer();
    case ECondition::Permanent: return true;
    // The dragon-heart mode decides while its season runs; a profile that holds no such mode has
    // no season that could keep the offer.
    case ECondition::DragonHeart: {
        const auto accessor = Accessor();
        const auto mode = accessor ? accessor->DragonHeartOffers() : nullptr;
        return mode && mode->CheckActiveOffer(data);
    }
    }
    throw Sys::NotImplementedException("Condition of existence " + std::to_string(static_cast<std::int32_t>(condition)));
}

void SpecialOffer::SetPurchased(bool value)
{
    Offer::SetPurchased(value);
    const auto data = SpecialOfferData();
    if (!value || !data || data->ConditionOfExistence != ECondition::DragonHeart)
        return;
    const auto accessor = Accessor();
    if (const auto mode = accessor ? accessor->DragonHeartOffers() : nullptr)
        mode->OnOfferPurchased(data);
}

bool SpecialOffer::CheckState()
{
    // Evaluate this before reading _isActive, since CheckActiveTimeOffer may clear that flag on
    // the way.
    const bool active = IsActiveInternal();
    if (active == _isActive)
        return false;
    // Only turning on restarts the clock. On turning off the old start must stay, because the
    // repeat pause is counted from the end derived from it.
    if (active)
        Reset();
    _isActive = active;
    IsDirty(true);
    return true;
}

// Leaves both lifetimes alone; a last chance cleared during the previous run comes back from the
// data.
void SpecialOffer::Reset()
{
    _startDateTime = Now();
    const auto data = SpecialOfferData();
    _haveLastChance = data && data->HasLastChance;
    IsDirty(true);
}

void SpecialOffer::DebugSetOfferRefreshTime(std::int64_t seconds)
{
    _startDateTime = _startDateTime - Seconds(seconds);
    IsDirty(true);
}

std::vector<Common::Resources::CurrencyReward>
RewardGenerator::GetRewards(const std::shared_ptr<Common::Resources::PurchasableItemData>& data, std::int32_t amount,
                            std::span<const Common::Resources::CurrencyEntry> allowableTokens, const FilterFunc& onFilter,
                            Sys::IRandom* random)
{
    if (!data)
        return {};
    // A special offer is flattened with its own RewardsAmount, so the amount argument has no
    // effect on it.
    if (const auto* special = dynamic_cast<const Resources::SpecialOfferData*>(data.get()))
        return GetSpecialOfferRewards(*special, allowableTokens, onFilter, random);
    return FlatRewards(data->Reward, amount, allowableTokens, onFilter, random);
}

std::vector<Common::Resources::CurrencyReward>
RewardGenerator::GetSpecialOfferRewards(const Resources::SpecialOfferData& specialOfferData,
                                        std::span<const Common::Resources::CurrencyEntry> allowableTokens,
                                        const FilterFunc& onFilter, Sys::IRandom* random)
{
    std::vector<Common::Resources::CurrencyReward> rewards;
    const auto add = [&](const std::shared_ptr<Common::Resources::BaseRewardData>& reward) {
        if (!reward)
            return;
        const auto flat = FlatRewards(reward, specialOfferData.RewardsAmount, allowableTokens, onFilter, random);
        rewards.insert(rewards.end(), flat.begin(), flat.end());
    };
    add(specialOfferData.Reward);
    for (const auto& extra : specialOfferData.ExtraRewards)
        if (extra)
            add(extra->Reward);
    if (!specialOfferData.IsOneBuckOffer && specialOfferData.Chest)
        add(specialOfferData.Chest->Reward);
    return CombineRewards(rewards);
}

} // namespace Meta
