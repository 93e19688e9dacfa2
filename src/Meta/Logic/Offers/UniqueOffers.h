#pragma once
// The unique offers: unlocked once per profile by a reward, they run for a time, may repeat a fixed
// number of times and end when complete. `SteppedOffer` sells its steps in order;
// `FortunesCalendarOffer` gives one reward per ticket; `PacksOffer` sells packs (`ByDaysOffer`)
// that pay out day by day. Progress carries over from run to run.
// Registered "Vorlenmark.Meta.<Class>"; the stored fields are the ones below, in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Common::Resources {
class BaseRewardData;
class PurchasableItemData;
} // namespace Common::Resources
namespace Platform::Logic::Resources {
class Resource;
}
namespace Meta::Resources {
class BaseUniqueOfferData;
class ByDaysOfferData;
class FortunesCalendarOfferData;
class PacksOfferData;
class SteppedOfferData;
} // namespace Meta::Resources

namespace Meta {

class IMetaDataAccessor;

class BaseUniqueOffer : public Tidewell::WorldObject {
    SYS_OBJECT(BaseUniqueOffer)

public:
    explicit BaseUniqueOffer(Sys::Blank b) noexcept;
    // Starts the first run now.
    BaseUniqueOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::BaseUniqueOfferData> data,
                    std::weak_ptr<IMetaDataAccessor> accessor);
    ~BaseUniqueOffer() override;

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor) { _metaDataAccessor = std::move(accessor); }
    const std::shared_ptr<Resources::BaseUniqueOfferData>& Data() const noexcept { return _data; }
    std::uint32_t Resets() const noexcept { return _resets; }
    Sys::DateTime StartDateTime() const noexcept { return _startDateTime; }
    Sys::DateTime ExpireDateTime() const;
    bool HasTime() const;
    virtual bool TimeIsOver() const;
    std::int64_t TimeLeft() const;
    virtual bool IsComplete() const = 0;
    bool IsActive() const { return !IsComplete() && !TimeIsOver(); }
    // A new run from now.
    void ResetTime();
    // The offer is due to start another run.
    bool CheckState() const;
    void DebugSetOfferRefreshTime(std::int64_t seconds);

protected:
    std::shared_ptr<IMetaDataAccessor> Accessor() const { return _metaDataAccessor.lock(); }
    Sys::DateTime Now() const;

private:
    Sys::DateTime _startDateTime;
    std::uint32_t _resets = 0;
    std::shared_ptr<Resources::BaseUniqueOfferData> _data;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

class SteppedOffer final : public BaseUniqueOffer {
    SYS_OBJECT(SteppedOffer)

public:
    explicit SteppedOffer(Sys::Blank b) noexcept;
    SteppedOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::SteppedOfferData> data,
                 std::weak_ptr<IMetaDataAccessor> accessor);
    ~SteppedOffer() override;

    std::shared_ptr<Resources::SteppedOfferData> SteppedData() const;
    std::uint32_t CurrentStep() const noexcept { return _currentStep; }
    bool IsComplete() const override;
    // Only the current step may be bought.
    bool OnRewardPurchased(const std::shared_ptr<Common::Resources::PurchasableItemData>& item);

private:
    std::uint32_t _currentStep = 0;
};

class FortunesCalendarOffer final : public BaseUniqueOffer {
    SYS_OBJECT(FortunesCalendarOffer)

public:
    // Gives one reward: the reward and the index being given.
    using Applier = std::function<void(const std::shared_ptr<Common::Resources::BaseRewardData>& reward, std::int32_t rewardId)>;

