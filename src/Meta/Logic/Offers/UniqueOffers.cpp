/*
 * Keeps the clock, the progress and the payout rules of shop offers that may run several times.
 * The base class measures a run from _startDateTime and counts runs in _resets, while the derived
 * classes say through IsComplete when nothing is left to give. CheckState only reports that
 * another run is due; the run itself begins with ResetTime, which leaves progress untouched.
 * Rewards go out through an applier passed in by the caller, and the claim is recorded after that
 * call returns.
 */
#include "Meta/Logic/Offers/UniqueOffers.h"

#include <algorithm>

#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/Offers/Offer.h"
#include "Meta/Logic/Offers/OfferData.h"
#include "Meta/Logic/Offers/OffersEvents.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Meta/Logic/Offers/SharedRange.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// _metaDataAccessor is not registered, so an object built from Sys::Blank has none until
// Initialize is called, and Now falls back to the local UTC clock meanwhile.
SYS_DEFINE_TYPE(Meta::BaseUniqueOffer, "Vorlenmark.Meta.BaseUniqueOffer")
{
    using B = Meta::BaseUniqueOffer;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>().Abstract();
    t.Field("_startDateTime", &B::_startDateTime).NonPublic().SerializeField();
    t.Field("_resets", &B::_resets).NonPublic().SerializeField();
    t.Field("_data", &B::_data).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::SteppedOffer, "Vorlenmark.Meta.SteppedOffer")
{
    t.Module("Meta.Logic").Base<Meta::BaseUniqueOffer>();
    t.Field("_currentStep", &Meta::SteppedOffer::_currentStep).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::FortunesCalendarOffer, "Vorlenmark.Meta.FortunesCalendarOffer")
{
    using F = Meta::FortunesCalendarOffer;
    t.Module("Meta.Logic").Base<Meta::BaseUniqueOffer>();
    t.Field("_rewardsReceived", &F::_rewardsReceived).NonPublic().SerializeField();
    t.Field("_currentTickets", &F::_currentTickets).NonPublic().SerializeField();
    t.Field("_ticketsPurchased", &F::_ticketsPurchased).NonPublic().SerializeField();
    t.Field("_nextReward", &F::_nextReward).NonPublic().SerializeField();
    t.Field("_wasActive", &F::_wasActive).NonPublic().SerializeField();
    t.Field("_freeTicketReceived", &F::_freeTicketReceived).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ByDaysOffer, "Vorlenmark.Meta.ByDaysOffer")
{
    using D = Meta::ByDaysOffer;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_rewardsTakenByIndex", &D::_rewardsTakenByIndex).NonPublic().SerializeField();
    t.Field("_buyTime", &D::_buyTime).NonPublic().SerializeField();
    t.Field("_isPurchased", &D::_isPurchased).NonPublic().SerializeField();
    t.Field("_data", &D::_data).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::PacksOffer, "Vorlenmark.Meta.PacksOffer")
{
    using P = Meta::PacksOffer;
    t.Module("Meta.Logic").Base<Meta::BaseUniqueOffer>();
    t.Field("_packs", &P::_packs).NonPublic().SerializeField();
    t.Field("_refreshCounter", &P::_refreshCounter).NonPublic().SerializeField();
    t.Field("_completed", &P::_completed).NonPublic().SerializeField();
}

namespace Meta {

namespace {

Sys::TimeSpan Seconds(std::int64_t seconds) { return Sys::TimeSpan::FromTicks(seconds * Sys::TimeSpan::TicksPerSecond); }

Sys::DateTime NowOf(const std::shared_ptr<IMetaDataAccessor>& accessor)
{
    return accessor ? accessor->ServerTime() : Sys::DateTime::UtcNow();
}

} // namespace

// ---- BaseUniqueOffer ----

BaseUniqueOffer::BaseUniqueOffer(Sys::Blank b) noexcept : WorldObject(b), _resets(0) {}

BaseUniqueOffer::BaseUniqueOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::BaseUniqueOfferData> data,
                                 std::weak_ptr<IMetaDataAccessor> accessor)
    : WorldObject(world), _data(std::move(data)), _metaDataAccessor(std::move(accessor))
{
    ResetTime();
}

