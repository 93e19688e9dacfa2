// The root's side of a raid: finding the profile dungeon a raid runs in, its levels and entry
// cost, the start with its checks, the mirrors of the running raid, and the finish, which credits
// the loot, settles the dungeon and its stars and forgets the raid.
//
// The finish never stops half-way: every entry that cannot be credited is logged and skipped, and
// the raid record is always cleared at the end, so a finish sent again finds no raid in progress
// and cannot credit the loot a second time.

#include <algorithm>
#include <string>

#include "Common/Logic/Currencies/Wallet.h"
#include "Meta/Logic/Resources/ActData.h"
#include "Meta/Logic/Resources/DataRoot.h"
#include "Meta/Logic/Root/Acts.h"
#include "Meta/Logic/Root/Buildings.h"
#include "Meta/Logic/Root/MetaCommands.h"
#include "Meta/Logic/Root/MetaEvents.h"
#include "Meta/Logic/Root/MetaRaidInfo.h"
#include "Meta/Logic/Root/MetaRoot.h"
#include "Meta/Logic/Root/TownHall.h"
#include "Meta/Logic/Root/Village.h"
#include "Platform/Logic/Resources/ProtectedVariableData.h"
#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Resources/EncounterGeneration.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Meta {

using Common::Resources::CurrencyEntry;
using Common::Resources::ECurrency;
using Common::Resources::PriceEntry;
using Raid::Resources::EDungeonKind;

namespace {

// The kinds whose dungeon belongs to an act. FindDungeon sends all others to the live-ops modes,
// and OnFinishRaid uses the same split, so a new act kind must be added here.
bool IsActKind(EDungeonKind kind) noexcept
{
    return kind == EDungeonKind::Regular || kind == EDungeonKind::Tutorial1 || kind == EDungeonKind::Tutorial2;
}

} // namespace

std::shared_ptr<DungeonBase> Root::FindDungeon(const std::shared_ptr<Resources::Dungeon>& dungeonData, EDungeonKind kind) const
{
    // The live-ops kinds play the dungeon of their mode's current state; a profile without the
    // modes has none.
    if (!IsActKind(kind))
        return LiveOpsDungeon(kind);
    const auto actDungeon = std::dynamic_pointer_cast<Resources::ActDungeon>(dungeonData);
    if (!actDungeon)
        return nullptr;
    // The tutorial act is asked first, and the loop condition ends the search at the first act
    // that knows the dungeon. Empty act slots are skipped.
    std::shared_ptr<DungeonBase> found = _actTutorial ? _actTutorial->FindDungeon(actDungeon) : nullptr;
    for (auto act = _acts.begin(); !found && act != _acts.end(); ++act)
        if (*act)
            found = (*act)->FindDungeon(actDungeon);
    // The dungeon found must hold the very data object that was asked for; otherwise the caller
    // gets null.
    return found && found->BaseData() == dungeonData ? found : nullptr;
}

std::vector<std::shared_ptr<Raid::Resources::LevelGenerationOptions>> Root::GetDungeonLevels(
    const std::shared_ptr<Resources::Dungeon>& dungeon, EDungeonKind kind) const
{
    // The arena and dragon heart play their mode's current level: none without the mode or its
    // current state, which makes the entry free.
    if (kind == EDungeonKind::PvpArena || kind == EDungeonKind::DragonHeart) {
        if (auto level = LiveOpsLevel(kind))
            return {std::move(level)};
        return {};
    }
    if (!dungeon)
        return {};
    return {dungeon->Levels.begin(), dungeon->Levels.end()};
}

// Only the first level's cost counts: levels costing 5, 8 and 10 make an entry of 5. No levels, or
// an empty first one, cost 0.
std::int32_t Root::GetEnterCost(const std::shared_ptr<Resources::Dungeon>& dungeon, EDungeonKind kind) const
{
    const auto levels = GetDungeonLevels(dungeon, kind);
    return levels.empty() || !levels.front() ? 0 : levels.front()->EnterCost;
}

