/*
 * Runs the Critterclash mode: it takes in the group's counters and decides whether a dungeon may
 * send events for it. Refresh wraps the incoming record so that the shared live-ops code can
 * create a group state or update the one it has, working on the current and the previous state.
 * CanSendEvents then reads the current state together with the refusal flag, the season and the
 * player's place in the acts. Until a state exists, nothing may be sent.
 */
#include "Meta/Logic/LiveOps/Critterclash.h"

#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

SYS_DEFINE_TYPE(Meta::CritterclashState::GroupState, "Vorlenmark.Meta.CritterclashState+GroupState")
{
    using G = Meta::CritterclashState::GroupState;
    t.Module("Meta.Logic").Serializable().DeclaringType<Meta::CritterclashState>();
    t.Field("SeasonIdx", &G::SeasonIdx);
    t.Field("EventsCurrent", &G::EventsCurrent);
    t.Field("EventsTotal", &G::EventsTotal);
    t.Field("PromoCodesCurrent", &G::PromoCodesCurrent);
    t.Field("PromoCodesTotal", &G::PromoCodesTotal);
    t.Field("HasCode", &G::HasCode);
}

SYS_DEFINE_TYPE(Meta::CritterclashState, "Vorlenmark.Meta.CritterclashState")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsStateBase>();
    t.Field("_groupState", &Meta::CritterclashState::_groupState).NonPublic().SerializeField();
}

SYS_DEFINE_TYPE(Meta::Critterclash, "Vorlenmark.Meta.Critterclash")
{
    t.Module("Meta.Logic").Base<Meta::LiveOpsModeTyped<Meta::Resources::Critterclash>>();
    t.Field("_statePrev", &Meta::Critterclash::_statePrev).NonPublic().SerializeField();
    t.Field("_state", &Meta::Critterclash::_state).NonPublic().SerializeField();
    t.Field("_wasRefuse", &Meta::Critterclash::_wasRefuse).NonPublic().SerializeField();
}

namespace Meta {

using Raid::Resources::EDungeonKind;

CritterclashState::CritterclashState(Tidewell::IWorld& world, std::string groupUid, const GroupState& groupState)
    : LiveOpsStateBase(world, std::move(groupUid)), _groupState(groupState)
{
    IsDirty(true);
}

// Replaces the whole record and does not merge: counters absent from the new one do not survive.
void CritterclashState::Refresh(const GroupState& groupState)
{
    _groupState = groupState;
    IsDirty(true);
}

Critterclash::Critterclash(Tidewell::IWorld& world, std::shared_ptr<Resources::Critterclash> data,
                           std::shared_ptr<IVillageEnvironment> env, std::weak_ptr<IMetaDataAccessor> metaDataAccessor)
    : LiveOpsModeTyped(world, std::move(env), std::move(metaDataAccessor), std::move(data))
{
}

bool Critterclash::Refresh(const std::string& groupUid, const CritterclashState::GroupState& groupState, bool isFinished)
{
    // The second function captures the arguments by reference, so the wrapper must not outlive
    // this call.
    GroupWrapper<CritterclashState, CritterclashState::GroupState> group(
        groupUid, groupState, [this](const auto& uid, const auto& record) { return CreateState(uid, record); },
        [&](CritterclashState& state) { state.Refresh(groupState); });
    return RefreshInternal<CritterclashState>(_state, _statePrev, isFinished, group);
}

std::shared_ptr<CritterclashState> Critterclash::CreateState(const std::string& groupUid,
                                                             const CritterclashState::GroupState& groupState)
{
    // The mode must already be in a world here, as the pointer is not tested.
    return Tidewell::MakeObject<CritterclashState>(*World(), groupUid, groupState);
}

bool Critterclash::OnRefuse()
{
    // CanSendEvents tests this flag first, so a refusal outweighs season, counters and dungeon.
    _wasRefuse = true;
    IsDirty(true);
    return true;
}

bool Critterclash::CanSendEvents(const Root& root, const std::shared_ptr<DungeonBase>& dungeon, EDungeonKind dungeonKind) const
{
    // The cast gives null both for a null dungeon and for one of another class, and either is
    // refused.
    const auto actDungeon = std::dynamic_pointer_cast<Dungeon>(dungeon);
    if (!actDungeon)
        return false;
    const auto act = actDungeon->Owner();
    // An act that is gone is passed on as null, which the overload below refuses for regular
    // dungeons.
    return CanSendEvents(root, act ? act->Data() : nullptr, actDungeon->Data(), dungeonKind);
}

bool Critterclash::CanSendEvents(const Root& root, const std::shared_ptr<Resources::Act>& actData,
                                 const std::shared_ptr<Resources::Dungeon>& dungeonData, EDungeonKind dungeonKind) const
{
    if (_wasRefuse)
        return false;
    const auto env = Environment();
    if (!SeasonInfo().CanJoin(env && env->IsLiveOpsAdmin()))
        return false;
    if (!_state)
        return false;
    const auto& value = _state->Value();
    // Both counters need room: with 5 of 5 events used, codes still left do not help. A total of 0
    // also refuses.
    if (value.EventsCurrent >= value.EventsTotal || value.PromoCodesCurrent >= value.PromoCodesTotal)
        return false;
    // Daily dungeons are settled before the act and dungeon data are looked at, so both may be
    // null for them.
    if (dungeonKind == EDungeonKind::DailyDungeon)
        return true;
    if (dungeonKind != EDungeonKind::Regular || !actData || !dungeonData)
        return false;
    const auto& acts = root.AllActs();
    std::size_t actIndex = 0;
    // Acts are matched by pointer, so the caller has to pass the very data object the act holds.
    // Empty slots are skipped but still count towards the index.
    while (actIndex < acts.size() && !(acts[actIndex] && acts[actIndex]->Data() == actData))
        ++actIndex;
    if (actIndex == acts.size())
        return false;
    // From the second act on, a regular dungeon may send without a limit on tries; the rest
    // concerns the first act.
    if (actIndex >= 1)
        return true;
    const auto& dungeons = acts[actIndex]->AllDungeons();
    std::size_t i = 0;
    while (i < dungeons.size() && !(dungeons[i] && dungeons[i]->BaseData() == dungeonData))
        ++i;
    if (i == dungeons.size())
        return false;
    // With limits 3 and 1, the first dungeon may send while its Retries are below 3 and the second
    // only at 0. A third has no entry and so no limit, as when the mode has no data.
    const auto* tries = Data() ? &Data()->DungeonTriesByIndex : nullptr;
    if (!tries || i >= tries->size())
        return true;
    return dungeons[i]->Retries() < (*tries)[i];
}

} // namespace Meta