BaseUniqueOffer::~BaseUniqueOffer() = default;

Sys::DateTime BaseUniqueOffer::Now() const { return NowOf(Accessor()); }

Sys::DateTime BaseUniqueOffer::ExpireDateTime() const
{
    return _startDateTime + Seconds(_data ? _data->LifeTimeInSeconds : 0);
}

bool BaseUniqueOffer::HasTime() const { return _data && _data->LifeTimeInSeconds > 0; }

bool BaseUniqueOffer::TimeIsOver() const { return HasTime() && Now() >= ExpireDateTime(); }

std::int64_t BaseUniqueOffer::TimeLeft() const
{
    // 0 stands both for no time limit and for a limit that has passed; HasTime tells them apart.
    if (!HasTime())
        return 0;
    const Sys::DateTime now = Now();
    return now >= ExpireDateTime() ? 0 : CeilSeconds(ExpireDateTime() - now);
}

void BaseUniqueOffer::ResetTime()
{
    _startDateTime = Now();
    ++_resets;
    IsDirty(true);
}

// True once the offer has run out incomplete, has runs left and its pause is over. The
// constructor's ResetTime already counts the first run, so RepeatCount 3 means three runs in all:
// with _resets 1 or 2 another may start, with 3 none. A RepeatTimeInSecond of 60 needs more than
// 60 seconds after the end.
bool BaseUniqueOffer::CheckState() const
{
    if (!HasTime() || !TimeIsOver() || IsComplete())
        return false;
    if (static_cast<std::int64_t>(_resets) >= static_cast<std::int64_t>(_data->RepeatCount))
        return false;
    return CeilSeconds(Now() - ExpireDateTime()) > _data->RepeatTimeInSecond;
}

void BaseUniqueOffer::DebugSetOfferRefreshTime(std::int64_t seconds)
{
    if (!HasTime())
        return;
    _startDateTime = _startDateTime - Seconds(seconds);
    IsDirty(true);
}

// ---- SteppedOffer ----

SteppedOffer::SteppedOffer(Sys::Blank b) noexcept : BaseUniqueOffer(b), _currentStep(0) {}

SteppedOffer::SteppedOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::SteppedOfferData> data,
                           std::weak_ptr<IMetaDataAccessor> accessor)
    : BaseUniqueOffer(world, std::move(data), std::move(accessor))
{
}

SteppedOffer::~SteppedOffer() = default;

std::shared_ptr<Resources::SteppedOfferData> SteppedOffer::SteppedData() const
{
    return std::dynamic_pointer_cast<Resources::SteppedOfferData>(Data());
}

// An offer whose data is missing or of another type counts as complete, which makes IsActive
// false.
bool SteppedOffer::IsComplete() const
{
    const auto data = SteppedData();
    return !data || _currentStep == data->Steps.size();
}

bool SteppedOffer::OnRewardPurchased(const std::shared_ptr<Common::Resources::PurchasableItemData>& item)
{
    const auto data = SteppedData();
    // The range test must stand before the index. Items are compared by pointer, so an equal but
    // separate item object is refused; with steps A, B, C and _currentStep 1 only B passes.
    if (!data || _currentStep >= data->Steps.size() || data->Steps[_currentStep] != item)
        return false;
    ++_currentStep;
    IsDirty(true);
    return true;
}

// ---- FortunesCalendarOffer ----

FortunesCalendarOffer::FortunesCalendarOffer(Sys::Blank b) noexcept
    : BaseUniqueOffer(b), _currentTickets(0), _ticketsPurchased(0), _nextReward(0), _wasActive(false),
      _freeTicketReceived(false)
{
}

