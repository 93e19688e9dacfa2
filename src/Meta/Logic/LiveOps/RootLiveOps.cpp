// The meta root's side of the live-ops modes: it owns one object per mode, hands each backend
// refresh and season toggle to its mode and binds the modes again after a load. These members of
// the root are defined here, with the modes, because the modes' classes sit above the root.

#include <algorithm>
#include <string>

#include "Meta/Logic/LiveOps/BattlePass.h"
#include "Meta/Logic/LiveOps/Critterclash.h"
#include "Meta/Logic/LiveOps/DailyDungeon.h"
#include "Meta/Logic/LiveOps/DragonHeart.h"
#include "Meta/Logic/LiveOps/LiveOpsCommands.h"
#include "Meta/Logic/LiveOps/PvpArena.h"
#include "Meta/Logic/LiveOps/PvpArenaCommands.h"
#include "Meta/Logic/LiveOps/ShardHunt.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Resources/BattlePassData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Resources/StartingEquipData.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/StartingEquip/StartingEquip.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Runtime/Log/Log.h"

// Registers the live-ops commands with the type system and carries them from the world to the mode
// that answers them. A command reaches a root member through Handle; the member fetches its mode
// with a typed accessor, returns false when the mode is absent and otherwise passes the command's
// fields on. The mode objects are held in root fields of a wider type, so the accessors cast at
// each call and give null for an unfilled field. EnsureLiveOps fills those fields, and
// InitializeLiveOps hands environment, accessor and data to objects that already exist.
SYS_DEFINE_TYPE(Meta::RefreshDailyDungeonStateCommand, "Vorlenmark.Meta.RefreshDailyDungeonStateCommand")
{
    t.Module("Meta.Logic").Base<Meta::RefreshLiveOpsStateCommand<Meta::DailyDungeonState::GroupState,
                                                                  Meta::LiveOpsState::ParticipantInfo>>();
}

SYS_DEFINE_TYPE(Meta::ClaimDailyDungeonRewardCommand, "Vorlenmark.Meta.ClaimDailyDungeonRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

// The refresh commands share one template base and differ in the GroupState they name, here the
// dragon heart's.
SYS_DEFINE_TYPE(Meta::RefreshDragonHeartStateCommand, "Vorlenmark.Meta.RefreshDragonHeartStateCommand")
{
    t.Module("Meta.Logic").Base<Meta::RefreshLiveOpsStateCommand<Meta::DragonHeartState::GroupState,
                                                                  Meta::LiveOpsState::ParticipantInfo>>();
}

SYS_DEFINE_TYPE(Meta::ClaimDragonHeartReward, "Vorlenmark.Meta.ClaimDragonHeartReward")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // The string is the registered name and the pointer is the member behind it. Renaming the
    // member leaves the registered name as it was, so the two have to be changed with care.
    t.Field("SeasonId", &Meta::ClaimDragonHeartReward::SeasonId);
    t.Field("RoomId", &Meta::ClaimDragonHeartReward::RoomId);
}

// Carries the season along, so that the mode can tell which previous state the sender means;
// OnClearDragonHeartPrevState passes it on unchanged.
SYS_DEFINE_TYPE(Meta::ClearDragonHeartPrevStateCommand, "Vorlenmark.Meta.ClearDragonHeartPrevStateCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("SeasonId", &Meta::ClearDragonHeartPrevStateCommand::SeasonId);
}

SYS_DEFINE_TYPE(Meta::RefreshCritterclashStateCommand, "Vorlenmark.Meta.RefreshCritterclashStateCommand")
{
    t.Module("Meta.Logic").Base<Meta::RefreshLiveOpsStateCommand<Meta::CritterclashState::GroupState,
                                                                  Meta::LiveOpsState::ParticipantInfo>>();
}

