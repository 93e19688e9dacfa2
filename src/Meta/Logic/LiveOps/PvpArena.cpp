/*
 * Keeps the arena mode in step with what the server reports and carries a fight from start to
 * result. A refresh creates or updates the group state, then hands its league and battle log to
 * the battle pass; a season toggle replaces the pass when the version changes. A fight runs
 * through the shared _raidState: the start records league and score, the finish scores against
 * those records, previews the new place in the day group and sends an event. EnsureState has to
 * run after construction, since the constructor leaves the pass unset and both decks empty.
 * Changes made directly to the mode's own fields are followed by IsDirty(true).
 */
#include "Meta/Logic/LiveOps/PvpArena.h"

#include <algorithm>

#include "Meta/Logic/Base/MetaDataAccessor.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Collections/HashSet.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

// The strings are the registered names and stand apart from the C++ members, so a renamed member
// can keep its string. A new RaidState member needs its own Field line here to be part of the
// type's description.
SYS_DEFINE_TYPE(Meta::PvpArena::RaidState, "Vorlenmark.Meta.PvpArena+RaidState")
{
    using R = Meta::PvpArena::RaidState;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::PvpArena>();
    t.Field("HasResult", &R::HasResult);
    t.Field("PlayerStartScore", &R::PlayerStartScore);
    t.Field("EnemyInfo", &R::EnemyInfo);
    t.Field("DeltaKeys", &R::DeltaKeys);
    t.Field("LeaveType", &R::LeaveType);
    t.Field("BattleId", &R::BattleId);
    t.Field("PlayerLeagueIdx", &R::PlayerLeagueIdx);
    t.Field("DeltaScore", &R::DeltaScore);
    t.Field("PlayerPosition", &R::PlayerPosition);
    t.Field("PlayersCount", &R::PlayersCount);
    t.Field("PlayerPromote", &R::PlayerPromote);
}

SYS_DEFINE_TYPE(Meta::PvpArena, "Vorlenmark.Meta.PvpArena")
{
    using P = Meta::PvpArena;
    t.Module("Meta.Logic").Base<Meta::LiveOpsModeTyped<Meta::Resources::PvpArena>>();
    // The fields marked SerializeField form the mode's stored side. An object built from
    // Sys::Blank starts with the pointers among them null, which is why the methods below test the
    // states, the decks and the pass before use.
    t.Field("_statePrev", &P::_statePrev).NonPublic().SerializeField();
    t.Field("_state", &P::_state).NonPublic().SerializeField();
    t.Field("_attackStartingEquip", &P::_attackStartingEquip).NonPublic().SerializeField();
    t.Field("_defenseStartingEquip", &P::_defenseStartingEquip).NonPublic().SerializeField();
    t.Field("_battlePass", &P::_battlePass).NonPublic().SerializeField();
    t.Field("_raidState", &P::_raidState).NonPublic().SerializeField();
    t.Field("_lastSeason", &P::_lastSeason).NonPublic().SerializeField();
    t.Field("_hasDayResult", &P::_hasDayResult).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::PvpArenaUpdatedEvent, "Vorlenmark.Meta.PvpArenaUpdatedEvent")
{
    t.Module("Meta.Logic").Base<Meta::MetaEvent>();
}

SYS_DEFINE_TYPE(Meta::ApplyPvpArenaRewardEvent, "Vorlenmark.Meta.ApplyPvpArenaRewardEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
    t.Field("League", &Meta::ApplyPvpArenaRewardEvent::League);
}

SYS_DEFINE_TYPE(Meta::ApplyPvpArenaChestEvent, "Vorlenmark.Meta.ApplyPvpArenaChestEvent")
{
    t.Module("Meta.Logic").Base<Meta::ApplyRewardEvent>();
}

