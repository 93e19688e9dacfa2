#pragma once
// Battle passes: a track of levels opened by points, each level with a free (Simple) and a
// premium reward; premium rewards become claimable once the pass's premium is bought. The base
// keeps what was collected and answers the pass panels; the three kinds decide how points are
// earned: the horror pass and the shard hunt pass from raids (multiplied for premium) and
// rewards, the PvP arena pass from fights and the battle log, capped below the next league.
// Registered "Vorlenmark.Meta.BaseBattlePass", "Vorlenmark.Meta.HorrorPass",
// "Vorlenmark.Meta.PvpArenaPass", "Vorlenmark.Meta.ShardHuntPass" and the pass events.

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Collections/Array.h"
#include "Shared/Base/Sys/Time/DateTime.h"

namespace Meta {
class IMetaDataAccessor;
class IVillageEnvironment;
} // namespace Meta

namespace Meta {

class BaseBattlePass : public Tidewell::WorldObject {
    SYS_OBJECT(BaseBattlePass)

public:
    using ERewardType = Resources::BaseBattlePass::ERewardType;
    using Level = Resources::BaseBattlePass::Level;
    // Current level index, next level index, points shown, uncollected reachable rewards.
    using ProgressStatus = std::tuple<std::int32_t, std::int32_t, std::uint32_t, std::int32_t>;

    explicit BaseBattlePass(Sys::Blank b) noexcept : WorldObject(b), _isPremiumPurchased(false) {}

    void Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    virtual std::uint32_t CurrentPoints() const = 0;
    virtual std::int32_t CurrentVersion() const = 0;
    // The location under which the pass's rewards are applied.
    virtual std::string_view RewardType() const = 0;

    bool IsPremiumPurchased() const noexcept { return _isPremiumPurchased; }
    const std::shared_ptr<Resources::BaseBattlePass>& Data() const noexcept { return _data; }
    // The levels by PointsForOpen, equal points in data order.
    const std::vector<Level>& SortLevels() const noexcept { return _sortLevels; }

    // False when already bought.
    bool BuyPremium();
    // One level's reward of one type, when reached, present and not collected yet. The premium
    // flag is the caller's test. An id the pass lacks is refused with an Error line.
    bool OnGiveReward(std::int32_t idLevel, ERewardType rewardType);
    bool IsLevelCollected(std::int32_t idLevel, ERewardType rewardType) const;
    // The id of the highest reached level whose reward of that type is present and not
    // collected; -1 when none.
    std::int32_t GetIndexLastAvailableReward(ERewardType rewardType) const;
    // A pass without levels answers (-1, 0, points, 0) with a Warning.
    ProgressStatus GetProgressStatus(std::uint32_t points) const;
    ProgressStatus CurrentProgressStatus() const { return GetProgressStatus(CurrentPoints()); }
    bool AllAvailableRewardsCollected() const { return std::get<3>(CurrentProgressStatus()) == 0; }
    bool AllRewardsCollected() const;
    // Every reached reward in track order: simple, then premium when bought.
    void ClaimAllRewards();

    // As the offers hub shows the pass: its premium is the thing offered.
    bool IsPurchased() const noexcept { return _isPremiumPurchased; }
    bool CanShowOffer() const noexcept { return !_isPremiumPurchased; }
    // Whole seconds since creation, rounded up; the largest value when never set.
    std::int64_t TimeSinceCreation() const;

protected:
    BaseBattlePass(Tidewell::IWorld& world, std::shared_ptr<Resources::BaseBattlePass> data,
                   std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    // A BattlePassUpdatedEvent with the pass data.
    void SendUpdated();
    // points x factor (32-bit unsigned) onto `current`, the factor counting only for raid points
    // once premium is bought; the pass is changed and announced.
    void AddFactorPoints(std::int64_t& current, std::uint32_t points, std::uint32_t factor, bool fromRaid);
    const std::shared_ptr<IVillageEnvironment>& Environment() const noexcept { return _env; }

private:
    std::vector<std::int32_t>& Collected(ERewardType rewardType) { return rewardType == ERewardType::Simple ? _collectedSimpleRewardsById : _collectedPremiumRewardsById; }
    const std::vector<std::int32_t>* CollectedList(ERewardType rewardType) const;
    static const std::shared_ptr<Platform::Logic::Resources::Resource>& RewardOf(const Level& level, ERewardType rewardType);

    Sys::DateTime _creationTime;
    std::shared_ptr<Resources::BaseBattlePass> _data;
    bool _isPremiumPurchased = false;
    std::vector<std::int32_t> _collectedSimpleRewardsById;
    std::vector<std::int32_t> _collectedPremiumRewardsById;
    std::shared_ptr<IVillageEnvironment> _env;
    std::weak_ptr<IMetaDataAccessor> _metaDataAccessor;
    std::vector<Level> _sortLevels;
};

// The horror pass and the shard hunt pass earn alike: raid points count PremiumPointsFactor
// times once premium is bought, other points once; there is no upper bound.
#define META_FACTOR_BATTLE_PASS(Class, Location)                                                                  \
    class Class final : public BaseBattlePass {                                                                     \
        SYS_OBJECT(Class)                                                                                           \
                                                                                                                    \
    public:                                                                                                         \
        explicit Class(Sys::Blank b) noexcept : BaseBattlePass(b), _currentPoints(0), _eventVersion(0) {}           \
        Class(Tidewell::IWorld& world, std::shared_ptr<Resources::Class> data, std::int32_t eventVersion,           \
              std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)          \
            : BaseBattlePass(world, std::move(data), std::move(env), std::move(metaDataAccessor)),                  \
              _eventVersion(eventVersion)                                                                           \
        {                                                                                                           \
        }                                                                                                           \
        std::uint32_t CurrentPoints() const override { return static_cast<std::uint32_t>(_currentPoints); }        \
        std::int32_t CurrentVersion() const override { return _eventVersion; }                                      \
        std::string_view RewardType() const override { return Location; }                                           \
        std::int32_t EventVersion() const noexcept { return _eventVersion; }                                        \
        std::shared_ptr<Resources::Class> Data() const                                                              \
        {                                                                                                           \
            return std::static_pointer_cast<Resources::Class>(BaseBattlePass::Data());                             \
        }                                                                                                           \
        bool AddPoints(std::uint32_t points, bool fromRaid)                                                         \
        {                                                                                                           \
            const auto data = Data();                                                                               \
            AddFactorPoints(_currentPoints, points, fromRaid && data ? data->PremiumPointsFactor : 1u, fromRaid);   \
            return true;                                                                                            \
        }                                                                                                           \
                                                                                                                    \
    private:                                                                                                        \
        std::int64_t _currentPoints = 0;                                                                            \
        std::int32_t _eventVersion = 0;                                                                             \
    };

META_FACTOR_BATTLE_PASS(HorrorPass, "DailyDungeonReward")
META_FACTOR_BATTLE_PASS(ShardHuntPass, "ShardHuntReward")
#undef META_FACTOR_BATTLE_PASS

class PvpArenaPass final : public BaseBattlePass {
    SYS_OBJECT(PvpArenaPass)

public:
    // One battle-log entry as the pass reads it: when it happened and what it scored.
    struct LogEntry {
        std::int64_t Time = 0;
        std::int32_t ScoreDelta = 0;
    };
    // One step of the arena's ladder: the total score it starts from and its league.
    struct LadderStep {
        std::uint32_t Points = 0;
        std::int32_t League = 0;
    };
    // The last league (LordOfDarkness): beyond it the whole track is open.
    static constexpr std::int32_t LastLeague = 9;

