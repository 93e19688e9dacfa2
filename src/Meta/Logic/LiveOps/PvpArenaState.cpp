/*
 * Registers the arena's records and states by name, then applies server reports and the player's
 * own fights to the season state and pays out what they earned. At most two day groups are held.
 * Fights count on the current one, a refresh with another day uid moves it to the previous slot,
 * and the daily claim ranks that previous day and destroys it. Wins add keys kept per league,
 * which the chest claim spends. The day and season rankings share one ordering and differ in the
 * score they read and the places they move.
 */
#include "Meta/Logic/LiveOps/PvpArenaState.h"

#include <algorithm>

#include "Common/Logic/Rewards/RewardData.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

// The strings here, not the C++ identifiers, are the registered names. Renaming a member leaves
// its registered name as it is, and a new member stays out of the table until it gets a line of
// its own.
SYS_DEFINE_TYPE(Meta::PvpArenaState::ParticipantInfoPvp, "Vorlenmark.Meta.PvpArenaState+ParticipantInfoPvp")
{
    using P = Meta::PvpArenaState::ParticipantInfoPvp;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>().Base<Meta::LiveOpsState::ParticipantInfoScored>();
    t.Field("ScoreGroup", &P::ScoreGroup);
    t.Field("BattlesGroup", &P::BattlesGroup);
    t.Field("DeckId", &P::DeckId);
    t.Field("AttackDeckId", &P::AttackDeckId);
    t.Field("LeagueIdx", &P::LeagueIdx);
    t.Field("DayUid", &P::DayUid);
    t.Field("DefensesAvailable", &P::DefensesAvailable);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState::FindEnemyReply, "Vorlenmark.Meta.PvpArenaState+FindEnemyReply")
{
    // The base is the participant record, so a reply carries a whole opponent and this table adds
    // just the user id.
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>().Base<Meta::PvpArenaState::ParticipantInfoPvp>();
    t.Field("UserUid", &Meta::PvpArenaState::FindEnemyReply::UserUid);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState::BattleLogItem, "Vorlenmark.Meta.PvpArenaState+BattleLogItem")
{
    using B = Meta::PvpArenaState::BattleLogItem;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>();
    t.Field("Time", &B::Time);
    t.Field("Enemy", &B::Enemy);
    t.Field("ScoreDelta", &B::ScoreDelta);
    t.Field("DeckId", &B::DeckId);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState::ParticipantInfoCopy, "Vorlenmark.Meta.PvpArenaState+ParticipantInfoCopy")
{
    using C = Meta::PvpArenaState::ParticipantInfoCopy;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>();
    t.Field("LeagueIdx", &C::LeagueIdx);
    t.Field("DefensesAvailable", &C::DefensesAvailable);
    t.Field("ScoreGroup", &C::ScoreGroup);
    t.Field("Score", &C::Score);
    t.Field("DayUid", &C::DayUid);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState::GroupState, "Vorlenmark.Meta.PvpArenaState+GroupState")
{
    using G = Meta::PvpArenaState::GroupState;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>();
    t.Field("SeasonIdx", &G::SeasonIdx);
    t.Field("Seed", &G::Seed);
    t.Field("KeysAvailable", &G::KeysAvailable);
    t.Field("DefenseBattlesCount", &G::DefenseBattlesCount);
    t.Field("DefenseWinsCount", &G::DefenseWinsCount);
    t.Field("BattleLogItems", &G::BattleLogItems);
    t.Field("Participant", &G::Participant);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState::GroupStateTotal, "Vorlenmark.Meta.PvpArenaState+GroupStateTotal")
{
    using G = Meta::PvpArenaState::GroupStateTotal;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArenaState>();
    t.Field("SeasonIdx", &G::SeasonIdx);
    t.Field("Seed", &G::Seed);
    t.Field("DayIdx", &G::DayIdx);
}