namespace Meta {

namespace {

std::vector<PvpArenaPass::LadderStep> Ladder(const Resources::PvpArena& data)
{
    std::vector<PvpArenaPass::LadderStep> ladder;
    // Entries without league data are skipped, so a step's index here can differ from its index in
    // data.Leagues. Each step therefore carries the league's own value, and the pass is told that
    // value instead of an index.
    for (const auto& entry : data.Leagues)
        if (entry.Data)
            ladder.push_back({entry.Points, static_cast<std::int32_t>(entry.Data->League)});
    return ladder;
}

std::vector<PvpArenaPass::LogEntry> LogEntries(const PvpArenaState& state)
{
    std::vector<PvpArenaPass::LogEntry> entries;
    // Only time and score change are passed on; the item's id is dropped. Entries keep the log's
    // iteration order and are not sorted here.
    for (const auto& [id, item] : state.State().BattleLogItems)
        if (item)
            entries.push_back({item->Time, item->ScoreDelta});
    return entries;
}

} // namespace

PvpArena::PvpArena(Tidewell::IWorld& world, std::shared_ptr<Resources::PvpArena> data, std::shared_ptr<IVillageEnvironment> env,
                   std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : LiveOpsModeTyped(world, std::move(env), std::move(metaDataAccessor), std::move(data)),
      _attackStartingEquip(Tidewell::MakeObject<StartingEquip>(world)),
      _defenseStartingEquip(Tidewell::MakeObject<StartingEquip>(world))
{
}

void PvpArena::Initialize(std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor,
                          std::shared_ptr<Resources::PvpArena> data)
{
    // The base receives copies of env and metaDataAccessor because the pass needs both afterwards;
    // moving them in this call would leave the pass with empty ones.
    LiveOpsModeTyped::Initialize(env, metaDataAccessor, std::move(data));
    if (_battlePass)
        _battlePass->Initialize(std::move(env), std::move(metaDataAccessor));
}

std::uint32_t PvpArena::CalculateRaidScore(std::int32_t, Raid::ELeave leaveType, const Raid::Statistics&,
                                           std::span<const CardValues>,
                                           std::span<const RelicValues>,
                                           std::span<const PotionValues>) const
{
    return leaveType == Raid::ELeave::Full ? 1u : 0u;
}

ILiveOpsMode::RaidDeck PvpArena::Deck() const
{
    if (!_attackStartingEquip)
        return {};
    const auto& items = _attackStartingEquip->CurrentItems();
    return PrepareDeck(std::span(items.data(), items.size()));
}

ILiveOpsMode::RaidDeck PvpArena::DefenseDeck() const
{
    if (!_defenseStartingEquip)
        return {};
    const auto& items = _defenseStartingEquip->CurrentItems();
    return PrepareDeck(std::span(items.data(), items.size()));
}

Sys::Array<LiveOpsMode::DeckItem> PvpArena::PrepareDeckBrief(std::span<const std::shared_ptr<Raid::Resources::RarityItem>> items) const
{
    return ConvertDeck(PrepareDeck(items));
}

std::shared_ptr<Raid::Resources::LevelGenerationOptions> PvpArena::LevelCurrent() const
{
    if (!_state || !Data())
        return nullptr;
    // The season comes from the group state, not from SeasonInfo(), so the level stays that of the
    // group being played even if the toggled season differs.
    return Data()->SelectLevel(_state->State().SeasonIdx);
}

std::shared_ptr<PvpArena::ParticipantInfoPvp> PvpArena::CurrentUser() const
{
    const auto env = Environment();
    if (!_state || !env)
        return nullptr;
    const auto info = env->UserInfo();
    // A new record is built on each call from two sources: identity from the environment's user
    // info, standing from the group state. Changing the returned record's scores does not touch
    // the state.
    auto user = Sys::MakeShared<ParticipantInfoPvp>();
    user->Nickname = info.Nickname;
    user->Level = info.Level;
    user->Flags = static_cast<LiveOpsState::EFlags>(info.Flags);
    // The array is sized first because std::copy writes into existing elements and does not grow
    // the target.
    user->Customization = Sys::Array<std::uint16_t>(info.Customization.size());
    std::copy(info.Customization.begin(), info.Customization.end(), user->Customization.begin());
    const auto& own = _state->State().Participant;
    user->Score = own.Score;
    user->ScoreGroup = own.ScoreGroup;
    user->LeagueIdx = own.LeagueIdx;
    user->DefensesAvailable = own.DefensesAvailable;
    return user;
}

// ---- Refreshes and the season ----

bool PvpArena::Refresh(const std::string& groupUid, const std::string& /*userUid*/, const PvpArenaState::GroupState& groupState,
                       const PvpArenaState::Participants* participants, bool isFull, bool isFinished)
{
    // The first callback builds a state for a group uid, the second updates one. The second
    // captures this call's arguments by reference, so the wrapper must not outlive the call.
    GroupWrapper<PvpArenaState, PvpArenaState::GroupState> group(
        groupUid, groupState, [this](const auto& uid, const auto& record) { return CreateState(uid, record); },
        [&](PvpArenaState& state) {
            // The state must take in the new data before OnRefreshState runs, which reads the
            // league index, battle log and previous day from it.
            state.Refresh(groupState, participants, isFull);
            OnRefreshState(state);
        });
    return RefreshInternal<PvpArenaState>(_state, _statePrev, isFinished, group);
}

std::shared_ptr<PvpArenaState> PvpArena::CreateState(const std::string& groupUid, const PvpArenaState::GroupState& groupState)
{
    return Tidewell::MakeObject<PvpArenaState>(*World(), groupUid, groupState, Data());
}

void PvpArena::OnRefreshState(PvpArenaState& state)
{
    if (_battlePass) {
        UpdatePassLeague(state);
        const auto entries = LogEntries(state);
        _battlePass->UpdateBattleLog(entries);
    }
    // A previous day in the state counts as a result waiting to be claimed. The mode is marked
    // changed only when the flag flips, so repeated refreshes with the same answer do not mark it
    // here.
    const bool hasDayResult = state.DayPrevious() != nullptr;
    if (hasDayResult != _hasDayResult) {
        _hasDayResult = hasDayResult;
        IsDirty(true);
    }
}

void PvpArena::UpdatePassLeague(const PvpArenaState& state)
{
    if (!_battlePass || !Data())
        return;
    // The participant holds an index into the leagues, while the pass and its ladder work with the
    // league's own value, so the index is resolved first. An index that yields no league leaves
    // the pass's cap as it was.
    const auto [points, league] = Data()->GetLeagueByIndex(state.State().Participant.LeagueIdx);
    (void)points;
    if (!league)
        return;
    const auto ladder = Ladder(*Data());
    _battlePass->UpdateCurrentLeague(static_cast<std::int32_t>(league->League), ladder);
}

bool PvpArena::RefreshTop(const std::string& groupUid, const PvpArenaState::Participants* participantsTop, bool isFull)
{
    // The current state is tried first, so it wins if both carry the same uid. Either pointer may
    // be null.
    for (const auto& state : {_state, _statePrev})
        if (state && state->GroupUid() == groupUid) {
            state->RefreshTop(participantsTop, isFull);
            return true;
        }
    return false;
}

void PvpArena::ToggleSeasonInfo(const SeasonInfoBrief& seasonInfo)
{
    // Read before the base call, which takes in the new season info; read afterwards, the
    // comparison could not detect a change. A new season under the same version keeps the existing
    // pass.
    const auto version = SeasonInfo().Version;
    LiveOpsMode::ToggleSeasonInfo(seasonInfo);
    if (version != SeasonInfo().Version)
        CreateBattlePass();
    if (SeasonInfo().Current != _lastSeason) {
        _lastSeason = SeasonInfo().Current;
        IsDirty(true);
    }
}

void PvpArena::CreateBattlePass()
{
    const auto data = Data();
    if (!data || data->BattlePasses.size() == 0)
        return;
    // Must come before the pass is replaced, because the premium flag is read from the old one. It
    // takes the energy maximum back to its initial value, so the old premium's bonus does not
    // carry over to the new pass.
    if (_battlePass && _battlePass->IsPremiumPurchased())
        ResetBattlePassPremium();
    const auto version = SeasonInfo().Version;
    // The last configured pass is the fallback when no entry matches. With event versions 3, 4 and
    // 5, season version 4 picks the second entry and version 9 picks the last.
    auto passData = data->BattlePasses[data->BattlePasses.size() - 1];
    for (const auto& candidate : data->BattlePasses)
        if (candidate && candidate->EventVersion == version) {
            passData = candidate;
            break;
        }
    // The old pass object is only let go: panels may still show it.
    _battlePass = Tidewell::MakeObject<PvpArenaPass>(*World(), passData, version, Environment(), MetaDataAccessorWeak());
    IsDirty(true);
    ForceOffersRefreshCounter();
}

void PvpArena::EnsureState()
{
    // Covers both a mode that has no pass yet and a loaded pass that belongs to another version.
    if (!_battlePass || _battlePass->EventVersion() != SeasonInfo().Version)
        CreateBattlePass();
    if (_battlePass) {
        // A cap of 0 is treated as not set yet. It is filled from the state's league before the
        // log entries are handed over, the same order OnRefreshState uses.
        if (_state && _battlePass->MaxAvailablePoints() == 0)
            UpdatePassLeague(*_state);
        const auto entries = _state ? LogEntries(*_state) : std::vector<PvpArenaPass::LogEntry>();
        _battlePass->EnsureState(entries);
        const auto env = Environment();
        // A maximum still equal to EnergyInitial shows that the premium bonus has not been added,
        // so repeated calls do not stack it. With an initial 5 and a bonus of 2, the first call
        // raises 5 to 7 and the next one finds 7 and skips.
        if (_battlePass->IsPremiumPurchased() && env && Data() &&
            env->GetEnergyMax(Data()->EnergyType) == Data()->EnergyInitial)
            env->AddEnergyMax(Data()->EnergyType, Data()->PremiumPassEnergyAdd);
    }
    // Only empty decks are filled, so cards the player has already chosen stay.
    for (const auto& equip : {_attackStartingEquip, _defenseStartingEquip})
        if (equip && equip->CurrentItems().empty())
            PrepareStartingEquip(*equip);
}

void PvpArena::PrepareStartingEquip(StartingEquip& equip)
{
    const auto accessor = MetaDataAccessor();
    const auto hero = accessor ? accessor->Hero() : nullptr;
    // The deck remains empty here, so the next EnsureState tries again once a hero exists.
    if (!hero) {
        Core::Log::Warning("PvP arena deck left empty: the profile has no hero");
        return;
    }
    equip.SimplePrepare(*hero);
}

// ---- Fights ----

void PvpArena::OnStartRaid(const Meta::EnemyInfo& enemyInfo)
{
    if (!_state) {
        Core::Log::Warning("PvP arena fight started without a current season group; ignored");
        return;
    }
    const auto& own = _state->State().Participant;
    // Starting from a blank record clears HasResult and the place fields of the previous fight, so
    // an old result cannot show up beside the new enemy.
    _raidState = RaidState{};
    _raidState.PlayerStartScore = own.ScoreGroup;
    _raidState.EnemyInfo = enemyInfo;
    _raidState.BattleId = enemyInfo.RaidId;
    // The league is stored at the start because a refresh during the fight can change the state's
    // index; OnFinishRaid scores with this stored value.
    _raidState.PlayerLeagueIdx = own.LeagueIdx;
    IsDirty(true);
}

void PvpArena::OnFinishRaid(Raid::ELeave leave)
{
    const auto data = Data();
    if (!_state || !data) {
        Core::Log::Warning("PvP arena fight finished without a current season group; ignored");
        return;
    }
    const auto keys = _state->OnFinishRaid(leave);
    // The final true selects scoring for the attack deck.
    const auto delta = data->CalculateRaidScore(leave, _raidState.PlayerLeagueIdx, _raidState.EnemyInfo.LeagueIdx, true);

    // The place the new group score would give; a day group that is not known yet leaves the
    // place as the start set it.
    const auto env = Environment();
    if (const auto day = _state->DayCurrent(); day && env) {
        auto group = day->GetParticipants();
        const auto userId = env->UserId();
        if (const auto* mine = group.Find(userId); mine && *mine) {
            // The projected score goes into a new record instead of the existing one, which is
            // held by pointer and would carry the preview into the day's own participants.
            auto placedSelf = Sys::MakeShared<ParticipantInfoPvp>();
            // The sum stops at 0: a group score of 10 with a change of -25 gives 0, and with +30
            // gives 40.
            placedSelf->ScoreGroup = LiveOpsState::ParticipantInfoScored::AddScoreStatic((*mine)->ScoreGroup, delta);
            group.Set(userId, placedSelf);
            const auto placed = _state->DistributePlayersGroup(group, data->UpParticipants, data->DownParticipants);
            for (std::size_t i = 0; i < placed.size(); ++i)
                if (placed[i].UserId == userId) {
                    _raidState.PlayerPromote = placed[i].Promote;
                    // This is the index in the ranking, not the entry's Place. Two players tied at
                    // the top share Place 1 but have positions 0 and 1.
                    _raidState.PlayerPosition = static_cast<std::int32_t>(i);
                    break;
                }
            _raidState.PlayersCount = static_cast<std::int32_t>(placed.size());
        }
    }
    // Set even when no day group was available for the preview; the result then has score and
    // keys, but the place fields keep their starting values.
    _raidState.HasResult = true;
    _raidState.DeltaScore = delta;
    _raidState.DeltaKeys = keys;
    _raidState.LeaveType = leave;
    IsDirty(true);
    // Only gains reach the pass, so a lost fight does not take pass points away.
    if (_battlePass && delta > 0)
        _battlePass->AddPoints(delta);
    // Sent last, so a listener that reads CurrentRaidState or the pass finds the finished fight.
    auto evt = Sys::MakeShared<PvpArenaUpdatedEvent>();
    evt->Target = SharedFromThis();
    World()->SendEvent(evt);
}

bool PvpArena::ClearRaidResults()
{
    // Resets the whole record, enemy and battle id included, and reports true even if there was
    // nothing to clear.
    _raidState = RaidState{};
    IsDirty(true);
    return true;
}

// ---- Claims and the pass ----

bool PvpArena::ClaimDailyReward()
{
    const auto env = Environment();
    if (!_state || !env)
        return false;
    const bool claimed = _state->ClaimDailyReward(*env);
    // The flag drops whatever the claim returned; the next refresh sets it again if the state
    // still has a previous day.
    _hasDayResult = false;
    IsDirty(true);
    return claimed;
}

bool PvpArena::OnClaimChestReward(std::int32_t leagueIndex, const PvpArenaState::ApplyRewardFunc& applyReward)
{
    return _state && _state->OnClaimChestReward(leagueIndex, applyReward);
}

bool PvpArena::OnGiveReward(std::int32_t idLevel, Resources::BaseBattlePass::ERewardType rewardType)
{
    return _battlePass && _battlePass->OnGiveReward(idLevel, rewardType);
}

bool PvpArena::BuyBattlePassPremium()
{
    // The premium check also keeps a second purchase from raising the energy maximum twice.
    if (!_battlePass || _battlePass->IsPremiumPurchased())
        return false;
    // Without an environment or data the premium is still bought, and EnsureState adds the energy
    // later if the maximum is still the initial one.
    if (const auto env = Environment(); env && Data())
        env->AddEnergyMax(Data()->EnergyType, Data()->PremiumPassEnergyAdd);
    _battlePass->BuyPremium();
    return true;
}

void PvpArena::ResetBattlePassPremium()
{
    // Sets the exact initial value instead of subtracting the bonus, which is the value
    // EnsureState compares against. The pass's own premium flag is untouched, so while that pass
    // stays in place the next EnsureState adds the bonus again.
    if (const auto env = Environment(); env && Data())
        env->SetEnergyMax(Data()->EnergyType, Data()->EnergyInitial);
}

void PvpArena::CheckItems()
{
    const auto data = Data();
    if (!data)
        return;
    // Built once and shared by both checks below. It lives only for this call, and the decks
    // receive just a pointer to it.
    Sys::HashSet<StartingEquip::ItemPtr> banned;
    for (const auto& item : data->BannedItems)
        if (item)
            banned.Add(item);
    const auto check = [&](const std::shared_ptr<StartingEquip>& equip, const std::shared_ptr<Resources::StartingEquip>& config,
                           const char* which) {
        if (!equip)
            return;
        // A missing configuration skips this deck alone; the other one is still checked.
        if (!config) {
            Core::Log::Warning(std::string("PvP arena data has no ") + which + "; the deck is not checked");
            return;
        }
        equip->CheckItems(*config, &banned);
    };
    check(_attackStartingEquip, data->AttackStartingEquip, "AttackStartingEquip");
    check(_defenseStartingEquip, data->DefenseStartingEquip, "DefenseStartingEquip");
}

} // namespace Meta