    explicit PvpArenaPass(Sys::Blank b) noexcept
        : BaseBattlePass(b), _currentPoints(0), _eventVersion(0), _lastBattleLogItemTime(0), _maxAvailablePoints(0), _maxLeague(0)
    {
    }
    PvpArenaPass(Tidewell::IWorld& world, std::shared_ptr<Resources::PvpArenaPass> data, std::int32_t eventVersion,
                 std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor);

    std::uint32_t CurrentPoints() const override { return static_cast<std::uint32_t>(_currentPoints); }
    std::int32_t CurrentVersion() const override { return _eventVersion; }
    std::string_view RewardType() const override { return "PvpArenaReward"; }
    std::int32_t EventVersion() const noexcept { return _eventVersion; }
    std::int64_t MaxAvailablePoints() const noexcept { return _maxAvailablePoints; }
    std::int32_t MaxLeague() const noexcept { return _maxLeague; }

    // Up to the cap; a delta below 1, or one the cap swallows, changes nothing. No event.
    void AddPoints(std::int64_t deltaPoints);
    void ForceSetPoints(std::uint32_t points) { AddPoints(points); }
    // Once: entries already in the log when the pass is set up earn nothing.
    void EnsureState(std::span<const LogEntry> battleLogItems);
    // Entries later than the last one seen earn their positive score.
    void UpdateBattleLog(std::span<const LogEntry> battleLogItems);
    // The cap sits halfway between the two levels around the next league's entry points, until
    // the player reaches the last league. A ladder without the next league keeps the cap (with a
    // Warning), as does a track with no level at those points.
    void UpdateCurrentLeague(std::int32_t currentLeague, std::span<const LadderStep> ladder);

private:
    std::int64_t _currentPoints = 0;
    std::int32_t _eventVersion = 0;
    std::int64_t _lastBattleLogItemTime = 0;
    std::int64_t _maxAvailablePoints = 0;
    std::int32_t _maxLeague = 0;
};

class BattlePassUpdatedEvent final : public MetaEvent {
    SYS_OBJECT(BattlePassUpdatedEvent)

public:
    BattlePassUpdatedEvent() = default;
    explicit BattlePassUpdatedEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<Resources::BaseBattlePass> Data;
};

class BattlePassPremiumBoughtEvent final : public MetaEvent {
    SYS_OBJECT(BattlePassPremiumBoughtEvent)

public:
    BattlePassPremiumBoughtEvent() = default;
    explicit BattlePassPremiumBoughtEvent(Sys::Blank b) noexcept : MetaEvent(b) {}

    std::shared_ptr<Resources::BaseBattlePass> Data;
};

class ApplyBattlePassRewardEvent final : public ApplyRewardEvent {
    SYS_OBJECT(ApplyBattlePassRewardEvent)

public:
    ApplyBattlePassRewardEvent() = default;
    explicit ApplyBattlePassRewardEvent(Sys::Blank b) noexcept
        : ApplyRewardEvent(b), LevelId(0), RewardType(Resources::BaseBattlePass::ERewardType::Simple)
    {
    }

    std::int32_t LevelId = 0;
    Resources::BaseBattlePass::ERewardType RewardType = Resources::BaseBattlePass::ERewardType::Simple;
    std::shared_ptr<Resources::BaseBattlePass> Data;
};

} // namespace Meta