// Registers no field: the command's arrival is the whole message, and OnRefuseCritterclash ignores
// its argument.
SYS_DEFINE_TYPE(Meta::RefuseCritterclashCommand, "Vorlenmark.Meta.RefuseCritterclashCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(Meta::RefreshShardHuntStateCommand, "Vorlenmark.Meta.RefreshShardHuntStateCommand")
{
    t.Module("Meta.Logic").Base<Meta::RefreshLiveOpsStateCommand<Meta::ShardHuntState::GroupState,
                                                                  Meta::LiveOpsState::ParticipantInfo>>();
}

SYS_DEFINE_TYPE(Meta::ClaimShardHuntRewardCommand, "Vorlenmark.Meta.ClaimShardHuntRewardCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
}

SYS_DEFINE_TYPE(Meta::GiveBattlePassRewardCommand, "Vorlenmark.Meta.GiveBattlePassRewardCommand")
{
    using C = Meta::GiveBattlePassRewardCommand;
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Id", &C::Id);
    t.Field("Type", &C::Type);
    // The runtime type of Data chooses the mode in OnGiveBattlePassReward; Id and Type are only
    // passed on.
    t.Field("Data", &C::Data);
}

SYS_DEFINE_TYPE(Meta::ToggleLiveOpsCommand, "Vorlenmark.Meta.ToggleLiveOpsCommand")
{
    t.Module("Meta.Logic").Base<Tidewell::WorldCommand>();
    // GetMode turns Kind into a mode. A kind it does not know, or one whose mode is absent, makes
    // the toggle return false before Info is used.
    t.Field("Kind", &Meta::ToggleLiveOpsCommand::Kind);
    t.Field("Info", &Meta::ToggleLiveOpsCommand::Info);
}

namespace Meta {

using Raid::Resources::EDungeonKind;

namespace {

// Adapts a member of the root to the callback the world expects, dropping the two leading numbers
// and unwrapping the shared pointer. The handler's bool goes back to the world as the command's
// result.
template <class C>
void Handle(Root& root, bool (Root::*handler)(const C&))
{
    // The callback holds the root by reference, not by ownership, so the root has to outlive every
    // call the world makes to it.
    root.World()->RegisterCommand<C>(
        [&root, handler](std::uint32_t, std::uint32_t, const std::shared_ptr<C>& cmd) { return (root.*handler)(*cmd); });
}

// Builds the log line of a refresh, for example groupUid='g1' count=3 finished=False. A count of 0
// is the case ParticipantsOf turns into null.
template <class C>
std::string RefreshLine(const C& cmd)
{
    return "groupUid='" + cmd.GroupUid + "' count=" + std::to_string(cmd.Participants.Count()) +
           " finished=" + (cmd.IsFinished ? "True" : "False");
}

// An empty dictionary stands for participants the backend did not send.
template <class C>
const LiveOpsStateParticipants::Participants* ParticipantsOf(const C& cmd)
{
    // The pointer borrows the command's own dictionary and is valid only as long as the command. A
    // mode that needs the participants later has to copy them during Refresh.
    return cmd.Participants.Count() > 0 ? &cmd.Participants : nullptr;
}

} // namespace

// Lists the concrete mode classes, the same five that GetMode can return and InitializeLiveOps
// recognises. A new mode has to be added in all three places.
std::vector<const Sys::TypeInfo*> Root::LiveOpsTypes()
{
    return {&Sys::TypeOf<Meta::DailyDungeon>(), &Sys::TypeOf<Meta::Critterclash>(), &Sys::TypeOf<Meta::ShardHunt>(),
            &Sys::TypeOf<Meta::DragonHeart>(),
            &Sys::TypeOf<Meta::PvpArena>()};
}

// The type given to Handle has to be the one the member takes, or the line does not compile. A
// command left out here never reaches its member, even when its type is registered above.
void Root::RegisterLiveOpsCommands()
{
    Handle<RefreshDailyDungeonStateCommand>(*this, &Root::OnRefreshDailyDungeonState);
    Handle<ClaimDailyDungeonRewardCommand>(*this, &Root::OnClaimDailyDungeonReward);
    Handle<ToggleLiveOpsCommand>(*this, &Root::OnToggleLiveOps);
    Handle<RefreshShardHuntStateCommand>(*this, &Root::OnRefreshShardHuntState);
    Handle<ClaimShardHuntRewardCommand>(*this, &Root::OnClaimShardHuntReward);
    Handle<RefreshCritterclashStateCommand>(*this, &Root::OnRefreshCritterclashState);
    Handle<RefuseCritterclashCommand>(*this, &Root::OnRefuseCritterclash);
    Handle<GiveBattlePassRewardCommand>(*this, &Root::OnGiveBattlePassReward);
    Handle<RefreshDragonHeartStateCommand>(*this, &Root::OnRefreshDragonHeartState);
    Handle<ClaimDragonHeartReward>(*this, &Root::OnClaimDragonHeartReward);
    Handle<ClearDragonHeartPrevStateCommand>(*this, &Root::OnClearDragonHeartPrevState);
    Handle<RefreshPvpArenaStateCommand>(*this, &Root::OnRefreshPvpArenaState);
    Handle<RefreshPvpArenaTopCommand>(*this, &Root::OnRefreshPvpArenaTop);
    Handle<ClaimPvpArenaDailyRewardCommand>(*this, &Root::OnClaimPvpArenaDailyReward);
    Handle<ClaimPvpArenaChestCommand>(*this, &Root::OnClaimPvpArenaChestReward);
    Handle<DebugSetPvpArenaPassPointsCommand>(*this, &Root::OnDebugSetPvpArenaPassPoints);
    Handle<ClearPvpArenaResultsCommand>(*this, &Root::OnClearPvpArenaResultsCommand);
}

// The cast gives null both for an empty field and for an object of another class. Callers
// therefore need one null test, and EnsureDailyDungeon treats both cases as a missing mode.
std::shared_ptr<Meta::DailyDungeon> Root::DailyDungeon() const
{
    return std::dynamic_pointer_cast<Meta::DailyDungeon>(_dailyDungeon);
}

std::shared_ptr<Meta::DragonHeart> Root::DragonHeart() const
{
    return std::dynamic_pointer_cast<Meta::DragonHeart>(_dragonHeart);
}

// The returned pointer shares ownership of the mode itself, seen through its offers interface.
// Without the mode it is null.
std::shared_ptr<IDragonHeartOffers> Root::DragonHeartOffers() const
{
    return DragonHeart();
}

std::shared_ptr<Meta::Critterclash> Root::Critterclash() const
{
    return std::dynamic_pointer_cast<Meta::Critterclash>(_critterClash);
}

std::shared_ptr<Meta::ShardHunt> Root::ShardHunt() const
{
    return std::dynamic_pointer_cast<Meta::ShardHunt>(_shardHunt);
}

// Widens the typed accessors to the common base, so that toggles and tutorial marks need no branch
// per mode. Null has two causes, an unlisted kind and a mode not yet made, and callers cannot tell
// them apart.
std::shared_ptr<LiveOpsMode> Root::GetMode(EDungeonKind kind) const
{
    switch (kind) {
    case EDungeonKind::DailyDungeon:
        return DailyDungeon();
    case EDungeonKind::DragonHeart:
        return DragonHeart();
    case EDungeonKind::Critterclash:
        return Critterclash();
    case EDungeonKind::ShardHunt:
        return ShardHunt();
    case EDungeonKind::PvpArena:
        return PvpArena();
    default:
        return nullptr;
    }
}

namespace {

// Gives a default season for an absent mode, so the season getters below can be called before
// EnsureLiveOps has run.
LiveOpsMode::SeasonInfoBrief SeasonOf(const std::shared_ptr<LiveOpsMode>& mode)
{
    return mode ? mode->SeasonInfo() : LiveOpsMode::SeasonInfoBrief{};
}

} // namespace

LiveOpsMode::SeasonInfoBrief Root::DailyDungeonSeasonInfo() const { return SeasonOf(DailyDungeon()); }
LiveOpsMode::SeasonInfoBrief Root::DragonHeartSeasonInfo() const { return SeasonOf(DragonHeart()); }
LiveOpsMode::SeasonInfoBrief Root::PvpArenaSeasonInfo() const { return SeasonOf(PvpArena()); }
LiveOpsMode::SeasonInfoBrief Root::CritterclashSeasonInfo() const { return SeasonOf(Critterclash()); }
LiveOpsMode::SeasonInfoBrief Root::ShardHuntSeasonInfo() const { return SeasonOf(ShardHunt()); }

// Collects the dungeons that exist now, in the fixed order daily dungeon, dragon heart, arena.
// Each step of the chain is tested, so the list holds no null entry, and it is empty when no mode
// has a state with a dungeon.
std::vector<std::shared_ptr<DungeonBase>> Root::LiveOpsDungeons() const
{
    std::vector<std::shared_ptr<DungeonBase>> dungeons;
    if (const auto daily = DailyDungeon(); daily && daily->State() && daily->State()->Dungeon())
        dungeons.push_back(daily->State()->Dungeon());
    if (const auto heart = DragonHeart(); heart && heart->State() && heart->State()->Dungeon())
        dungeons.push_back(heart->State()->Dungeon());
    if (const auto arena = PvpArena(); arena && arena->State() && arena->State()->Dungeon())
        dungeons.push_back(arena->State()->Dungeon());
    return dungeons;
}

// Has to run once the world is there, since new modes are made in it. A mode that is already
// present keeps its object and its progress, so repeated calls do not reset it.
void Root::EnsureLiveOps()
{
    EnsureDailyDungeon();
    EnsureDragonHeart();
    EnsurePvpArena();
    EnsureCritterclash();
    EnsureShardHunt();
}

void Root::EnsureDailyDungeon()
{
    if (!DailyDungeon()) {
        _dailyDungeon = Tidewell::MakeObject<Meta::DailyDungeon>(*World(), _mdata ? _mdata->DailyDungeon : nullptr, _env,
                                                                  Accessor());
        // Marks the root dirty only when a mode was really made; an ordinary repeat call leaves
        // the flag alone.
        IsDirty(true);
    }
    // Stands outside the branch so that a mode which was already there is given its pass too. The
    // dereference relies on the branch above having filled the field.
    DailyDungeon()->EnsureHorrorPass();
}

void Root::EnsureDragonHeart()
{
    if (DragonHeart())
        return;
    // Without the data root the mode is still made, with null data. Users of Data() therefore test
    // it first, as StartingEquipSets does.
    _dragonHeart = Tidewell::MakeObject<Meta::DragonHeart>(*World(), _mdata ? _mdata->DragonHeart : nullptr, _env, Accessor());
    IsDirty(true);
}

// The group, state and participants go to the mode as sent; whether the refresh is accepted is the
// mode's answer.
bool Root::OnRefreshDragonHeartState(const RefreshDragonHeartStateCommand& cmd)
{
    Core::Log::Message(RefreshLine(cmd));
    const auto mode = DragonHeart();
    return mode && mode->Refresh(cmd.GroupUid, cmd.State, ParticipantsOf(cmd), cmd.IsFinished);
}

bool Root::OnClaimDragonHeartReward(const ClaimDragonHeartReward& cmd)
{
    const auto mode = DragonHeart();
    if (!mode)
        return false;
    // ApplyRewards gives one reward drawn from its list: every room a claim of all rooms marks
    // taken is paid instead, or the others would be lost.
    const auto payout = [this](std::span<const std::shared_ptr<Platform::Logic::Resources::Resource>> rewards,
                               const ApplyRewardEventFactory& createEvent, std::string_view location) {
        // A single reward returns what ApplyRewards returns, while a longer list returns its size:
        // three rooms give 3. An empty list also takes the second path and gives 0. The cast keeps
        // both returns of one type, which a lambda with a deduced return type requires.
        if (rewards.size() == 1)
            return ApplyRewards(rewards, createEvent, location);
        ApplyAllRewards(rewards, createEvent, location);
        return static_cast<std::int32_t>(rewards.size());
    };
    // The mode gets the payout as a callback: it finds the rewards for the season and room, and
    // the root, which owns the granting, pays them.
    return mode->OnClaimReward(cmd.SeasonId, cmd.RoomId, payout);
}

bool Root::OnClearDragonHeartPrevState(const ClearDragonHeartPrevStateCommand& cmd)
{
    const auto mode = DragonHeart();
    return mode && mode->OnClearPrevState(cmd.SeasonId);
}

// Does nothing for a kind without a mode. Once the mark is set, NeedShowModeTutorial no longer
// offers that mode's introduction.
void Root::SetLiveOpsTutorialShowed(EDungeonKind kind)
{
    if (const auto mode = GetMode(kind))
        mode->SetTutorialShowed();
}

// Pairs each set with the configuration it was made for, and the lookups below match on the
// configuration. Either half of a pair can be null: the dragon heart is listed even without data,
// while the arena's attack and defense sets are listed only with it.
std::vector<Root::StartingEquipSet> Root::StartingEquipSets() const
{
    std::vector<StartingEquipSet> sets;
    if (const auto heart = DragonHeart())
        sets.emplace_back(heart->StartingEquip(), heart->Data() ? heart->Data()->StartingEquip : nullptr);
    if (const auto arena = PvpArena(); arena && arena->Data()) {
        sets.emplace_back(arena->AttackStartingEquip(), arena->Data()->AttackStartingEquip);
        sets.emplace_back(arena->DefenseStartingEquip(), arena->Data()->DefenseStartingEquip);
    }
    return sets;
}

std::shared_ptr<Meta::StartingEquip> Root::FindStartingEquip(const std::shared_ptr<Resources::StartingEquip>& config) const
{
    // The early return is needed: a dragon heart without data is listed with a null configuration,
    // and a null argument would otherwise match that entry.
    if (!config)
        return nullptr;
    for (const auto& [set, setConfig] : StartingEquipSets())
        if (setConfig == config)
            return set;
    return nullptr;
}

// Finds the starting-equipment slot a purchased item belongs to by comparing pointers, so the item
// has to be the same resource object the configuration holds. The search stops at the first match,
// and an item found nowhere gives false.
bool Root::OnPurchaseStartingEquipSlot(const std::shared_ptr<Common::Resources::PurchasableItemData>& data)
{
    if (!data)
        return false;
    for (const auto& [set, config] : StartingEquipSets()) {
        if (!set || !config)
            continue;
        for (const auto& group : config->Slots) {
            // This list is tested before the slot prices, so an item found in it is answered with
            // true and BuySlot is not called for it.
            if (std::find(group.BuyItems.begin(), group.BuyItems.end(), data) != group.BuyItems.end())
                return true;
            for (std::size_t index = 0; index < group.Slots.size(); ++index)
                if (group.Slots[index].price == data)
                    return set->BuySlot(group.Type, static_cast<std::int32_t>(index));
        }
    }
    return false;
}

void Root::EnsureCritterclash()
{
    if (Critterclash())
        return;
    _critterClash =
        Tidewell::MakeObject<Meta::Critterclash>(*World(), _mdata ? _mdata->Critterclash : nullptr, _env, Accessor());
    IsDirty(true);
}

// This mode's Refresh takes no participants, which is why the log line leaves out their count.
bool Root::OnRefreshCritterclashState(const RefreshCritterclashStateCommand& cmd)
{
    Core::Log::Message("groupUid='" + cmd.GroupUid + "' finished=" + (cmd.IsFinished ? "True" : "False"));
    const auto mode = Critterclash();
    return mode && mode->Refresh(cmd.GroupUid, cmd.State, cmd.IsFinished);
}

bool Root::OnRefuseCritterclash(const RefuseCritterclashCommand&)
{
    const auto mode = Critterclash();
    return mode && mode->OnRefuse();
}

void Root::EnsureShardHunt()
{
    if (ShardHunt())
        return;
    _shardHunt = Tidewell::MakeObject<Meta::ShardHunt>(*World(), _mdata ? _mdata->ShardHunt : nullptr, _env, Accessor());
    IsDirty(true);
}

bool Root::OnRefreshShardHuntState(const RefreshShardHuntStateCommand& cmd)
{
    Core::Log::Message("groupUid='" + cmd.GroupUid + "' finished=" + (cmd.IsFinished ? "True" : "False"));
    const auto mode = ShardHunt();
    // An empty participants dictionary arrives at the mode as null, so it can tell "not sent" from
    // a real list.
    return mode && mode->Refresh(cmd.GroupUid, cmd.State, ParticipantsOf(cmd), cmd.IsFinished);
}

bool Root::OnClaimShardHuntReward(const ClaimShardHuntRewardCommand&)
{
    const auto mode = ShardHunt();
    return mode && mode->OnClaimReward();
}

bool Root::OnRefreshDailyDungeonState(const RefreshDailyDungeonStateCommand& cmd)
{
    Core::Log::Message(RefreshLine(cmd));
    const auto mode = DailyDungeon();
    return mode && mode->Refresh(cmd.GroupUid, cmd.State, ParticipantsOf(cmd), cmd.IsFinished);
}

bool Root::OnClaimDailyDungeonReward(const ClaimDailyDungeonRewardCommand&)
{
    const auto mode = DailyDungeon();
    return mode && mode->OnClaimReward();
}

// The season is changed before the offers are checked, because the check has to see the new
// season. True means that the mode was found and given the info.
bool Root::OnToggleLiveOps(const ToggleLiveOpsCommand& cmd)
{
    const auto mode = GetMode(cmd.Kind);
    if (!mode)
        return false;
    mode->ToggleSeasonInfo(cmd.Info);
    // Offers bound to a season appear or end at once, not at the next tick.
    if (_offers)
        _offers->CheckOffersState();
    return true;
}

// Tells the passes apart by the class of their data. A null Data fails all three casts and ends in
// false, as does a pass of another class.
bool Root::OnGiveBattlePassReward(const GiveBattlePassRewardCommand& cmd)
{
    if (std::dynamic_pointer_cast<Resources::HorrorPass>(cmd.Data)) {
        const auto mode = DailyDungeon();
        return mode && mode->OnGiveReward(cmd.Data, cmd.Id, cmd.Type);
    }
    if (std::dynamic_pointer_cast<Resources::ShardHuntPass>(cmd.Data)) {
        const auto mode = ShardHunt();
        return mode && mode->OnGiveReward(cmd.Data, cmd.Id, cmd.Type);
    }
    if (std::dynamic_pointer_cast<Resources::PvpArenaPass>(cmd.Data)) {
        const auto mode = PvpArena();
        // The arena is given no pass data, unlike the two modes above, so the class test is the
        // only use made of Data here.
        return mode && mode->OnGiveReward(cmd.Id, cmd.Type);
    }
    return false;
}

// Lists the premium passes to offer after a lost raid. The daily dungeon's pass depends on the
// raid's kind, the hunt's on its season being open to this player.
std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> Root::LoseRaidPassOffers(EDungeonKind kind) const
{
    std::vector<std::shared_ptr<Common::Resources::PurchasableItemData>> items;
    // Skips a pass that is absent, already premium or without an item to sell, so the list holds
    // no null. The raw pointer is used only during the call, while the caller's temporary shared
    // pointer keeps the pass alive.
    const auto offer = [&](const BaseBattlePass* pass) {
        if (pass && !pass->IsPremiumPurchased() && pass->Data() && pass->Data()->PremiumPurchasableItem)
            items.push_back(pass->Data()->PremiumPurchasableItem);
    };
    if (const auto daily = DailyDungeon(); daily && kind == EDungeonKind::DailyDungeon)
        offer(daily->HorrorPass().get());
    // The administrator right counts here because this only shows an offer.
    // CanApplyBattlePassPremium passes false instead, so an offer seen through that right alone is
    // not granted.
    if (const auto hunt = ShardHunt(); hunt && hunt->SeasonInfo().CanJoin(IsLiveOpsAdmin()))
        offer(hunt->ShardHuntPassCurrent().get());
    return items;
}

// Gives the current dungeon of the daily dungeon, the dragon heart or the arena. Other kinds give
// null, as does a mode without a state, so callers have to test the result.
std::shared_ptr<DungeonBase> Root::LiveOpsDungeon(EDungeonKind kind) const
{
    if (kind == EDungeonKind::DragonHeart) {
        const auto mode = DragonHeart();
        return mode && mode->State() ? mode->State()->Dungeon() : nullptr;
    }
    if (kind == EDungeonKind::PvpArena) {
        const auto arena = PvpArena();
        return arena && arena->State() ? arena->State()->Dungeon() : nullptr;
    }
    if (kind != EDungeonKind::DailyDungeon)
        return nullptr;
    const auto mode = DailyDungeon();
    return mode && mode->State() ? mode->State()->Dungeon() : nullptr;
}

// Only the arena and the dragon heart supply a level here. A daily dungeon raid gets null even
// when LiveOpsDungeon finds its dungeon.
std::shared_ptr<Raid::Resources::LevelGenerationOptions> Root::LiveOpsLevel(EDungeonKind kind) const
{
    if (kind == EDungeonKind::PvpArena) {
        const auto arena = PvpArena();
        return arena ? arena->LevelCurrent() : nullptr;
    }
    if (kind != EDungeonKind::DragonHeart)
        return nullptr;
    const auto mode = DragonHeart();
    return mode ? mode->LevelCurrent() : nullptr;
}

// Finds the pass a premium is bound to, trying the daily dungeon, then the hunt, then the arena.
// The hunt's branch needs a real purchase: with throughPurchase false its pass goes on to the
// arena's check.
bool Root::BuyBattlePassPremium(const std::shared_ptr<Platform::Logic::Resources::Resource>& bind, bool throughPurchase)
{
    if (!bind)
        return false;
    // Compares the data objects by pointer, so only the pass of the current HorrorPass matches;
    // the data of another one falls through to the branches below.
    if (const auto daily = DailyDungeon(); daily && daily->HorrorPass() && daily->HorrorPass()->Data() == bind)
        return daily->HorrorPass()->BuyPremium();
    if (const auto huntPass = std::dynamic_pointer_cast<Resources::ShardHuntPass>(bind); huntPass && throughPurchase) {
        const auto hunt = ShardHunt();
        if (!hunt)
            return false;
        // The current season's pass comes with its first group; a premium paid before that would
        // be lost, so the purchase makes the pass.
        if (hunt->Data() && hunt->Data()->GetPass(hunt->SeasonInfo().Version) == huntPass)
            hunt->EnsurePass(huntPass);
        // A pass that is not the current season's skips EnsurePass and comes straight here,
        // leaving the mode to decide whether it can still be bought.
        return hunt->BuyPremium(huntPass);
    }
    return BuyPvpArenaPassPremium(bind, throughPurchase);
}

void Root::AddHorrorPassRaidPoints(std::int32_t amount) { AddHorrorPassPoints(amount, true); }

// Shared by raid and other sources; fromRaid tells the pass which one it is.
void Root::AddHorrorPassPoints(std::int32_t amount, bool fromRaid)
{
    const auto mode = DailyDungeon();
    // The test for a positive amount has to come before the cast to unsigned: -1 would become
    // 4294967295 points. Zero is dropped as well.
    if (mode && mode->HorrorPass() && amount > 0)
        mode->HorrorPass()->AddPoints(static_cast<std::uint32_t>(amount), fromRaid);
}

// Hands a finished raid to the mode it was fought in, if the fingerprints agree. A mismatch is
// dropped silently, as nothing is returned, and kinds other than the three handled here are
// ignored.
void Root::SettleLiveOpsRaid(const FinishRaidCommand& cmd)
{
    if (cmd.Kind == EDungeonKind::DragonHeart) {
        // A mode without a current state has the all-ones fingerprint a raid may carry too: the
        // state is required, so such a finish is not settled.
        const auto mode = DragonHeart();
        if (mode && mode->State() && mode->FingerPrint() == cmd.FingerPrint)
            mode->OnFinishRaid(cmd.Leave, cmd.Stats, cmd.RaidScore, cmd.Cards, cmd.Relics, cmd.Potions);
        return;
    }
    if (cmd.Kind == EDungeonKind::PvpArena) {
        // A mode without a season group has the all-ones fingerprint too: only a current group
        // settles a fight.
        const auto arena = PvpArena();
        if (arena && arena->State() && arena->FingerPrint() == cmd.FingerPrint)
            arena->OnFinishRaid(cmd.Leave);
        return;
    }
    if (cmd.Kind != EDungeonKind::DailyDungeon)
        return;
    const auto mode = DailyDungeon();
    if (mode && mode->FingerPrint() == cmd.FingerPrint)
        mode->OnFinishRaid(cmd.Leave);
}

// Tries the known classes in turn and returns true for the first that fits, so false tells the
// caller that the object is not a live-ops one. Pointer casts give null on a mismatch instead of
// throwing, which lets the chain go on.
bool Root::InitializeLiveOps(Tidewell::WorldObject& obj)
{
    if (auto* daily = dynamic_cast<Meta::DailyDungeon*>(&obj)) {
        // The data comes from the same _mdata member that EnsureDailyDungeon uses, so a loaded
        // mode and a new one end up with the same configuration.
        daily->Initialize(_env, Accessor(), _mdata ? _mdata->DailyDungeon : nullptr);
        return true;
    }
    if (auto* heart = dynamic_cast<Meta::DragonHeart*>(&obj)) {
        heart->Initialize(_env, Accessor(), _mdata ? _mdata->DragonHeart : nullptr);
        return true;
    }
    if (auto* critterclash = dynamic_cast<Meta::Critterclash*>(&obj)) {
        critterclash->Initialize(_env, Accessor(), _mdata ? _mdata->Critterclash : nullptr);
        return true;
    }
    if (auto* arena = dynamic_cast<Meta::PvpArena*>(&obj)) {
        arena->Initialize(_env, Accessor(), _mdata ? _mdata->PvpArena : nullptr);
        return true;
    }
    if (auto* hunt = dynamic_cast<Meta::ShardHunt*>(&obj)) {
        hunt->Initialize(_env, Accessor(), _mdata ? _mdata->ShardHunt : nullptr);
        return true;
    }
    // The hunt's state is an object of its own in the world and needs only the environment.
    if (auto* state = dynamic_cast<ShardHuntState*>(&obj)) {
        state->Initialize(_env);
        return true;
    }
    // Casting to the base class covers the passes that derive from it with one branch. No data is
    // handed over here, unlike for the modes.
    if (auto* pass = dynamic_cast<BaseBattlePass*>(&obj)) {
        pass->Initialize(_env, Accessor());
        return true;
    }
    return false;
}

} // namespace Meta
