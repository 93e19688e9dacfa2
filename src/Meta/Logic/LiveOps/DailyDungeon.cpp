/*
 * Runs the mode in which a group shares one dungeon setup and is ranked for a league reward.
 * Refresh hands the server's record and participants to RefreshInternal, which works on the
 * current and the previous group; a newly created group draws its cards, potion and relic from its
 * seed. Finished raids go to the current group, while claiming works on the previous one: it ranks
 * the participants, finds the reward for the player's promotion and then drops the group. The mode
 * also keeps a pass bound to the season's version and replaces it when the version changes and the
 * data has a pass for it.
 */
#include "Meta/Logic/LiveOps/DailyDungeon.h"

#include <algorithm>

#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

SYS_DEFINE_TYPE(Meta::DailyDungeonState::GroupState, "Vorlenmark.Meta.DailyDungeonState+GroupState")
{
    using G = Meta::DailyDungeonState::GroupState;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::DailyDungeonState>();
    t.Field("SeasonIdx", &G::SeasonIdx);
    t.Field("LeagueIdx", &G::LeagueIdx);
    t.Field("Seed", &G::Seed);
}

SYS_DEFINE_TYPE(Meta::DailyDungeonState, "Vorlenmark.Meta.DailyDungeonState")
{
    using S = Meta::DailyDungeonState;
    t.Module("Meta.Logic").Base<Meta::LiveOpsStateParticipants>();
    // The drawn items are serialized next to _data, so a restored state carries its own setup; the
    // blank constructor draws nothing.
    t.Field("_potion", &S::_potion).NonPublic().SerializeField();
    t.Field("_relic", &S::_relic).NonPublic().SerializeField();
    t.Field("_cards", &S::_cards).NonPublic().SerializeField();
    t.Field("_data", &S::_data).NonPublic().SerializeField();
    t.Field("_groupState", &S::_groupState).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::DailyDungeon, "Vorlenmark.Meta.DailyDungeon")
{
    using D = Meta::DailyDungeon;
    // One base is registered here; the class's second base, ILiveOpsMode, is not.
    t.Module("Meta.Logic").Base<Meta::LiveOpsModeTyped<Meta::Resources::DailyDungeon>>();
    t.Field("_statePrev", &D::_statePrev).NonPublic().SerializeField();
    t.Field("_state", &D::_state).NonPublic().SerializeField();
    t.Field("_horrorPass", &D::_horrorPass).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::ApplyDailyDungeonRewardEvent, "Vorlenmark.Meta.ApplyDailyDungeonRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("League", &Meta::ApplyDailyDungeonRewardEvent::League);
}