SYS_DEFINE_TYPE(Meta::PvpArenaState, "Vorlenmark.Meta.PvpArenaState")
{
    using S = Meta::PvpArenaState;
    t.Module("Meta.Logic").Base<Meta::LiveOpsState>();
    t.Field("_participantsTop", &S::_participantsTop).NonPublic().SerializeField();
    t.Field("_groupState", &S::_groupState).NonPublic().SerializeField();
    t.Field("_battlesCount", &S::_battlesCount).NonPublic().SerializeField();
    t.Field("_winsCount", &S::_winsCount).NonPublic().SerializeField();
    // Keyed by the league value (ELeague) and not by a position in the ladder, whatever the name
    // suggests.
    t.Field("_keysByLeagueIndex", &S::_keysByLeagueIndex).NonPublic().SerializeField();
    t.Field("_dayCurrent", &S::_dayCurrent).NonPublic().SerializeField();
    t.Field("_dayPrevious", &S::_dayPrevious).NonPublic().SerializeField();
    t.Field("_data", &S::_data).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::PvpArenaDayState, "Vorlenmark.Meta.PvpArenaDayState")
{
    using D = Meta::PvpArenaDayState;
    t.Module("Meta.Logic").Base<Tidewell::WorldObject>();
    t.Field("_groupUid", &D::_groupUid).NonPublic().SerializeField();
    t.Field("_leagueIdx", &D::_leagueIdx).NonPublic().SerializeField();
    t.Field("_participants", &D::_participants).NonPublic().SerializeField();
    t.Field("_battlesCount", &D::_battlesCount).NonPublic().SerializeField();
    t.Field("_winsCount", &D::_winsCount).NonPublic().SerializeField();
    t.Field("_defenseBattlesCount", &D::_defenseBattlesCount).NonPublic().SerializeField();
    t.Field("_defenseWinsCount", &D::_defenseWinsCount).NonPublic().SerializeField();
}

namespace Meta {

using Participant = std::shared_ptr<PvpArenaState::ParticipantInfoPvp>;

// ---- Participant records ----

void PvpArenaState::ParticipantInfoPvp::CopyFrom(const ParticipantInfoPvp& other)
{
    ParticipantInfoScored::CopyFrom(other);
    ScoreGroup = other.ScoreGroup;
    DeckId = other.DeckId;
    AttackDeckId = other.AttackDeckId;
    LeagueIdx = other.LeagueIdx;
    DayUid = other.DayUid;
    DefensesAvailable = other.DefensesAvailable;
}

// The cast refuses a participant of another kind. A type derived from this one passes it, but its
// extra fields are not compared: two FindEnemyReply records that differ in UserUid alone are equal
// here. BattlesGroup does count, although CopyFrom leaves it out, so a copy equals its source only
// where that field already agreed.
bool PvpArenaState::ParticipantInfoPvp::Equals(const ParticipantInfoBase& other) const
{
    const auto* pvp = dynamic_cast<const ParticipantInfoPvp*>(&other);
    return pvp && ParticipantInfoScored::Equals(other) && ScoreGroup == pvp->ScoreGroup && BattlesGroup == pvp->BattlesGroup &&
           DeckId == pvp->DeckId && AttackDeckId == pvp->AttackDeckId && LeagueIdx == pvp->LeagueIdx && DayUid == pvp->DayUid &&
           DefensesAvailable == pvp->DefensesAvailable;
}

// "group" prints the day uid, while "score_group" is the number of points in that day group.
std::string PvpArenaState::ParticipantInfoPvp::ToString() const
{
    return ParticipantInfoScored::ToString() + " league=" + std::to_string(LeagueIdx) + " group=" + DayUid +
           " deck=" + std::to_string(DeckId) + " adeck=" + std::to_string(AttackDeckId) +
           " score_group=" + std::to_string(ScoreGroup) + " defences=" + std::to_string(DefensesAvailable);
}

PvpArenaState::ParticipantInfoCopy PvpArenaState::ParticipantInfoCopy::CopyFrom(const ParticipantInfoPvp& participant)
{
    // Positional initialisation, so the order must follow the field declarations in
    // ParticipantInfoCopy. LeagueIdx and DefensesAvailable share a type, as do ScoreGroup and
    // Score, and swapping either pair would still compile.
    return {participant.LeagueIdx, participant.DefensesAvailable, participant.ScoreGroup, participant.Score, participant.DayUid};
}

// ---- The day ----

PvpArenaDayState::PvpArenaDayState(Tidewell::IWorld& world, std::string groupUid, std::int32_t leagueIdx)
    : WorldObject(world), _groupUid(std::move(groupUid)), _leagueIdx(leagueIdx)
{
}

// A fight left in any way counts as a battle, and Full alone makes it a win. Two fights of which
// one ended in Full give 2 battles and 1 win.
void PvpArenaDayState::OnFinishRaid(Raid::ELeave leaveType)
{
    ++_battlesCount;
    if (leaveType == Raid::ELeave::Full)
        ++_winsCount;
    IsDirty(true);
}

// The defense counts are overwritten with the server's totals, while the player's own battles and
// wins are counted in OnFinishRaid and stay untouched. This method does not mark the day dirty;
// PvpArenaState::Refresh does so after the call.
void PvpArenaDayState::Refresh(const Participants* participants, bool isFull, std::uint32_t defenseBattlesCount,
                               std::uint32_t defenseWinsCount)
{
    PvpArenaState::RefreshParticipants(_participants, participants, isFull);
    _defenseBattlesCount = defenseBattlesCount;
    _defenseWinsCount = defenseWinsCount;
}

// ---- The season state ----

PvpArenaState::PvpArenaState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState,
                             std::shared_ptr<Resources::PvpArena> data)
    : LiveOpsState(world, std::move(groupUid), groupState.Seed, data ? data->Dungeon : nullptr), _groupState(groupState),
      _data(std::move(data))
{
}

