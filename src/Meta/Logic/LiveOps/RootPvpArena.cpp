// The meta root's side of the PvP arena: the mode object, its commands and what the rest of the
// root asks of it (the fight's level, the pass premium bit, the deck check after a load). These
// members of the root are defined here, with the arena, because the arena's classes sit above
// the root.

#include <string>

#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/LiveOps/PvpArenaCommands.h"
#include "Meta/Logic/Resources/ChestRewardData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Village/IVillageEnvironment.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"

SYS_DEFINE_TYPE(Meta::RefreshPvpArenaStateCommand, "Vorlenmark.Meta.RefreshPvpArenaStateCommand")
{
    t.Module("Meta.Logic").Base<Meta::RefreshLiveOpsStateCommand<Meta::PvpArenaState::GroupState,
                                                                  Meta::PvpArenaState::ParticipantInfoPvp>>();
    t.Field("IsFull", &Meta::RefreshPvpArenaStateCommand::IsFull);
}

SYS_DEFINE_TYPE(Meta::RefreshPvpArenaTopCommand, "Vorlenmark.Meta.RefreshPvpArenaTopCommand")
{
    using C = Meta::RefreshPvpArenaTopCommand;
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("GroupUid", &C::GroupUid);
    t.Field("ParticipantsTop", &C::ParticipantsTop);
    t.Field("IsFull", &C::IsFull);
}

SYS_DEFINE_TYPE(Meta::ClaimPvpArenaDailyRewardCommand, "Vorlenmark.Meta.ClaimPvpArenaDailyRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(Meta::ClaimPvpArenaChestCommand, "Vorlenmark.Meta.ClaimPvpArenaChestCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("LeagueIndex", &Meta::ClaimPvpArenaChestCommand::LeagueIndex);
}

SYS_DEFINE_TYPE(Meta::DebugSetPvpArenaPassPointsCommand, "Vorlenmark.Meta.DebugSetPvpArenaPassPointsCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Amount", &Meta::DebugSetPvpArenaPassPointsCommand::Amount);
}