namespace Meta {

using EPromote = LiveOpsState::EPromote;
using Participant = std::shared_ptr<LiveOpsState::ParticipantInfo>;

// ---- The group state ----

DailyDungeonState::DailyDungeonState(Tidewell::IWorld& world, std::shared_ptr<Resources::DailyDungeon> data,
                                     std::string groupUid, const GroupState& groupState)
    : LiveOpsStateParticipants(world, std::move(groupUid), groupState.Seed, data ? data->Dungeon : nullptr),
      _data(std::move(data))
{
    // Without data the group has no cards, potion or relic. The constructor also leaves
    // _groupState at its defaults; Refresh is what stores the server's record there.
    if (!_data)
        return;
    // Seeding with DungeonSeed() ties the draw to the group. Any extra call on this generator
    // before GenerateGroupInfo would shift the sequence and change the setup.
    Sys::Random random(DungeonSeed());
    auto info = _data->GenerateGroupInfo(random);
    _cards = std::move(info.Cards);
    _potion = std::move(info.Potion);
    _relic = std::move(info.Relic);
}

const Resources::DailyDungeon::LeagueData* DailyDungeonState::LeagueData() const
{
    const auto index = _groupState.LeagueIdx;
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // leagues, 0 to 2 pass and 3 gives the warning. The returned pointer points into _data's
    // vector, so it must not be kept longer than the data.
    if (!_data || index < 0 || static_cast<std::size_t>(index) >= _data->Leagues.size()) {
        Core::Log::Warning("Daily dungeon has no league (index=" + std::to_string(index) + ")");
        return nullptr;
    }
    return &_data->Leagues[static_cast<std::size_t>(index)];
}

void DailyDungeonState::Refresh(const GroupState& groupState, const Participants* participants)
{
    _groupState = groupState;
    LiveOpsStateParticipants::Refresh(participants);
}

std::vector<DailyDungeonState::Placed> DailyDungeonState::DistributeActualPlayers() const
{
    Players players;
    // Empty entries are dropped because the ranking dereferences every pointer. The list is local,
    // so sorting it leaves the order of the participants untouched.
    for (const auto& [userId, info] : GetParticipants())
        if (info)
            players.emplace_back(userId, info);
    return DistributePlayers(players, _data ? _data->UpParticipants : 0, _data ? _data->DownParticipants : 0);
}

std::vector<DailyDungeonState::Placed> DailyDungeonState::DistributePlayers(Players& players, std::uint32_t promotedPlayers,
                                                                            std::uint32_t demotePlayers)
{
    std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
        const auto& x = *a.second;
        const auto& y = *b.second;
        if (x.IsFinished != y.IsFinished)
            return x.IsFinished;
        // Finished runs compare by time alone. Equal times count as equivalent, so the stable sort
        // keeps their incoming order and the keys below are not consulted.
        if (x.IsFinished)
            return x.TimeSpent < y.TimeSpent;
        if (x.Rooms != y.Rooms)
            return x.Rooms > y.Rooms;
        if (x.IsPremium() != y.IsPremium())
            return x.IsPremium();
        if (x.Level != y.Level)
            return x.Level > y.Level;
        // The user id is the last key, so members level on everything else still get an order that
        // does not depend on how the participants were stored.
        return Sys::CompareCulture(a.first, b.first) < 0;
    });
    const auto tied = [](const ParticipantInfo& info, const ParticipantInfo& other) {
        return !info.IsFinished && !other.IsFinished && info.Rooms == other.Rooms;
    };
    // The step from one place to the next: 0 lets an entry share the place before it. Unfinished
    // runs of 9, 7, 7 and 5 rooms give steps 1, 1, 0, 1. Finished runs are not tied, even with
    // equal times.
    const LiveOpsState::GetIncrementCallback<Participant> increment = [&](const Participant& info, const Participant* prev) {
        return prev && tied(*info, **prev) ? 0 : 1;
    };
    const LiveOpsState::CanPromoteCallback<Participant> canPromote = [&](const Placed& entry, const Placed* prev,
                                                                         std::int32_t up, std::uint32_t quota) {
        const auto& info = *entry.Data;
        // A member who cleared no room does not rise, even while the quota has space.
        if (info.Rooms == 0)
            return false;
        if (static_cast<std::uint32_t>(up) < quota)
            return true;
        // A tie may go past the quota: with a quota of 2 and unfinished runs of 9, 7 and 7 rooms,
        // the third entry qualifies too, because it equals its neighbour.
        return prev && tied(info, *prev->Data);
    };
    const LiveOpsState::CanDemoteCallback<Participant> canDemote = [&](const Placed& entry, const Placed* next,
                                                                       std::int32_t down, std::uint32_t quota) {
        // An entry that already has a promotion is left alone, so in a small group nobody both
        // rises and falls.
        if (entry.Promote != EPromote::Stay)
            return false;
        if (static_cast<std::uint32_t>(down) < quota)
            return true;
        // Past the quota, members without a room still fall, and so does an entry level with the
        // next one. With a quota of 1 already used, an entry of 3 rooms falls if the next also has
        // 3.
        return entry.Data->Rooms == 0 || (next && entry.Data->Rooms == next->Data->Rooms);
    };
    return LiveOpsState::DistributePlayers<Participant>(players, promotedPlayers, demotePlayers, increment, canPromote,
                                                        canDemote);
}

std::shared_ptr<Common::Resources::BaseRewardData> DailyDungeonState::GetReward(const Placed& currentPlayer) const
{
    const auto* league = LeagueData();
    if (!league)
        return nullptr;
    switch (currentPlayer.Promote) {
    case EPromote::Stay:
        return league->StayReward;
    case EPromote::Up:
        return league->UpReward;
    case EPromote::Down:
        return league->DownReward;
    case EPromote::Pending:
        break;
    }
    return nullptr;
}

bool DailyDungeonState::ClaimReward(IVillageEnvironment& env)
{
    // The uid goes first, so a group whose claim failed no longer counts as the player's group.
    SetGroupUid({});
    // Marked before the search, because the uid has changed even when the player is not found and
    // the method returns false.
    IsDirty(true);
    const auto placed = DistributeActualPlayers();
    const auto userId = env.UserId();
    const auto me = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.UserId == userId; });
    if (me == placed.end())
        return false;
    const auto* league = LeagueData();
    const auto leagueName = league ? Sys::EnumToString(league->League) : std::string();
    Core::Log::Message("promote=" + Sys::EnumToString(me->Promote) + " league=" + leagueName);
    // GetReward gives nothing without a league, so inside this branch league is set. A member
    // whose league has no reward for the promotion still gets true from the method, with nothing
    // applied.
    if (const auto reward = GetReward(*me)) {
        const auto leagueValue = league->League;
        // The callback holds a copy of the league value, not the pointer into _data, so it does
        // not depend on this state, which the mode destroys after a successful claim.
        env.ApplyReward(
            reward,
            [leagueValue] {
                auto evt = Sys::MakeShared<ApplyDailyDungeonRewardEvent>();
                evt->League = leagueValue;
                return evt;
            },
            "DailyDungeonReward");
    }
    return true;
}