FortunesCalendarOffer::FortunesCalendarOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::FortunesCalendarOfferData> data,
                                             std::weak_ptr<IMetaDataAccessor> accessor)
    : BaseUniqueOffer(world, std::move(data), std::move(accessor))
{
    SelectNextReward();
    UpdateActive();
}

FortunesCalendarOffer::~FortunesCalendarOffer() = default;

std::shared_ptr<Resources::FortunesCalendarOfferData> FortunesCalendarOffer::CalendarData() const
{
    return std::dynamic_pointer_cast<Resources::FortunesCalendarOfferData>(Data());
}

bool FortunesCalendarOffer::IsComplete() const
{
    const auto data = CalendarData();
    return !data || _rewardsReceived.size() == data->Rewards.size();
}

// The smaller of two limits: tickets still needed and ticket items not yet bought. With 10
// rewards, 3 received and 2 tickets in hand, 5 are needed; with 4 ticket items and 1 bought, 3
// remain, so the answer is 3. Signed 64-bit arithmetic lets a difference go below zero, and the
// max turns that into 0.
std::int32_t FortunesCalendarOffer::AvailableTicketsToBuy() const
{
    const auto data = CalendarData();
    if (!data)
        return 0;
    const auto left = static_cast<std::int64_t>(data->Rewards.size()) - static_cast<std::int64_t>(_rewardsReceived.size());
    const auto buyable = static_cast<std::int64_t>(data->TicketPurchasableItems.size()) - _ticketsPurchased;
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(left - _currentTickets, buyable)));
}

void FortunesCalendarOffer::SelectNextReward()
{
    const auto data = CalendarData();
    if (IsComplete())
        return;
    const auto step = static_cast<std::size_t>(CurrentStep());
    if (step >= data->Steps.size()) {
        // Fewer steps than rewards: the data cannot say what the next reward's size is.
        Core::Log::Warning(Sys::Format("Fortunes calendar without a step (name='{0}' step={1})", data->Name(), step));
        // _nextReward keeps its old value when no draw is possible; GiveNextReward checks it again
        // and refuses it.
        return;
    }
    const auto type = data->Steps[step];
    // Example: reward types small, large, small, large with index 1 received and step 1 asking for
    // small leave candidates 0 and 2; a draw of 1 picks index 2.
    std::vector<std::int32_t> candidates;
    for (std::size_t i = 0; i < data->Rewards.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        if (data->Rewards[i].Type == type &&
            std::find(_rewardsReceived.begin(), _rewardsReceived.end(), index) == _rewardsReceived.end())
            candidates.push_back(index);
    }
    if (candidates.empty()) {
        Core::Log::Warning(Sys::Format("Fortunes calendar without a reward for its step (name='{0}' step={1})", data->Name(), step));
        return;
    }
    _nextReward = candidates[static_cast<std::size_t>(SharedRange(0, static_cast<std::int32_t>(candidates.size())))];
}

void FortunesCalendarOffer::SendUpdate()
{
    auto evt = Sys::MakeShared<FortunesCalendarOfferUpdateEvent>();
    evt->Target = SharedFromThis();
    evt->Offer = SharedFromThisAs<FortunesCalendarOffer>();
    World()->SendEvent(evt);
}

// _wasActive holds the state last announced. A run ends by the clock without any call, so its end
// is announced at the first call after it.
void FortunesCalendarOffer::UpdateActive()
{
    const bool active = IsActive();
    if (active == _wasActive)
        return;
    _wasActive = active;
    IsDirty(true);
    SendUpdate();
}

// A bought ticket counts in both totals and sends no update. Any other ticket sets the flag that
// ends NeedShowQuest and leaves _ticketsPurchased alone, so it does not use up a ticket item.
void FortunesCalendarOffer::AddTickets(std::int32_t amount, bool throughPurchase)
{
    _currentTickets += amount;
    IsDirty(true);
    if (throughPurchase) {
        _ticketsPurchased += amount;
        return;
    }
    _freeTicketReceived = true;
    SendUpdate();
}