SYS_DEFINE_TYPE(Meta::ClearPvpArenaResultsCommand, "Vorlenmark.Meta.ClearPvpArenaResultsCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

namespace Meta {

using Raid::Resources::EDungeonKind;

namespace {

// An empty dictionary stands for participants the backend did not send.
const PvpArenaState::Participants* Sent(const PvpArenaState::Participants& participants)
{
    // A backend that sent an empty group looks the same here as one that sent no list, so Refresh
    // and RefreshTop get a null pointer in both cases.
    return participants.Count() > 0 ? &participants : nullptr;
}

} // namespace

// The member is held under a more general type, so the arena is reached by a cast that yields null
// when nothing is stored or the object is of another type. Callers test the result before using
// it.
std::shared_ptr<Meta::PvpArena> Root::PvpArena() const
{
    return std::dynamic_pointer_cast<Meta::PvpArena>(_pvpArena);
}

// Can be called again at no cost to the player: the mode and the energy entry are created when
// missing, and existing ones are kept. The root is marked dirty just in the branches that add
// something.
void Root::EnsurePvpArena()
{
    // Without loaded meta data the mode is still created, with null data, and the starting energy
    // below becomes 0.
    const auto data = _mdata ? _mdata->PvpArena : nullptr;
    if (!PvpArena()) {
        _pvpArena = Tidewell::MakeObject<Meta::PvpArena>(*World(), data, _env, Accessor());
        IsDirty(true);
    }
    // Runs for a mode that was already there as well as for a new one. The block above has stored
    // a mode by now, which is why the result is used without a test.
    PvpArena()->EnsureState();
    // The key test protects the energy a player already has; without it a later call would put the
    // balance back to the initial amount.
    if (!_energyParams.ContainsKey(Common::Resources::ECurrency::EnergyPvpArena)) {
        const auto initial = data ? data->EnergyInitial : 0;
        _energyParams.Add(Common::Resources::ECurrency::EnergyPvpArena, EnergyParams{initial, initial, 0});
        IsDirty(true);
    }
}

void Root::CheckPvpArenaItems()
{
    if (const auto mode = PvpArena())
        mode->CheckItems();
}

bool Root::IsPvpArenaPassPremiumPurchased() const
{
    const auto mode = PvpArena();
    return mode && mode->BattlePass() && mode->BattlePass()->IsPremiumPurchased();
}

void Root::StartPvpArenaRaid(const EnemyInfo& enemyInfo)
{
    // A fight without a season group changes nothing in the arena.
    if (const auto mode = PvpArena(); mode && mode->State())
        mode->OnStartRaid(enemyInfo);
}

bool Root::AddPvpArenaChestKeys(const Common::Resources::CurrencyEntry& keys, std::int32_t amount)
{
    // The keys name their league through the bound resource. An entry bound to anything else fails
    // the cast and is refused.
    const auto league = std::dynamic_pointer_cast<Resources::PvpArenaLeagueData>(keys.Bind);
    const auto mode = PvpArena();
    if (!league || !mode || !mode->State())
        return false;
    // Keys are counted unsigned: a negative amount would wrap into a heap of chests.
    if (amount < 1) {
        Core::Log::Warning("PvP arena keys of " + std::to_string(amount) + " for league " + league->GetName() + " ignored");
        return false;
    }
    // The cast to unsigned relies on the check above, which leaves amounts of 1 and more.
    mode->State()->AddChestKey(*league, static_cast<std::uint32_t>(amount));
    return true;
}

bool Root::BuyPvpArenaPassPremium(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind, bool throughArena)
{
    const auto mode = PvpArena();
    const auto pass = mode ? mode->BattlePass() : nullptr;
    // Compares the resource objects themselves: the purchase must be bound to the data of the pass
    // the arena holds now. A purchase bound to another pass is turned down before any premium is
    // granted.
    if (!pass || !bind || pass->Data() != bind)
        return false;
    // The flag picks the route: the mode's own purchase method, or the pass directly, which
    // bypasses the mode.
    return throughArena ? mode->BuyBattlePassPremium() : pass->BuyPremium();
}

bool Root::OnRefreshPvpArenaState(const RefreshPvpArenaStateCommand& cmd)
{
    // Logged before the arena is looked up, so a refresh that arrives without a mode still leaves
    // a trace.
    Core::Log::Message("groupUid='" + cmd.GroupUid + "' count=" + std::to_string(cmd.Participants.Count()) +
                       " finished=" + (cmd.IsFinished ? "True" : "False"));
    const auto mode = PvpArena();
    return mode && mode->Refresh(cmd.GroupUid, _userId, cmd.State, Sent(cmd.Participants), cmd.IsFull, cmd.IsFinished);
}

bool Root::OnRefreshPvpArenaTop(const RefreshPvpArenaTopCommand& cmd)
{
    Core::Log::Message("groupUid='" + cmd.GroupUid + "' count=" + std::to_string(cmd.ParticipantsTop.Count()));
    const auto mode = PvpArena();
    return mode && mode->RefreshTop(cmd.GroupUid, Sent(cmd.ParticipantsTop), cmd.IsFull);
}

bool Root::OnClaimPvpArenaDailyReward(const ClaimPvpArenaDailyRewardCommand&)
{
    const auto mode = PvpArena();
    return mode && mode->ClaimDailyReward();
}

bool Root::OnClaimPvpArenaChestReward(const ClaimPvpArenaChestCommand& cmd)
{
    const auto mode = PvpArena();
    const auto env = _env;
    // The environment is checked before the mode starts the claim, because the callback uses it
    // without a test. The callback holds its own shared pointer, so the environment stays alive as
    // long as the callback does.
    return mode && env &&
           mode->OnClaimChestReward(cmd.LeagueIndex, [env](const std::shared_ptr<Resources::ChestRewardData>& chest,
                                                           const IVillageEnvironment::ApplyRewardEventFactory& createEvent) {
               env->ApplyReward(chest, createEvent, "PvpArenaChest");
           });
}

bool Root::OnDebugSetPvpArenaPassPoints(const DebugSetPvpArenaPassPointsCommand& cmd)
{
    const auto mode = PvpArena();
    if (mode && mode->BattlePass() && cmd.Amount > 0)
        mode->BattlePass()->ForceSetPoints(static_cast<std::uint32_t>(cmd.Amount));
    // Reports success even when the arena, its pass or a positive amount is missing; in those
    // cases the points stay as they were.
    return true;
}

bool Root::OnClearPvpArenaResultsCommand(const ClearPvpArenaResultsCommand&)
{
    const auto mode = PvpArena();
    return mode && mode->ClearRaidResults();
}

} // namespace Meta
