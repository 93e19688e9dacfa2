/*
 * Keeps the progress of battle passes and hands out the rewards of the levels reached. A new pass
 * stamps its creation time and then goes through Initialize, which also builds the sorted level
 * list that claiming and the progress queries walk. Claims meet in OnGiveReward, which checks the
 * level, asks the village environment to apply the reward, records the id and announces the
 * change. Raid and reward points go through AddFactorPoints. The arena pass instead reads a battle
 * log under a cap, so UpdateCurrentLeague and EnsureState have to run before UpdateBattleLog.
 */
#include "Meta/Logic/LiveOps/BattlePass.h"

#include <algorithm>
#include <string>

#include "Common/Logic/Rewards/ShopData.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The environment, the accessor and the sorted levels are not registered: they are no part of the
// saved state, and Initialize has to supply them again for a pass built from its fields.
SYS_DEFINE_TYPE(Meta::BaseBattlePass, "Vorlenmark.Meta.BaseBattlePass")
{
    using P = Meta::BaseBattlePass;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>().Abstract();
    t.Field("_creationTime", &P::_creationTime).NonPublic().SerializeField();
    t.Field("_data", &P::_data).NonPublic().SerializeField();
    t.Field("_isPremiumPurchased", &P::_isPremiumPurchased).NonPublic().SerializeField();
    t.Field("_collectedSimpleRewardsById", &P::_collectedSimpleRewardsById).NonPublic().SerializeField();
    t.Field("_collectedPremiumRewardsById", &P::_collectedPremiumRewardsById).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::HorrorPass, "Vorlenmark.Meta.HorrorPass")
{
    t.Module("Meta.Logic").Base<Meta::BaseBattlePass>();
    t.Field("_currentPoints", &Meta::HorrorPass::_currentPoints).NonPublic().SerializeField();
    t.Field("_eventVersion", &Meta::HorrorPass::_eventVersion).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ShardHuntPass, "Vorlenmark.Meta.ShardHuntPass")
{
    t.Module("Meta.Logic").Base<Meta::BaseBattlePass>();
    t.Field("_currentPoints", &Meta::ShardHuntPass::_currentPoints).NonPublic().SerializeField();
    t.Field("_eventVersion", &Meta::ShardHuntPass::_eventVersion).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::PvpArenaPass, "Vorlenmark.Meta.PvpArenaPass")
{
    using P = Meta::PvpArenaPass;
    t.Module("Meta.Logic").Base<Meta::BaseBattlePass>();
    t.Field("_currentPoints", &P::_currentPoints).NonPublic().SerializeField();
    t.Field("_eventVersion", &P::_eventVersion).NonPublic().SerializeField();
    // The log mark is kept with the points: without it, entries already paid for would earn again
    // after a load.
    t.Field("_lastBattleLogItemTime", &P::_lastBattleLogItemTime).NonPublic().SerializeField();
    t.Field("_maxAvailablePoints", &P::_maxAvailablePoints).NonPublic().SerializeField();
    t.Field("_maxLeague", &P::_maxLeague).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::BattlePassUpdatedEvent, "Vorlenmark.Meta.BattlePassUpdatedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Data", &Meta::BattlePassUpdatedEvent::Data);
}

SYS_DEFINE_TYPE(Meta::BattlePassPremiumBoughtEvent, "Vorlenmark.Meta.BattlePassPremiumBoughtEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
    t.Field("Data", &Meta::BattlePassPremiumBoughtEvent::Data);
}

// Derives from the general reward event and adds which level, which reward type and which pass it
// came from. OnGiveReward fills it in through the factory it passes to ApplyReward.
SYS_DEFINE_TYPE(Meta::ApplyBattlePassRewardEvent, "Vorlenmark.Meta.ApplyBattlePassRewardEvent")
{
    using E = Meta::ApplyBattlePassRewardEvent;
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("LevelId", &E::LevelId);
    t.Field("RewardType", &E::RewardType);
    t.Field("Data", &E::Data);
}