bool FortunesCalendarOffer::GiveNextReward(const Applier& applyReward)
{
    const auto data = CalendarData();
    if (IsComplete() || _currentTickets <= 0 || !applyReward)
        return false;
    if (std::find(_rewardsReceived.begin(), _rewardsReceived.end(), _nextReward) != _rewardsReceived.end())
        return false;
    const auto step = static_cast<std::size_t>(CurrentStep());
    // The drawn index is a stored field, so it is checked against the data again: it must be in
    // range and still match the type of the current step.
    if (_nextReward < 0 || static_cast<std::size_t>(_nextReward) >= data->Rewards.size() || step >= data->Steps.size() ||
        data->Rewards[static_cast<std::size_t>(_nextReward)].Type != data->Steps[step])
        return false;
    // Runs before anything is recorded, so if it throws, the ticket and the received list stay as
    // they were.
    applyReward(data->Rewards[static_cast<std::size_t>(_nextReward)].Reward, _nextReward);
    _rewardsReceived.push_back(_nextReward);
    --_currentTickets;
    // Must follow the push_back, which moves CurrentStep on and takes the given index out of the
    // draw. SelectNextReward does not mark the object, so the IsDirty below covers the new index
    // as well.
    SelectNextReward();
    IsDirty(true);
    return true;
}

// ---- ByDaysOffer ----

ByDaysOffer::ByDaysOffer(Sys::Blank b) noexcept : WorldObject(b), _isPurchased(false) {}

ByDaysOffer::ByDaysOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::ByDaysOfferData> data,
                         std::weak_ptr<IMetaDataAccessor> accessor)
    : WorldObject(world), _data(std::move(data)), _metaDataAccessor(std::move(accessor))
{
    IsDirty(true);
}

ByDaysOffer::~ByDaysOffer() = default;

Sys::DateTime ByDaysOffer::Now() const { return NowOf(_metaDataAccessor.lock()); }

void ByDaysOffer::IsPurchased(bool value)
{
    // Repeating the same value keeps the first _buyTime; otherwise a second true would push the
    // days not yet open further away.
    if (value == _isPurchased)
        return;
    _isPurchased = value;
    _buyTime = Now();
    IsDirty(true);
}

std::int32_t ByDaysOffer::Days() const { return _data ? static_cast<std::int32_t>(_data->RewardsByDay.size()) : 0; }

// Counting is enough because ClaimReward admits each valid day once. With no data Days is 0 and
// the pack is complete from the start.
bool ByDaysOffer::IsComplete() const { return static_cast<std::int32_t>(_rewardsTakenByIndex.size()) == Days(); }

// Days start at 0 and run from the moment of purchase, not from midnight: day 0 is open at once,
// day 1 after 86400 seconds, day 2 after 172800. The cast comes before the multiplication so that
// it is done in 64 bits.
bool ByDaysOffer::IsRewardAvailable(std::int32_t day) const
{
    return _isPurchased && Now() - _buyTime >= Seconds(static_cast<std::int64_t>(day) * 86400);
}

bool ByDaysOffer::IsRewardTaken(std::int32_t day) const
{
    return std::find(_rewardsTakenByIndex.begin(), _rewardsTakenByIndex.end(), day) != _rewardsTakenByIndex.end();
}

// Does not look at _isPurchased, so the value has meaning only after the purchase. For day 2,
// 90000 seconds after it, 82800 are left.
std::int64_t ByDaysOffer::RewardTimeLeft(std::int32_t day) const
{
    const Sys::DateTime at = _buyTime + Seconds(static_cast<std::int64_t>(day) * 86400);
    const Sys::DateTime now = Now();
    return now >= at ? 0 : CeilSeconds(at - now);
}

bool ByDaysOffer::HasReward() const
{
    for (std::int32_t day = 0; day < Days(); ++day)
        if (IsRewardAvailable(day) && !IsRewardTaken(day))
            return true;
    return false;
}