void PvpArenaState::OnDestroy()
{
    LiveOpsState::OnDestroy();
    // The braced list holds copies of both pointers, so each day stays alive until the loop ends,
    // whatever Destroy does.
    for (const auto& day : {_dayCurrent, _dayPrevious})
        if (day)
            day->Destroy();
}

// Without data the result is a default entry, so callers test its Data before using it.
Resources::PvpArena::LeagueData PvpArenaState::LeagueData() const
{
    return _data ? _data->GetLeague(_groupState.Participant.LeagueIdx) : Resources::PvpArena::LeagueData{};
}

std::vector<std::shared_ptr<PvpArenaState::BattleLogItem>> PvpArenaState::BattleLogOrdered() const
{
    std::vector<std::shared_ptr<BattleLogItem>> items;
    for (const auto& [id, item] : _groupState.BattleLogItems)
        if (item)
            items.push_back(item);
    // Null items were dropped above, which lets the comparison dereference both sides. Entries
    // with the same Time keep the order they had in the dictionary.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a->Time > b->Time; });
    return items;
}

void PvpArenaState::RefreshParticipants(Participants& current, const Participants* actual, bool isFull)
{
    if (isFull) {
        current = actual ? *actual : Participants();
        return;
    }
    if (!actual)
        return;
    // A partial update touches just the users it names. With a and b held, an update of b without
    // a record and c with one leaves a and c. The stored records are shared with the sender's
    // dictionary, not cloned.
    for (const auto& [userId, participant] : *actual) {
        if (participant)
            current.Set(std::string(userId), participant);
        else
            current.Remove(std::string(userId));
    }
}