namespace Meta {

BaseBattlePass::BaseBattlePass(Tidewell::IWorld& world, std::shared_ptr<Resources::BaseBattlePass> data,
                               std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : WorldObject(world), _data(std::move(data))
{
    // The time has to be read before the accessor is moved into Initialize. If the accessor is
    // already gone, the creation time stays unset and TimeSinceCreation answers with the largest
    // value.
    if (const auto accessor = metaDataAccessor.lock())
        _creationTime = accessor->ServerTime();
    Initialize(std::move(env), std::move(metaDataAccessor));
}

// Can be called again: the level list is replaced, not extended. Without data the references are
// still stored and the list is left as it was, which for a fresh pass means empty.
void BaseBattlePass::Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
{
    _env = std::move(env);
    _metaDataAccessor = std::move(metaDataAccessor);
    if (!_data)
        return;
    _sortLevels.assign(_data->Levels.begin(), _data->Levels.end());
    // GetProgressStatus stops at the first level out of reach and GetIndexLastAvailableReward
    // walks from the back, so both depend on rising points. The sort works on a copy and leaves
    // the data's own order alone.
    std::stable_sort(_sortLevels.begin(), _sortLevels.end(),
                     [](const Level& a, const Level& b) { return a.PointsForOpen < b.PointsForOpen; });
}

void BaseBattlePass::SendUpdated()
{
    auto evt = Sys::MakeShared<BattlePassUpdatedEvent>();
    evt->Data = _data;
    // A pass that is in no world changes silently.
    if (auto* world = World())
        world->SendEvent(evt);
}

void BaseBattlePass::AddFactorPoints(std::int64_t& current, std::uint32_t points, std::uint32_t factor, bool fromRaid)
{
    // With 10 points and a factor of 3, a raid adds 30 once premium is bought and 10 before;
    // points from elsewhere add 10 either way.
    const std::uint32_t applied = fromRaid && _isPremiumPurchased ? factor : 1u;
    current += static_cast<std::uint32_t>(points * applied);
    IsDirty(true);
    SendUpdated();
}

bool BaseBattlePass::BuyPremium()
{
    if (_isPremiumPurchased)
        return false;
    // Set before the event goes out, so that a handler already sees the premium rewards counted in
    // the progress.
    _isPremiumPurchased = true;
    IsDirty(true);
    auto evt = Sys::MakeShared<BattlePassPremiumBoughtEvent>();
    evt->Data = _data;
    if (auto* world = World())
        world->SendEvent(evt);
    return true;
}

const std::vector<std::int32_t>* BaseBattlePass::CollectedList(ERewardType rewardType) const
{
    switch (rewardType) {
    case ERewardType::Simple:
        return &_collectedSimpleRewardsById;
    case ERewardType::Premium:
        return &_collectedPremiumRewardsById;
    }
    // A value outside the enum gets no list; callers take the null as an unknown reward type.
    return nullptr;
}

const std::shared_ptr<Platform::Logic::Resources::Resource>& BaseBattlePass::RewardOf(const Level& level, ERewardType rewardType)
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const std::shared_ptr<Platform::Logic::Resources::Resource> none;
    switch (rewardType) {
    case ERewardType::Simple:
        return level.SimpleReward;
    case ERewardType::Premium:
        return level.PremiumReward;
    }
    return none;
}

bool BaseBattlePass::IsLevelCollected(std::int32_t idLevel, ERewardType rewardType) const
{
    const auto* list = CollectedList(rewardType);
    return list && std::find(list->begin(), list->end(), idLevel) != list->end();
}

bool BaseBattlePass::OnGiveReward(std::int32_t idLevel, ERewardType rewardType)
{
    // The type is tested here because Collected, used further down, treats whatever is not Simple
    // as Premium; an unknown value would otherwise land in the premium list.
    if (!CollectedList(rewardType) || IsLevelCollected(idLevel, rewardType))
        return false;
    const auto level = std::find_if(_sortLevels.begin(), _sortLevels.end(), [&](const Level& l) { return l.Id == idLevel; });
    if (level == _sortLevels.end()) {
        // The id comes with a command: a stale or forged one is refused, not thrown inside the step.
        Core::Log::Error("Battle pass has no level (id=" + std::to_string(idLevel) +
                         " pass=" + (_data ? _data->Name() : std::string()) + ")");
        return false;
    }
    if (CurrentPoints() < level->PointsForOpen)
        return false;
    const auto& reward = RewardOf(*level, rewardType);
    if (!reward)
        return false;
    if (_env) {
        const auto data = _data;
        // The factory captures copies and not the pass itself, so it stays valid even if it is
        // called after the pass is gone.
        _env->ApplyReward(
            reward,
            [idLevel, rewardType, data] {
                auto evt = Sys::MakeShared<ApplyBattlePassRewardEvent>();
                evt->LevelId = idLevel;
                evt->RewardType = rewardType;
                evt->Data = data;
                return evt;
            },
            RewardType());
    }
    // This record is what makes a second claim of the same level and type fail at the top of the
    // method.
    Collected(rewardType).push_back(idLevel);
    IsDirty(true);
    SendUpdated();
    return true;
}

// Walks the track from its end, so the first match is the highest level. The answer is the level's
// Id, not its position, and the premium flag is not considered: a Premium answer may name a level
// reached before premium was bought.
std::int32_t BaseBattlePass::GetIndexLastAvailableReward(ERewardType rewardType) const
{
    if (!CollectedList(rewardType))
        return -1;
    const auto points = CurrentPoints();
    for (auto level = _sortLevels.rbegin(); level != _sortLevels.rend(); ++level)
        if (points >= level->PointsForOpen && RewardOf(*level, rewardType) && !IsLevelCollected(level->Id, rewardType))
            return level->Id;
    return -1;
}

BaseBattlePass::ProgressStatus BaseBattlePass::GetProgressStatus(std::uint32_t points) const
{
    if (_sortLevels.empty()) {
        Core::Log::Warning("Battle pass has no levels (name='" + (_data ? _data->Name() : std::string()) + "')");
        return {-1, 0, points, 0};
    }
    std::int32_t current = -1;
    std::int32_t count = 0;
    const auto size = static_cast<std::int32_t>(_sortLevels.size());
    // The loop looks one level ahead, so current ends as the last level reached, or -1 when even
    // the first is out of reach. Rewards are counted on the way, premium ones only once premium is
    // bought.
    while (current + 1 < size && points >= _sortLevels[static_cast<std::size_t>(current + 1)].PointsForOpen) {
        const auto& level = _sortLevels[static_cast<std::size_t>(current + 1)];
        if (level.SimpleReward && !IsLevelCollected(level.Id, ERewardType::Simple))
            ++count;
        if (_isPremiumPurchased && level.PremiumReward && !IsLevelCollected(level.Id, ERewardType::Premium))
            ++count;
        ++current;
    }
    if (current + 1 == size) {
        // The track shows its last step as full.
        current = size - 2;
        points = _sortLevels.back().PointsForOpen;
    }
    return {current, current + 1, points, count};
}

bool BaseBattlePass::AllRewardsCollected() const
{
    return std::all_of(_sortLevels.begin(), _sortLevels.end(), [&](const Level& level) {
        return IsLevelCollected(level.Id, ERewardType::Simple) && IsLevelCollected(level.Id, ERewardType::Premium);
    });
}

void BaseBattlePass::ClaimAllRewards()
{
    // OnGiveReward calls into the environment and sends events; walking a copy keeps the loop
    // valid even if one of those leads to the level list being rebuilt.
    const auto levels = _sortLevels;
    for (const auto& level : levels) {
        if (CurrentPoints() < level.PointsForOpen)
            continue;
        if (level.SimpleReward && !IsLevelCollected(level.Id, ERewardType::Simple))
            OnGiveReward(level.Id, ERewardType::Simple);
        if (_isPremiumPurchased && level.PremiumReward && !IsLevelCollected(level.Id, ERewardType::Premium))
            OnGiveReward(level.Id, ERewardType::Premium);
    }
}

std::int64_t BaseBattlePass::TimeSinceCreation() const
{
    const auto accessor = _metaDataAccessor.lock();
    if (_creationTime.Ticks() == 0 || !accessor)
        return std::numeric_limits<std::int64_t>::max();
    const auto ticks = accessor->ServerTime().Ticks() - _creationTime.Ticks();
    // A tick is 100 nanoseconds. 15,000,000 ticks are 1.5 seconds and give 2; exactly 20,000,000
    // also give 2.
    const std::int64_t perSecond = 10'000'000;
    return ticks / perSecond + (ticks % perSecond > 0 ? 1 : 0);
}

// ---- The PvP arena pass ----

PvpArenaPass::PvpArenaPass(Tidewell::IWorld& world, std::shared_ptr<Resources::PvpArenaPass> data, std::int32_t eventVersion,
                           std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : BaseBattlePass(world, std::move(data), std::move(env), std::move(metaDataAccessor)), _eventVersion(eventVersion)
{
}

void PvpArenaPass::AddPoints(std::int64_t deltaPoints)
{
    if (deltaPoints < 1)
        return;
    // With a cap of 150 and 140 points, a gain of 30 ends at 150. While the cap is still 0 nothing
    // can be earned, so UpdateCurrentLeague has to set it first.
    const auto points = std::min(_maxAvailablePoints, _currentPoints + deltaPoints);
    if (points == _currentPoints)
        return;
    _currentPoints = points;
    IsDirty(true);
}

void PvpArenaPass::EnsureState(std::span<const LogEntry> battleLogItems)
{
    if (_lastBattleLogItemTime != 0)
        return;
    // Zero means not set up yet, so an empty log stores -1: the set-up then counts as done, and
    // the first later entry still lies after the mark.
    std::int64_t latest = -1;
    for (const auto& item : battleLogItems)
        latest = std::max(latest, item.Time);
    _lastBattleLogItemTime = latest;
    IsDirty(true);
}

void PvpArenaPass::UpdateBattleLog(std::span<const LogEntry> battleLogItems)
{
    // Entries are compared with the mark as it stood before the loop, so their order does not
    // matter: with a mark of 100, times 130, 120 and 90 pay the first two and move the mark to
    // 130.
    const auto seen = _lastBattleLogItemTime;
    auto latest = seen;
    for (const auto& item : battleLogItems) {
        if (item.Time <= seen)
            continue;
        AddPoints(item.ScoreDelta);
        // The mark also moves past entries that earned nothing, such as losses or gains over the
        // cap, so they are not read again later.
        latest = std::max(latest, item.Time);
    }
    if (latest > seen) {
        _lastBattleLogItemTime = latest;
        IsDirty(true);
    }
}

void PvpArenaPass::UpdateCurrentLeague(std::int32_t currentLeague, std::span<const LadderStep> ladder)
{
    // Dropping to a lower league leaves the cap alone; a cap of 0 forces the calculation whatever
    // the league.
    if (_maxLeague >= currentLeague && _maxAvailablePoints != 0)
        return;
    _maxLeague = currentLeague;
    const auto data = Data();
    // These are the levels in data order, not the sorted track: the last-league cap and the search
    // below rely on the data listing them by rising points.
    const auto& levels = data ? data->Levels : Sys::Array<Level>();
    if (currentLeague == LastLeague) {
        if (levels.size() > 0)
            _maxAvailablePoints = levels[levels.size() - 1].PointsForOpen;
    } else {
        bool found = false;
        std::uint32_t entry = 0;
        // A league can span several steps of the ladder in any order; its entry is the lowest of
        // them.
        for (const auto& step : ladder)
            if (step.League == currentLeague + 1 && (!found || step.Points < entry)) {
                entry = step.Points;
                found = true;
            }
        if (!found)
            Core::Log::Warning("PvP arena ladder has no league (league=" + std::to_string(currentLeague + 1) + ")");
        for (std::size_t i = 0; found && i < levels.size(); ++i) {
            if (levels[i].PointsForOpen < entry)
                continue;
            // The first level has no level before it to average with: it opens at its own points.
            const std::uint32_t before = i > 0 ? levels[i - 1].PointsForOpen : levels[i].PointsForOpen;
            // With an entry of 1000 and levels at 900 and 1050, the cap becomes 975; an odd sum is
            // rounded down.
            _maxAvailablePoints = static_cast<std::uint32_t>(levels[i].PointsForOpen + before) / 2u;
            break;
        }
    }
    IsDirty(true);
}

} // namespace Meta
