/*
 * Keeps the player's group standing and season passes in step with what the server sends. A
 * refresh gives the base class one callback that creates a state and one that updates it; the
 * update credits the score gain to the pass before the new participants are stored. Place rewards
 * are claimed from the previous state, which is then dropped. Passes are keyed by their data
 * resource and can outlive the states, until CheckPasses finds them drained. The environment is
 * not among the registered fields, so Initialize has to hand it to restored states and passes
 * before they are used.
 */
#include "Meta/Logic/LiveOps/ShardHunt.h"

#include <algorithm>

#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::ShardHuntState::GroupState, "Vorlenmark.Meta.ShardHuntState+GroupState")
{
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::ShardHuntState>();
    t.Field("SeasonIdx", &Meta::ShardHuntState::GroupState::SeasonIdx);
}

SYS_DEFINE_TYPE(Meta::ShardHuntState, "Vorlenmark.Meta.ShardHuntState")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsStateParticipants>();
    t.Field("_groupState", &Meta::ShardHuntState::_groupState).NonPublic().SerializeField();
    t.Field("_data", &Meta::ShardHuntState::_data).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ShardHunt, "Vorlenmark.Meta.ShardHunt")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsModeTyped<Meta::Resources::ShardHunt>>();
    t.Field("_statePrev", &Meta::ShardHunt::_statePrev).NonPublic().SerializeField();
    t.Field("_state", &Meta::ShardHunt::_state).NonPublic().SerializeField();
    t.Field("_passes", &Meta::ShardHunt::_passes).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ApplyShardHuntRewardEvent, "Vorlenmark.Meta.ApplyShardHuntRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
}