// Ownership, the energy type and the amount of energy are tested before the raid is recorded, and
// the energy is taken last.
bool Root::OnStartRaid(const StartRaidCommand& cmd)
{
    if (!cmd.Dungeon)
        return false;
    const auto found = std::dynamic_pointer_cast<Meta::Dungeon>(FindDungeon(cmd.Dungeon, cmd.Kind));
    std::shared_ptr<Act> owner;
    if (found) {
        owner = found->Owner();
        // The owning act must be the tutorial act or one in this root's list, so a dungeon left
        // over from an act the root no longer holds cannot be started.
        if (!owner || (owner != _actTutorial && std::find(_acts.begin(), _acts.end(), owner) == _acts.end()))
            return false;
    }
    const std::int32_t cost = GetEnterCost(cmd.Dungeon, cmd.Kind);
    const ECurrency energyType = cmd.Dungeon->EnergyType;
    if (energyType != ECurrency::None) {
        // Data naming a currency that is no pool would otherwise fail the pool lookup.
        if (!IsPool(energyType)) {
            Core::Log::Error("Wrong energy type (dungeon='" + cmd.Dungeon->Name() + "' type=" +
                             CurrencyEntry(energyType).ToString() + ")");
            return false;
        }
        // Exactly enough will do: a cost of 5 passes with 5 energy and leaves 0.
        if (GetEnergy(energyType) < cost)
            return false;
    }
    if (cmd.Kind == EDungeonKind::PvpArena)
        StartPvpArenaRaid(cmd.EnemyInfo);
    std::shared_ptr<Resources::Act> actData;
    if (owner) {
        // The act itself can still refuse, so this stands before the raid record and the energy
        // charge.
        if (!owner->StartDungeon(found->Data()))
            return false;
        actData = owner->Data();
    }
    // The record is created once and reused, because finishing a raid clears it but keeps the
    // object.
    if (!_metaRaidInfo)
        _metaRaidInfo = Tidewell::MakeObject<MetaRaidInfo>(*World());
    _metaRaidInfo->OnStartRaid(cmd, std::move(actData));
    // An auto raid is not charged here, although it had to pass the energy test above.
    if (!cmd.IsAutoRaid && energyType != ECurrency::None)
        ChangeEnergy(-cost, energyType);
    IsDirty(true);
    return true;
}

// The shard tokens are tested as a range, which relies on their order in ECurrency: a value
// inserted between TokenCard and TokenEquipment would become allowed loot without any change here.
bool Root::IsLootAllowed(ECurrency type) noexcept
{
    return type == ECurrency::ShardHuntSoul || (type >= ECurrency::TokenCard && type <= ECurrency::TokenEquipment) ||
           type == ECurrency::Silver || type == ECurrency::HorrorPassPoints;
}