void PvpArenaState::Refresh(const GroupState& groupState, const Participants* participants, bool isFull)
{
    // Compares with the stored group state, so it must run before that state is overwritten below;
    // afterwards the uids would always match and no day would ever roll over.
    if (groupState.Participant.DayUid != _groupState.Participant.DayUid) {
        // One finished day is kept at most. A previous day still unclaimed at this point is
        // destroyed, and its reward can no longer be claimed.
        if (_dayPrevious)
            _dayPrevious->Destroy();
        _dayPrevious = std::move(_dayCurrent);
        _dayCurrent = nullptr;
    }
    _groupState = groupState;
    // An empty uid means the player is in no day group: the old day has still rolled over, but no
    // new one is created and the participants are not stored.
    if (!groupState.Participant.DayUid.empty()) {
        // Needed even when the uid did not change. The constructor stores the group state without
        // creating a day, so the first refresh with that same uid creates it here.
        if (!_dayCurrent)
            _dayCurrent = Tidewell::MakeObject<PvpArenaDayState>(*World(), groupState.Participant.DayUid,
                                                                 groupState.Participant.LeagueIdx);
        _dayCurrent->Refresh(participants, isFull, groupState.DefenseBattlesCount, groupState.DefenseWinsCount);
        _dayCurrent->IsDirty(true);
    }
    IsDirty(true);
}

void PvpArenaState::RefreshTop(const Participants* participantsTop, bool isFull)
{
    RefreshParticipants(_participantsTop, participantsTop, isFull);
    IsDirty(true);
}

// The season and the current day each keep their own counts, and without a current day just the
// season's go up. A result of 0 does not mean the fight was lost: a win also returns 0 when no
// keys are left for today or there is no data or league entry.
std::uint32_t PvpArenaState::OnFinishRaid(Raid::ELeave leave)
{
    if (_dayCurrent)
        _dayCurrent->OnFinishRaid(leave);
    ++_battlesCount;
    IsDirty(true);
    if (leave != Raid::ELeave::Full)
        return 0;
    ++_winsCount;
    if (_groupState.KeysAvailable == 0 || !_data)
        return 0;
    const auto league = LeagueData().Data;
    if (!league) {
        Core::Log::Warning("PvP arena ladder entry without league data; no keys for the win");
        return 0;
    }
    // The server counts the allowance down itself with its next refresh.
    const auto keys = std::min(_data->KeysToWin, _groupState.KeysAvailable);
    // The grant is the smaller of the two numbers: with KeysToWin 3 and KeysAvailable 2 the win
    // brings 2 keys.
    AddChestKey(*league, keys);
    return keys;
}

void PvpArenaState::AddChestKey(const Resources::PvpArenaLeagueData& leagueData, std::uint32_t amount)
{
    // Find gives a pointer to the stored count, so an existing entry is raised in place; the first
    // keys of a league create the entry.
    auto* kept = _keysByLeagueIndex.Find(leagueData.League);
    if (kept)
        *kept += amount;
    else
        _keysByLeagueIndex.Add(leagueData.League, amount);
    IsDirty(true);
}

std::uint32_t PvpArenaState::CalculateNumberAvailableChests(std::uint32_t keysToOpenChest) const
{
    if (_keysByLeagueIndex.Count() == 0)
        return 0;
    if (keysToOpenChest == 0) {
        Core::Log::Error("PvP arena chest price is 0 keys; no chest is available");
        return 0;
    }
    // Each league is divided on its own, because keys of different leagues do not add up to a
    // chest. At a price of 10, leagues with 9 and 11 keys give 0 + 1 = 1 chest, not the 2 that
    // their sum of 20 would suggest.
    std::uint32_t chests = 0;
    for (const auto& [league, keys] : _keysByLeagueIndex)
        chests += keys / keysToOpenChest;
    return chests;
}

// Opens one chest per call. The argument is a ladder index, but the keys are looked up by the
// league value of the entry found there. Every false return comes before the reward is applied, so
// a refused claim changes nothing.
bool PvpArenaState::OnClaimChestReward(std::int32_t leagueIndex, const ApplyRewardFunc& applyReward)
{
    if (_keysByLeagueIndex.Count() == 0 || !_data)
        return false;
    const auto league = _data->GetLeague(leagueIndex).Data;
    if (!league)
        return false;
    // A chest for no keys would open without end.
    if (_data->KeysToOpenChest == 0) {
        Core::Log::Error("PvP arena chest price is 0 keys; the chest stays closed (league=" + league->GetName() + ")");
        return false;
    }
    auto* kept = _keysByLeagueIndex.Find(league->League);
    if (!kept || *kept < _data->KeysToOpenChest)
        return false;
    applyReward(league->Chest, [] { return Sys::MakeShared<ApplyPvpArenaChestEvent>(); });
    *kept -= _data->KeysToOpenChest;
    IsDirty(true);
    // Sent after the keys are taken, so a listener reading the state through Target sees the
    // reduced count.
    auto evt = Sys::MakeShared<PvpArenaUpdatedEvent>();
    evt->Target = SharedFromThis();
    World()->SendEvent(evt);
    return true;
}