    explicit FortunesCalendarOffer(Sys::Blank b) noexcept;
    FortunesCalendarOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::FortunesCalendarOfferData> data,
                          std::weak_ptr<IMetaDataAccessor> accessor);
    ~FortunesCalendarOffer() override;

    std::shared_ptr<Resources::FortunesCalendarOfferData> CalendarData() const;
    std::int32_t CurrentStep() const noexcept { return static_cast<std::int32_t>(_rewardsReceived.size()); }
    std::int32_t NextReward() const noexcept { return _nextReward; }
    bool IsComplete() const override;
    std::int32_t CurrentTickets() const noexcept { return _currentTickets; }
    std::int32_t TicketsPurchased() const noexcept { return _ticketsPurchased; }
    std::int32_t AvailableTicketsToBuy() const;
    const std::vector<std::int32_t>& RewardsReceived() const noexcept { return _rewardsReceived; }
    bool FreeTicketReceived() const noexcept { return _freeTicketReceived; }
    // The free ticket's quest is to run.
    bool NeedShowQuest() const { return !_freeTicketReceived && IsActive(); }
    // Draws the next step's reward among the unreceived ones of its size, with the process-wide
    // generator (SharedRange.h).
    void SelectNextReward();
    // Announces a change of the active state once.
    void UpdateActive();
    void AddTickets(std::int32_t amount, bool throughPurchase);
    // One ticket for the reward drawn for this step; false changes nothing.
    bool GiveNextReward(const Applier& applyReward);

private:
    void SendUpdate();

    std::vector<std::int32_t> _rewardsReceived;
    std::int32_t _currentTickets = 0;
    std::int32_t _ticketsPurchased = 0;
    std::int32_t _nextReward = 0;
    bool _wasActive = false;
    bool _freeTicketReceived = false;
};

class ByDaysOffer final : public Tidewell::WorldObject {
    SYS_OBJECT(ByDaysOffer)

public:
    // Credits one day: its rewards, at the location (the pack's name).
    using Applier = std::function<void(std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> rewards,
                                       const std::string& location)>;

    explicit ByDaysOffer(Sys::Blank b) noexcept;
    ByDaysOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::ByDaysOfferData> data,
                std::weak_ptr<IMetaDataAccessor> accessor);
    ~ByDaysOffer() override;

    void Initialize(std::weak_ptr<IMetaDataAccessor> accessor) { _metaDataAccessor = std::move(accessor); }
    const std::shared_ptr<Resources::ByDaysOfferData>& Data() const noexcept { return _data; }
    bool IsPurchased() const noexcept { return _isPurchased; }
    // A change records the time of the purchase.
    void IsPurchased(bool value);
    Sys::DateTime BuyTime() const noexcept { return _buyTime; }
    const std::vector<std::int32_t>& RewardsTaken() const noexcept { return _rewardsTakenByIndex; }
    std::int32_t Days() const;
    bool IsComplete() const;
    // Bought, and 86400 x day seconds passed since.
    bool IsRewardAvailable(std::int32_t day) const;
    bool IsRewardTaken(std::int32_t day) const;
    std::int64_t RewardTimeLeft(std::int32_t day) const;
    bool HasReward() const;
    bool ClaimReward(std::int32_t index, const Applier& applyReward);
    void DebugSetOfferRefreshTime(std::int64_t seconds);

private:
    Sys::DateTime Now() const;

    std::vector<std::int32_t> _rewardsTakenByIndex;
    Sys::DateTime _buyTime;
    bool _isPurchased = false;
    std::shared_ptr<Resources::ByDaysOfferData> _data;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
};

class PacksOffer final : public BaseUniqueOffer {
    SYS_OBJECT(PacksOffer)

public:
    explicit PacksOffer(Sys::Blank b) noexcept;
    // One pack per entry of the data, none bought.
    PacksOffer(Tidewell::IWorld& world, std::shared_ptr<Resources::PacksOfferData> data,
               std::weak_ptr<IMetaDataAccessor> accessor);
    ~PacksOffer() override;

    std::shared_ptr<Resources::PacksOfferData> PacksData() const;
    const std::vector<std::shared_ptr<ByDaysOffer>>& Packs() const noexcept { return _packs; }
    // Every pack paid out; after a forced completion, every bought pack.
    bool IsComplete() const override;
    bool HasReward() const;
    bool UnlockPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack);
    bool ClaimPackOfferRewarderPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack, std::int32_t day,
                                    const ByDaysOffer::Applier& applyReward);
    void ForceComplete();
    void DebugSetPacksRefreshTime(std::int64_t seconds);

private:
    std::shared_ptr<ByDaysOffer> FindPack(const std::shared_ptr<Resources::ByDaysOfferData>& pack) const;

    std::vector<std::shared_ptr<ByDaysOffer>> _packs;
    std::uint32_t _refreshCounter = 0;
    bool _completed = false;
};

} // namespace Meta