bool Root::OnFinishRaid(const FinishRaidCommand& cmd)
{
    if (!_metaRaidInfo || !_metaRaidInfo->WasRaid())
        return false;
    // Copied at the start, because the record is cleared at the end of this method and the steps
    // between need the dungeon.
    const auto dungeonData = _metaRaidInfo->RaidPending();
    const bool completed = cmd.Leave == Raid::ELeave::Full;

    // The town hall's statistics and the drop priorities.
    if (cmd.Kind != EDungeonKind::PvpArena && !cmd.IsAuto && _hall) {
        // These two kinds record only kills and deaths; the full statistics and the drop
        // priorities are left to the other kinds.
        if (cmd.Kind == EDungeonKind::None || cmd.Kind == EDungeonKind::Tutorial1) {
            _hall->ApplyKillDeath(dungeonData, cmd.Stats, completed);
        } else {
            _hall->Apply(dungeonData, cmd.Stats, completed);
            if (_mdata) {
                if (_tower)
                    _tower->UpdateMaxDropPriority(_mdata->ConvertItems<Raid::Resources::Card, Resources::Card>(cmd.Stats.CardsDropped));
                if (_merchant)
                    _merchant->UpdateMaxDropPriority(
                        _mdata->ConvertItems<Raid::Resources::Relic, Resources::Relic>(cmd.Stats.RelicsDropped));
                if (_laboratory)
                    _laboratory->UpdateMaxDropPriority(
                        _mdata->ConvertItems<Raid::Resources::Potion, Resources::Potion>(cmd.Stats.PotionsDropped));
            }
        }
    }

    // The stage moves however the raid was left, since cmd.Leave is not consulted. The else keeps
    // one finish to a single step here.
    if (_tutorialStage == ETutorialStage::Dungeon2 && cmd.Kind == EDungeonKind::Tutorial2)
        SetTutorialStage(ETutorialStage::Quests);
    else if (_tutorialStage == ETutorialStage::Dungeon1 && cmd.Kind == EDungeonKind::Tutorial1)
        SetTutorialStage(ETutorialStage::Village);

    // The loot.
    std::vector<CurrencyEntry> newItems;
    for (const auto& [entry, amount] : cmd.Loot) {
        if (!IsLootAllowed(entry.Type)) {
            Core::Log::Error(Sys::Format("Prohibited type in loot (type={0} amount={1})", CurrencyEntry(entry.Type).ToString(),
                                         amount));
            continue;
        }
        // These points go to the horror pass, not the wallet, and so leave the loop before the
        // conversion.
        if (entry.Type == ECurrency::HorrorPassPoints) {
            AddHorrorPassRaidPoints(amount);
            continue;
        }
        CurrencyEntry converted;
        if (!_mdata || !_mdata->TryConvertCurrencyEntry(entry, converted))
            continue;
        const bool token = converted.Type >= ECurrency::TokenCard && converted.Type <= ECurrency::TokenEquipment;
        // Measured before the credit to catch the moment an item becomes unlockable. With a price
        // of 10 shards, 8 owned and 3 looted, the test is false before and true at 11, so the item
        // is reported as new. With 10 owned beforehand it is not.
        const bool enoughBefore = token && IsEnoughShardsToUnlock(converted);
        if (_wallet)
            _wallet->Add(converted, amount, FinishRaidCommand::Location);
        // The raid's own entry is listed, not the converted one that was credited.
        if (token && !enoughBefore && IsEnoughShardsToUnlock(converted))
            newItems.push_back(entry);
    }

    // The profile dungeon: its run, its stars and the act.
    if (const auto dungeon = FindDungeon(dungeonData, cmd.Kind)) {
        // Only act dungeons finish their run here; the live-ops kinds are left to
        // SettleLiveOpsRaid further down.
        if (IsActKind(cmd.Kind))
            dungeon->Finish(cmd.Leave, cmd.IsAuto);
        auto finished = Sys::MakeShared<DungeonFinishedEvent>(dungeon);
        finished->Kind = cmd.Kind;
        finished->Dungeon = dungeon->BaseData();
        finished->Leave = cmd.Leave;
        finished->Stats = cmd.Stats;
        World()->SendEvent(finished);

        auto reward = Sys::MakeShared<ApplyFinishedRaidRewardEvent>();
        reward->NewItems = newItems;
        const auto actDungeon = std::dynamic_pointer_cast<Meta::Dungeon>(dungeon);
        if (const auto owner = actDungeon ? actDungeon->Owner() : nullptr) {
            // An empty result means there are no stars to pay, and the act is still told of the
            // finish below.
            if (const auto stars = actDungeon->Finish(cmd.Leave, cmd.Stats)) {
                std::vector<PriceEntry> entries;
                for (const auto& star : *stars) {
                    std::int32_t value = 0;
                    const std::string text = star.PAmount ? star.PAmount->Value() : std::string();
                    // The amount is stored as text. A star whose text is missing or no number is
                    // left out of both the payment and the event, so the event lists no reward
                    // that was not passed on for payment.
                    if (!star.PAmount || !Sys::TryParse(text, value)) {
                        Core::Log::Error("Wrong star reward amount (dungeon='" + dungeonData->Name() + "' amount='" + text + "')");
                        continue;
                    }
                    entries.push_back({star.Item, value, {}});
                    reward->Rewards.push_back(star);
                }
                ApplyPurchases(entries, dungeonData->Name() + "_stars", nullptr, false);
            }
            // Runs after the stars are paid. The act gets UnlockAct as a callback, so it can open
            // further acts without knowing the root.
            owner->FinishDungeon(actDungeon, [this](const std::shared_ptr<Resources::Act>& act) { UnlockAct(act); });
        }
        // Sent even when no stars were earned, because it also carries the newly unlockable items.
        World()->SendEvent(reward);
    }

    if (cmd.Kind == EDungeonKind::Regular)
        MoveTutorialAfterRaid();

    // The live-ops modes and the village relationships are settled while the raid record still
    // exists; clearing it must stay the last step.
    SettleLiveOpsRaid(cmd);
    if (_villageRelationships)
        _villageRelationships->OnFinishRaid(cmd.Stats.LastShowedDialogs);
    _metaRaidInfo->OnFinishRaid();
    return true;
}

// Answers false without a raid record; otherwise the record itself decides whether the update is
// taken. The two handlers below work the same way.
bool Root::OnUpdateRaidWallet(const UpdateRaidWalletCommand& cmd)
{
    return _metaRaidInfo && _metaRaidInfo->OnUpdateRaidWallet(cmd.Items);
}

bool Root::OnUpdateRaidStats(const UpdateRaidStatsCommand& cmd)
{
    return _metaRaidInfo && _metaRaidInfo->OnUpdateRaidStats(cmd.Stats);
}

bool Root::OnIncreaseRaidReward(const IncreaseRaidRewardCommand& cmd)
{
    return _metaRaidInfo && _metaRaidInfo->IncreaseRaidReward(cmd.Coeff);
}

} // namespace Meta