// Uses up the previous day whatever the outcome. True means the player was found in its ranking,
// not that a reward was paid: a missing league entry or reward still gives true.
bool PvpArenaState::ClaimDailyReward(IVillageEnvironment& env)
{
    if (!_dayPrevious)
        return false;
    // Emptying the slot first makes a second claim stop at the check above.
    const auto day = std::move(_dayPrevious);
    _dayPrevious = nullptr;
    IsDirty(true);
    // The ranking has to be made before Destroy, while the day still has its participants. The
    // placed entries hold their own pointers to the records, so they can be read afterwards.
    const auto placed = DistributeDayPlayersGroup(day.get());
    day->Destroy();
    if (!placed)
        return false;
    const auto userId = env.UserId();
    const auto me = std::find_if(placed->begin(), placed->end(), [&](const Placed& p) { return p.UserId == userId; });
    if (me == placed->end())
        return false;
    // The league comes from the player's record in the finished day. The season's own LeagueIdx
    // may already belong to the next day.
    const auto leagueIdx = me->Data->LeagueIdx;
    Core::Log::Message("promote=" + Sys::EnumToString(me->Promote) + " league=" + std::to_string(leagueIdx));
    const auto league = _data ? _data->GetLeague(leagueIdx).Data : nullptr;
    if (!league)
        return true;
    if (const auto reward = GetReward(*me, *league)) {
        // Copied out so that the event callback captures the value and does not depend on the
        // local league pointer.
        const auto leagueValue = league->League;
        env.ApplyReward(
            reward,
            [leagueValue] {
                auto evt = Sys::MakeShared<ApplyPvpArenaRewardEvent>();
                evt->League = leagueValue;
                return evt;
            },
            "DailyDungeonReward");
    }
    return true;
}

// ---- Placement ----

std::vector<PvpArenaState::Placed> PvpArenaState::DistributePlayers(const Participants& players, const ScoreFunc& scoreFunc,
                                                                    std::uint32_t up, std::uint32_t down,
                                                                    const CanPromoteCallback<Participant>& canPromote,
                                                                    const CanDemoteCallback<Participant>& canDemote)
{
    Players ordered;
    // Entries without a record are skipped, because the comparison below dereferences both sides.
    for (const auto& [userId, info] : players)
        if (info)
            ordered.emplace_back(std::string(userId), info);
    // Each later criterion is reached only on a tie in the ones before it. With equal scores a
    // premium player at level 5 stands above a non-premium one at level 30, since level is
    // compared only when premium is the same.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        const auto sa = scoreFunc(*a.second);
        const auto sb = scoreFunc(*b.second);
        if (sa != sb)
            return sa > sb;
        if (a.second->IsPremium() != b.second->IsPremium())
            return a.second->IsPremium();
        if (a.second->Level != b.second->Level)
            return a.second->Level > b.second->Level;
        return Sys::CompareCulture(a.first, b.first) < 0;
    });
    return LiveOpsState::DistributePlayers<Participant>(ordered, up, down, nullptr, canPromote, canDemote);
}