namespace Meta {

// ---- The group state ----

ShardHuntState::ShardHuntState(Tidewell::IWorld& world, std::shared_ptr<Resources::ShardHuntPass> data, std::string groupUid,
                               const GroupState& groupState, std::shared_ptr<IVillageEnvironment> env)
    : LiveOpsStateParticipants(world, std::move(groupUid), 0, nullptr), _data(std::move(data)), _env(std::move(env))
{
    _groupState.SeasonIdx = groupState.SeasonIdx;
    IsDirty(true);
}

// Gives 0 for a missing environment, an absent player and a null entry alike. Without an
// environment both scores in Refresh are therefore 0 and the pass receives nothing.
std::uint32_t ShardHuntState::ScoreOf(const Participants& participants) const
{
    if (!_env)
        return 0;
    const auto* found = participants.Find(_env->UserId());
    return found && *found ? (*found)->Score : 0u;
}

void ShardHuntState::Refresh(const GroupState& groupState, const Participants* participants, ShardHuntPass* pass)
{
    // Both scores are read before the base class takes in the new participants; afterwards the old
    // score would be gone. A score going from 120 to 150 gives the pass 30 points. With no list
    // sent, the two are equal and the pass is left alone.
    const auto before = ScoreOf(GetParticipants());
    const auto after = participants ? ScoreOf(*participants) : before;
    if (pass && after != before)
        pass->AddPoints(after - before, true);
    _groupState.SeasonIdx = groupState.SeasonIdx;
    LiveOpsStateParticipants::Refresh(participants);
}

// Null entries are dropped before places are given, so they leave no gap in the ranking. Scores
// 50, 80, 50 become place 1 for the 80 and places 2 and 3 for the two 50s, which is why the sort
// has to be stable.
std::vector<ShardHuntState::PlayerPlaceInfo> ShardHuntState::DistributePlayers() const
{
    std::vector<PlayerPlaceInfo> placed;
    for (const auto& [userId, info] : GetParticipants())
        if (info)
            placed.push_back({std::string(userId), 0, info});
    std::stable_sort(placed.begin(), placed.end(),
                     [](const PlayerPlaceInfo& a, const PlayerPlaceInfo& b) { return a.Data->Score > b.Data->Score; });
    for (std::size_t i = 0; i < placed.size(); ++i)
        placed[i].Place = static_cast<std::int32_t>(i + 1);
    return placed;
}

// Both ends of a range count: a range of 2 to 5 pays places 2 and 5 too. A matching range that
// holds no reward ends the search with null, and later ranges are not tried.
std::shared_ptr<Common::Resources::BaseRewardData> ShardHuntState::GetReward(const PlayerPlaceInfo& currentPlayer) const
{
    if (!_data)
        return nullptr;
    for (const auto& reward : _data->Rewards)
        if (reward.Places.x <= currentPlayer.Place && currentPlayer.Place <= reward.Places.y)
            return reward.Reward;
    return nullptr;
}

bool ShardHuntState::ClaimReward()
{
    // Done ahead of the checks, so a claim that fails below still leaves the state without a group
    // uid and marked for saving.
    SetGroupUid({});
    IsDirty(true);
    if (!_env)
        return false;
    const auto placed = DistributePlayers();
    const auto userId = _env->UserId();
    const auto me = std::find_if(placed.begin(), placed.end(), [&](const PlayerPlaceInfo& p) { return p.UserId == userId; });
    if (me == placed.end())
        return false;
    // A place outside the reward ranges still counts as a successful claim: nothing is applied,
    // but the mode is told it may drop the state.
    if (const auto reward = GetReward(*me))
        _env->ApplyReward(
            reward, [] { return Sys::MakeShared<ApplyShardHuntRewardEvent>(); }, "ShardHuntReward");
    return true;
}

// ---- The mode ----

ShardHunt::ShardHunt(Tidewell::IWorld& world, std::shared_ptr<Resources::ShardHunt> data, std::shared_ptr<IVillageEnvironment> env,
                     std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : LiveOpsModeTyped(world, std::move(env), std::move(metaDataAccessor), std::move(data))
{
}

void ShardHunt::Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                           std::shared_ptr<Resources::ShardHunt> data)
{
    // The environment and the accessor are passed as copies because the loops below need them
    // again; the data has no later use here and is moved.
    LiveOpsModeTyped::Initialize(env, metaDataAccessor, std::move(data));
    for (const auto& [passData, pass] : _passes)
        if (pass)
            pass->Initialize(env, metaDataAccessor);
    for (const auto& state : {_state, _statePrev})
        if (state)
            state->Initialize(env);
}

// The shared entry point for level rewards and premium. Data of another kind of pass fails the
// cast, and data without a kept pass finds nothing, so callers refuse both by testing for null.
std::shared_ptr<ShardHuntPass> ShardHunt::Find(const std::shared_ptr<Resources::BaseBattlePass>& data) const
{
    const auto typed = std::dynamic_pointer_cast<Resources::ShardHuntPass>(data);
    return typed ? _passes.GetValueOrDefault(typed) : nullptr;
}

// Looks up by the state's own data and not by the season version, so the previous group leads to
// the pass it was played for. A null state is allowed, since the current state may not exist yet.
std::shared_ptr<ShardHuntPass> ShardHunt::GetPass(const ShardHuntState* state) const
{
    return state && state->DataPass() ? _passes.GetValueOrDefault(state->DataPass()) : nullptr;
}

// Read from the season's data, so the currency is known before the player has a group or a pass.
Common::Resources::ECurrency ShardHunt::CurrencyCurrent() const
{
    const auto pass = Data() ? Data()->GetPass(SeasonInfo().Version) : nullptr;
    return pass ? pass->Currency : Common::Resources::ECurrency::None;
}

// The update callback takes the pass from the state it is handed. A group thus goes on feeding the
// pass it was created with after the season version has changed, and EnsurePass makes that pass
// again if it is no longer kept.
bool ShardHunt::Refresh(const std::string& groupUid, const ShardHuntState::GroupState& groupState,
                        const LiveOpsStateParticipants::Participants* participants, bool isFinished)
{
    GroupWrapper<ShardHuntState, ShardHuntState::GroupState> group(
        groupUid, groupState, [this](const auto& uid, const auto& record) { return CreateState(uid, record); },
        [&](ShardHuntState& state) { state.Refresh(groupState, participants, EnsurePass(state.DataPass()).get()); });
    return RefreshInternal<ShardHuntState>(_state, _statePrev, isFinished, group);
}

std::shared_ptr<ShardHuntState> ShardHunt::CreateState(const std::string& groupUid, const ShardHuntState::GroupState& groupState)
{
    // The pass is ensured before the state, because the state takes its data from it. Without pass
    // data for the season, neither is created.
    const auto pass = EnsurePass(SeasonInfo().Version);
    if (!pass)
        return nullptr;
    return Tidewell::MakeObject<ShardHuntState>(*World(), pass->Data(), groupUid, groupState, Environment());
}

std::shared_ptr<ShardHuntPass> ShardHunt::EnsurePass(const std::shared_ptr<Resources::ShardHuntPass>& dataPass)
{
    if (!dataPass)
        return nullptr;
    // One pass per data resource: returning the kept one preserves the player's points and claimed
    // levels.
    if (auto kept = _passes.GetValueOrDefault(dataPass))
        return kept;
    auto pass = Tidewell::MakeObject<ShardHuntPass>(*World(), dataPass, SeasonInfo().Version, Environment(), MetaDataAccessorWeak());
    _passes.Add(dataPass, pass);
    IsDirty(true);
    // Reached just for a newly added pass, and after it is in the dictionary; finding a kept pass
    // does not disturb the offers.
    ForceOffersRefreshCounter();
    return pass;
}

// A version without data passes null on, which the other overload answers with null.
std::shared_ptr<ShardHuntPass> ShardHunt::EnsurePass(std::int32_t version)
{
    return EnsurePass(Data() ? Data()->GetPass(version) : nullptr);
}

bool ShardHunt::OnClaimReward()
{
    if (!_statePrev || !_statePrev->ClaimReward())
        return false;
    // Destroyed while the pointer is still held, then released. A failed claim returns earlier and
    // keeps the state in place.
    _statePrev->Destroy();
    _statePrev = nullptr;
    IsDirty(true);
    CheckPasses();
    return true;
}

bool ShardHunt::OnGiveReward(const std::shared_ptr<Resources::BaseBattlePass>& data, std::int32_t idLevel,
                             Resources::BaseBattlePass::ERewardType rewardType)
{
    const auto pass = Find(data);
    if (!pass)
        return false;
    // The result is stored before the clean-up, which may destroy this very pass once its last
    // reward is given. The local pointer keeps the object in memory until the method ends.
    const auto given = pass->OnGiveReward(idLevel, rewardType);
    CheckPasses();
    return given;
}

bool ShardHunt::BuyPremium(const std::shared_ptr<Resources::BaseBattlePass>& data)
{
    const auto pass = Find(data);
    return pass && pass->BuyPremium();
}

bool ShardHunt::IsPremiumPurchased(const std::shared_ptr<Resources::BaseBattlePass>& data) const
{
    const auto pass = Find(data);
    return pass && pass->IsPremiumPurchased();
}

void ShardHunt::ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo)
{
    // The base class goes first, so that SeasonInfo() below already reports the new season. Moving
    // from version 7 to 8 then makes the version 7 pass an old one.
    LiveOpsMode::ToggleSeasonInfo(seasonInfo);
    // Old passes are gathered first and claimed after the loop, so nothing a claim sets off can
    // disturb the walk over the dictionary.
    std::vector<std::shared_ptr<ShardHuntPass>> old;
    for (const auto& [data, pass] : _passes)
        if (pass && data && data->EventVersion != SeasonInfo().Version)
            old.push_back(pass);
    for (const auto& pass : old)
        pass->ClaimAllRewards();
    CheckPasses();
}