// ---- The mode ----

DailyDungeon::DailyDungeon(Tidewell::IWorld& world, std::shared_ptr<Resources::DailyDungeon> data,
                           std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : LiveOpsModeTyped(world, std::move(env), std::move(metaDataAccessor), std::move(data))
{
}

void DailyDungeon::Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                              std::shared_ptr<Resources::DailyDungeon> data)
{
    // The base gets copies of env and metaDataAccessor because the pass needs them next; moving
    // them here would hand the pass empty pointers.
    LiveOpsModeTyped::Initialize(env, metaDataAccessor, std::move(data));
    if (_horrorPass)
        _horrorPass->Initialize(std::move(env), std::move(metaDataAccessor));
}

bool DailyDungeon::Refresh(const std::string& groupUid, const DailyDungeonState::GroupState& groupState,
                           const LiveOpsStateParticipants::Participants* participants, bool isFinished)
{
    // The wrapper carries two callbacks, one to create a state and one to refresh it. The second
    // captures the arguments by reference, so the wrapper must not outlive this call.
    GroupWrapper<DailyDungeonState, DailyDungeonState::GroupState> group(
        groupUid, groupState, [this](const auto& uid, const auto& record) { return CreateState(uid, record); },
        [&](DailyDungeonState& state) { state.Refresh(groupState, participants); });
    return RefreshInternal<DailyDungeonState>(_state, _statePrev, isFinished, group);
}

std::shared_ptr<DailyDungeonState> DailyDungeon::CreateState(const std::string& groupUid,
                                                             const DailyDungeonState::GroupState& groupState)
{
    return Tidewell::MakeObject<DailyDungeonState>(*World(), Data(), groupUid, groupState);
}

void DailyDungeon::OnFinishRaid(Raid::ELeave leave)
{
    if (!_state || !_state->Dungeon()) {
        Core::Log::Warning("Daily dungeon raid finished without a current group; ignored");
        return;
    }
    // The dungeon is an object with its own dirty flag, so it is marked itself.
    _state->Dungeon()->Finish(leave, false);
    _state->Dungeon()->IsDirty(true);
}

bool DailyDungeon::OnClaimReward()
{
    const auto env = Environment();
    // The tests run from left to right, so ClaimReward is reached only with a previous group and
    // an environment. If it fails, _statePrev stays. After success it is null, and a second call
    // returns false without paying again.
    if (!_statePrev || !env || !_statePrev->ClaimReward(*env))
        return false;
    _statePrev->Destroy();
    _statePrev = nullptr;
    IsDirty(true);
    return true;
}

bool DailyDungeon::OnGiveReward(const std::shared_ptr<Resources::BaseBattlePass>& /*data*/, std::int32_t idLevel,
                                Resources::BaseBattlePass::ERewardType rewardType)
{
    // The data argument is ignored: the mode has a single pass, and without it the answer is
    // false.
    return _horrorPass && _horrorPass->OnGiveReward(idLevel, rewardType);
}

void DailyDungeon::ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo)
{
    // Copied before the base call, which takes the new season info; read afterwards, the old
    // version could no longer be compared.
    const auto version = SeasonInfo().Version;
    LiveOpsMode::ToggleSeasonInfo(seasonInfo);
    if (version != SeasonInfo().Version)
        CreateHorrorPass();
}

void DailyDungeon::EnsureHorrorPass()
{
    if (!_horrorPass || _horrorPass->EventVersion() != SeasonInfo().Version)
        CreateHorrorPass();
}

void DailyDungeon::CreateHorrorPass()
{
    // When the data has no pass for this version, the method leaves before touching anything, so
    // an existing pass survives and EnsureHorrorPass tries again on its next call.
    const auto data = Data() ? Data()->GetPass(SeasonInfo().Version) : nullptr;
    if (!data)
        return;
    // The old pass is destroyed before its pointer is overwritten, as this is the last place where
    // the mode can reach it.
    if (_horrorPass)
        _horrorPass->Destroy();
    _horrorPass = Tidewell::MakeObject<Meta::HorrorPass>(*World(), data, SeasonInfo().Version, Environment(), MetaDataAccessorWeak());
    IsDirty(true);
    ForceOffersRefreshCounter();
}

} // namespace Meta