std::vector<PvpArenaState::Placed> PvpArenaState::DistributePlayersGroup(const Participants& players, std::uint32_t up,
                                                                         std::uint32_t down) const
{
    const CanPromoteCallback<Participant> canPromote = [](const Placed& entry, const Placed*, std::int32_t upCount,
                                                          std::uint32_t quota) {
        // A free place is not enough: a player with no points in the day group is not promoted,
        // even if the quota is not used up.
        return static_cast<std::uint32_t>(upCount) < quota && entry.Data->ScoreGroup != 0;
    };
    const CanDemoteCallback<Participant> canDemote = [](const Placed& entry, const Placed*, std::int32_t downCount,
                                                        std::uint32_t quota) {
        // Only an entry still marked Stay may go down, so in a small group where the upper and
        // lower places overlap, a promoted player is not demoted as well.
        return static_cast<std::uint32_t>(downCount) < quota && entry.Promote == EPromote::Stay;
    };
    return DistributePlayers(
        players, [](const ParticipantInfoPvp& info) { return info.ScoreGroup; }, up, down, canPromote, canDemote);
}

// Ranks by the season's Score instead of the day's ScoreGroup, with both quotas at 0, because
// promotion and demotion belong to the day groups.
std::vector<PvpArenaState::Placed> PvpArenaState::DistributePlayersTotal(const Participants& players)
{
    return DistributePlayers(
        players, [](const ParticipantInfoPvp& info) { return info.Score; }, 0, 0, nullptr, nullptr);
}

// Serves both days: ClaimDailyReward passes the finished one, DistributeActualPlayersGroup the
// running one. An absent result means there was nothing to rank.
std::optional<std::vector<PvpArenaState::Placed>> PvpArenaState::DistributeDayPlayersGroup(const PvpArenaDayState* dayState) const
{
    if (!dayState || dayState->GetParticipants().Count() == 0 || !_data)
        return std::nullopt;
    return DistributePlayersGroup(dayState->GetParticipants(), _data->UpParticipants, _data->DownParticipants);
}

std::optional<std::vector<PvpArenaState::Placed>> PvpArenaState::DistributeActualPlayersGroup() const
{
    return DistributeDayPlayersGroup(_dayCurrent.get());
}

std::optional<std::vector<PvpArenaState::Placed>> PvpArenaState::DistributeActualPlayersTotal() const
{
    if (_participantsTop.Count() == 0)
        return std::nullopt;
    return DistributePlayersTotal(_participantsTop);
}

std::shared_ptr<Common::Resources::BaseRewardData> PvpArenaState::GetReward(const Placed& currentPlayer,
                                                                            const Resources::PvpArenaLeagueData& leagueData)
{
    switch (currentPlayer.Promote) {
    case EPromote::Stay:
        return leagueData.StayReward;
    case EPromote::Up:
        return leagueData.UpReward;
    case EPromote::Down:
        return leagueData.DownReward;
    // A pending placement has no reward. The null result makes ClaimDailyReward skip the payout.
    case EPromote::Pending:
        break;
    }
    return nullptr;
}

LiveOpsState::EPromote PvpArenaState::CheckPromote(EPromote promote, std::int32_t leagueIdx) const
{
    // With 5 leagues the last index is 4, so Up at index 4 becomes Stay while Up at 3 is kept.
    // Without data the last index is 0, and Up becomes Stay from index 0 upwards.
    const auto last = _data ? static_cast<std::int32_t>(_data->Leagues.size()) - 1 : 0;
    if ((promote == EPromote::Down && leagueIdx == 0) || (promote == EPromote::Up && leagueIdx >= last))
        return EPromote::Stay;
    return promote;
}

// ---- Raid ids ----

std::string PvpArenaState::EncodeRaidId(const std::string& requestId, const std::string& userUid)
{
    return requestId + "_" + userUid;
}

// "r1_u7" gives "r1" and "u7"; "r1" and "a_b_c" give none. Empty parts are accepted, so "_" yields
// two empty strings, and a caller that needs real ids must check for that.
std::pair<std::optional<std::string>, std::optional<std::string>> PvpArenaState::DecodeRaidId(const std::string& raidId)
{
    const auto at = raidId.find('_');
    if (raidId.empty() || at == std::string::npos || raidId.find('_', at + 1) != std::string::npos)
        return {std::nullopt, std::nullopt};
    return {raidId.substr(0, at), raidId.substr(at + 1)};
}

} // namespace Meta
