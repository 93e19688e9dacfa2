// The root's debug commands: they grant resources, shift timers and finish dungeons for testing on
// a device. The world always knows them; the client offers them only with debugging switched on.

#include <optional>

#include "Meta/Logic/Offers/BundleOffers.h"
#include "Meta/Logic/Offers/Offers.h"
#include "Meta/Logic/Offers/PremiumPass.h"
#include "Meta/Logic/Offers/TimedOffers.h"
#include "Meta/Logic/Offers/UniqueOffers.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/ClientCommands.h"
#include "Meta/Logic/Root/DragonPower.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/Quests.h"
#include "Meta/Logic/Root/Village.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Shared/Base/Sys/Random/Random.h"

namespace Meta {

using Common::Resources::ECurrency;

namespace {

// The function-local static gives the whole process one seed, created on first use. It is handed
// out by reference, so SetDebugRandomSeed writes the same object the village command later reads.
std::optional<std::int32_t>& DebugRandomSeed() noexcept
{
    static std::optional<std::int32_t> seed;
    return seed;
}

} // namespace

// The seed stays in force for every root until it is set again. Passing std::nullopt clears it,
// and the village command then goes back to a default-built generator.
void Root::SetDebugRandomSeed(std::optional<std::int32_t> seed) noexcept { DebugRandomSeed() = seed; }

bool Root::OnDebugGiveResources(const DebugGiveResourcesCommand& cmd)
{
    return ApplyPurchases(cmd.Items, cmd.Location, nullptr, false);
}

bool Root::OnDebugAddDragonPower(const DebugAddDragonPowerCommand& cmd)
{
    if (!_dragonPower || !_dragonPower->DebugAddPower(cmd.Amount))
        return false;
    // Reached only once the power has been accepted, so a refused amount does not touch the
    // tutorials.
    CheckLiveOpsModeTutorials();
    return true;
}

bool Root::OnDebugTime(const DebugTimeCommand& cmd)
{
    // Set before the command is looked at, so a case that finds no offers or no pool to shift
    // still leaves the root dirty.
    IsDirty(true);
    // The value's meaning depends on the case: RefreshEnergy subtracts it as a span of seconds,
    // while TestGameNotifications treats it as a point in time.
    const std::int64_t time = cmd.Time;
    // Each offer of the list shifted, then the offers recheck their states.
    const auto shiftEach = [this](const auto& offers, const auto& shift) {
        // Null entries are skipped. The lambda uses _offers without a test for the recheck, so
        // each caller must test it first.
        for (const auto& offer : offers)
            if (offer)
                shift(*offer);
        _offers->CheckOffersState();
    };
    switch (cmd.DebugCommand) {
    case EDebugCommand::RefreshDailyOffers:
        if (_offers)
            _tickTmDailyOffersLast = _offers->DebugSetOffersRefreshTime(time);
        return true;
    case EDebugCommand::RefreshSpecialOffers:
        if (_offers)
            shiftEach(_offers->AllSpecialOffers(), [time](auto& offer) { offer.DebugSetOfferRefreshTime(time); });
        return true;
    case EDebugCommand::RefreshSteppedOffers:
        if (_offers)
            shiftEach(_offers->AllSteppedOffers(), [time](auto& offer) { offer.DebugSetOfferRefreshTime(time); });
        return true;
    case EDebugCommand::RefreshPremiumPass:
        if (_offers && _offers->PremiumPass())
            _offers->PremiumPass()->DebugSetPremiumPassTime(time);
        return true;
    case EDebugCommand::RefreshEnergy:
        // Moving the stamp back makes the pool look as if that much time had passed: with a period
        // of 600, a time of 1800 puts it three periods back. The amount itself is left for the
        // tick to change.
        if (auto* pool = _energyParams.Find(ECurrency::Energy))
            pool->TickTmLast -= time;
        return true;
    case EDebugCommand::TestGameNotifications:
        if (_offers)
            _tickTmDailyOffersLast = _offers->DebugSetOffersRefreshTime(time + 120);
        // Each pool's next point falls due one second after `time`.
        for (const auto type : {ECurrency::Energy, ECurrency::EnergyDailyDungeon, ECurrency::EnergyPvpArena}) {
            if (auto* pool = _energyParams.Find(type)) {
                pool->Value = pool->Max - 2;
                // For a time of 10000 and a period of 600 the stamp becomes 9401, and TickTmEnergy
                // then gives 10001.
                pool->TickTmLast = time - EnergyReplenishPeriodsInSeconds(type) + 1;
            }
        }
        return true;
    case EDebugCommand::RefreshPacksOffers:
        if (_offers)
            shiftEach(_offers->AllPacksOffers(), [time](auto& offer) { offer.DebugSetPacksRefreshTime(time); });
        return true;
    case EDebugCommand::RefreshBundleOffers:
        if (_offers) {
            if (_offers->BundleOffers())
                _offers->BundleOffers()->DebugSetBundlesRefreshTime(time);
            // Unlike the bundle shift above it, the recheck also runs when there are no bundle
            // offers yet.
            _offers->CheckOffersState();
        }
        return true;
    default:
        return false;
    }
}

bool Root::DebugShowPremiumPass(const DebugShowPremiumPassCommand&)
{
    IsDirty(true);
    // This activates the pass but does not buy it. OnTick also asks for IsPurchased before it
    // gives tokens or ends the pass.
    if (_offers && _offers->PremiumPass())
        _offers->PremiumPass()->SetActive(true);
    return true;
}

bool Root::OnDebugOpenNextDungeon(const DebugOpenNextDungeonCommand& cmd)
{
    // Each pass finishes one dungeon and reads the current act anew. A count of zero or less does
    // nothing and succeeds.
    for (std::int32_t i = 0; i < cmd.DungeonsCount; ++i) {
        // A finished act may unlock the next one, which then is the current act.
        if (_acts.empty())
            return false;
        const auto act = ActCurrent();
        if (static_cast<std::size_t>(i) >= act->AllDungeons().size())
            return false;
        const auto active = act->ActiveDungeons();
        // With nothing active left the command succeeds, even if fewer dungeons were finished than
        // asked.
        if (active.empty())
            return true;
        const auto dungeon = active.back();
        // The qualified name calls the base class's Finish even where the dungeon's own class
        // overrides it. The act is told separately next, and passes any act to unlock to
        // UnlockAct.
        dungeon->DungeonBase::Finish(Raid::ELeave::Full, false);
        act->FinishDungeon(dungeon, [this](const std::shared_ptr<Resources::Act>& next) { UnlockAct(next); });
        if (GetTutorialNewAct())
            SetTutorialStage(ETutorialStage::NewAct);
        // Sent last, so that listeners find the act and the tutorial stage already updated. Stats
        // keeps its default, since no raid was played.
        auto finished = Sys::MakeShared<DungeonFinishedEvent>(dungeon);
        finished->Kind = Raid::Resources::EDungeonKind::Regular;
        finished->Dungeon = dungeon->BaseData();
        finished->Leave = Raid::ELeave::Full;
        World()->SendEvent(finished);
    }
    return true;
}

bool Root::OnDebugRandomVillageRelationshipsCommand(const DebugRandomVillageRelationshipsCommand&)
{
    if (_villageRelationships) {
        const auto& seed = DebugRandomSeed();
        // A new generator is built for each command, so with a fixed seed every run starts from
        // the same point of the same sequence.
        Sys::Random random = seed ? Sys::Random(*seed) : Sys::Random();
        _villageRelationships->RandomReputation(random);
    }
    return true;
}

bool Root::OnDebugChangeQuestCommand(const DebugChangeQuestCommand& cmd)
{
    return _quests && _quests->DebugChangeQuestCommand(cmd.Command, cmd.Name);
}

} // namespace Meta