bool ByDaysOffer::ClaimReward(std::int32_t index, const Applier& applyReward)
{
    // A day outside the pack's days is never available: the data holds no rewards for it.
    if (IsComplete() || index < 0 || index >= Days() || !IsRewardAvailable(index) || IsRewardTaken(index) || !applyReward)
        return false;
    // _data cannot be null here: without it Days is 0 and IsComplete has already ended the call.
    const auto& rewards = _data->RewardsByDay[static_cast<std::size_t>(index)].Rewards;
    applyReward(std::span(rewards.begin(), rewards.end()), _data->Name());
    _rewardsTakenByIndex.push_back(index);
    IsDirty(true);
    return true;
}

void ByDaysOffer::DebugSetOfferRefreshTime(std::int64_t seconds)
{
    if (!_isPurchased)
        return;
    _buyTime = _buyTime - Seconds(seconds);
    IsDirty(true);
}

// ---- PacksOffer ----

PacksOffer::PacksOffer(Sys::Blank b) noexcept : BaseUniqueOffer(b), _refreshCounter(0), _completed(false) {}

// data and accessor are copied into the base, not moved, because the loop below still needs them
// for the packs.
PacksOffer::PacksOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::PacksOfferData> data,
                       std::weak_ptr<IMetaDataAccessor> accessor)
    : BaseUniqueOffer(world, data, accessor)
{
    if (data)
        for (const auto& pack : data->Packs)
            _packs.push_back(Tidewell::MakeObject<ByDaysOffer>(world, pack, accessor));
}

PacksOffer::~PacksOffer() = default;

std::shared_ptr<Resources::PacksOfferData> PacksOffer::PacksData() const
{
    return std::dynamic_pointer_cast<Resources::PacksOfferData>(Data());
}

// With one pack paid out and two never bought, the offer is complete only after ForceComplete; a
// bought pack with days left still holds it open. An offer without packs is complete at once.
bool PacksOffer::IsComplete() const
{
    const bool all = std::all_of(_packs.begin(), _packs.end(), [](const auto& pack) { return pack->IsComplete(); });
    if (all || !_completed)
        return all;
    return std::all_of(_packs.begin(), _packs.end(),
                       [](const auto& pack) { return !pack->IsPurchased() || pack->IsComplete(); });
}

// Ignores the offer's own time, so a bought pack can still report a reward after the run is over.
bool PacksOffer::HasReward() const
{
    return std::any_of(_packs.begin(), _packs.end(), [](const auto& pack) { return pack->HasReward(); });
}

std::shared_ptr<ByDaysOffer> PacksOffer::FindPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack) const
{
    for (const auto& offer : _packs)
        if (offer->Data() == pack)
            return offer;
    return nullptr;
}

bool PacksOffer::UnlockPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack)
{
    const auto offer = FindPack(pack);
    if (!offer || offer->IsPurchased())
        return false;
    offer->IsPurchased(true);
    ++_refreshCounter;
    IsDirty(true);
    return true;
}

bool PacksOffer::ClaimPackOfferRewarderPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack, std::int32_t day,
                                            const ByDaysOffer::Applier& applyReward)
{
    const auto offer = FindPack(pack);
    if (!offer || !offer->ClaimReward(day, applyReward))
        return false;
    ++_refreshCounter;
    IsDirty(true);
    return true;
}

// Leaves the packs untouched and only loosens IsComplete; open days of bought packs can still be
// claimed.
void PacksOffer::ForceComplete()
{
    if (_completed)
        return;
    _completed = true;
    IsDirty(true);
}

// Shifts the purchase times of the packs, not the start of the offer; packs not bought ignore it.
void PacksOffer::DebugSetPacksRefreshTime(std::int64_t seconds)
{
    for (const auto& pack : _packs)
        pack->DebugSetOfferRefreshTime(seconds);
    ++_refreshCounter;
    IsDirty(true);
}

} // namespace Meta