// Removes empty entries and passes of another season version with nothing left to collect, which
// is the fourth value of the progress status. The current season's pass stays even when that value
// is 0.
void ShardHunt::CheckPasses()
{
    // Keys are collected first because removing entries during the walk would upset the iteration.
    std::vector<std::shared_ptr<Resources::ShardHuntPass>> gone;
    for (const auto& [data, pass] : _passes)
        if (!pass || (pass->CurrentVersion() != SeasonInfo().Version && std::get<3>(pass->CurrentProgressStatus()) == 0))
            gone.push_back(data);
    for (const auto& data : gone) {
        std::shared_ptr<ShardHuntPass> pass;
        // Remove hands the pass back through its second argument, so it can be destroyed after it
        // has left the dictionary.
        if (_passes.Remove(data, pass) && pass)
            pass->Destroy();
    }
    if (!gone.empty())
        IsDirty(true);
}

// Turns total points into progress inside one level. With levels opening at 100 and 250, 120
// points held and 30 added make 150; if the status names level 0 as current and 1 as next, the
// result is 50 points of 150.
bool ShardHunt::GetShardHuntInfoForRaid(std::uint32_t addedPoints, RaidInfo& info) const
{
    if (const auto pass = ShardHuntPassCurrent()) {
        const auto total = pass->CurrentPoints() + addedPoints;
        const auto [current, next, points, count] = pass->GetProgressStatus(total);
        (void)points;
        (void)count;
        const auto& levels = pass->SortLevels();
        // A negative index means no level is reached yet, so progress is measured from 0 and the
        // levels are not indexed.
        const std::uint32_t base = current < 0 ? 0u : levels[static_cast<std::size_t>(current)].PointsForOpen;
        // Past the last level there is nothing to span and the width becomes 0; anyone dividing by
        // it must handle that.
        const std::uint32_t span = next >= 0 && static_cast<std::size_t>(next) < levels.size()
                                       ? levels[static_cast<std::size_t>(next)].PointsForOpen - base
                                       : 0u;
        info = {total - base, span, static_cast<std::uint32_t>(current)};
        return true;
    }
    // Without a group or its pass, the season's data still lets a raid show an empty first level,
    // such as 0 of 100 when that level opens at 100.
    const auto data = Data() ? Data()->GetPass(SeasonInfo().Version) : nullptr;
    if (!data) {
        // Cleared so the caller does not go on showing values from an earlier call.
        info = {};
        return false;
    }
    info = {0, data->Levels.size() > 0 ? data->Levels[0].PointsForOpen : 0u, 0};
    return true;
}

} // namespace Meta
