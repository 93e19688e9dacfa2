// The raid root's command handlers: joining, moving, room actions and going down a level, resting,
// card upgrades, loot claims, resurrection and the commands that hand a request on to the player,
// a battle or an activity.
//
// Payments come first and are checked: a step that costs goes on only when the applied change
// equals the price. A command that names an explicit fighter or player acts only for the sender's
// own or a bot's.

#include "Raid/Logic/Root/RaidCommands.h"

#include <functional>

#include "Common/Logic/Rewards/VillageData.h"
#include "Raid/Logic/Activities/ActivityObjects.h"
#include "Raid/Logic/Activities/RoomActivities.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Root/DebugCommands.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/World/Event.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Random/IRandom.h"
#include "Shared/Base/Sys/Types/CachedCast.h"
#include "Shared/Base/Sys/Types/CollectionTypes.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

using Resources::ELocation;
using Resources::EStat;
using PlayerPtr = std::shared_ptr<Player>;
using LocationChooser = std::function<LocationPtr(const Level& level)>;

class RootCommands {
public:
    explicit RootCommands(Root& root) : _root(root) {}

    // ---- The shared steps ----

    // The sender, or none; the handlers refuse a command without one unless they say otherwise.
    PlayerPtr Sender(std::uint32_t playerId) const { return _root.FindPlayer(playerId); }
    // The same read where the raid holds it, for a handler that only reads the sender before it
    // acts (a card queued, a turn ended): the raid keeps its players, and none joins meanwhile.
    const PlayerPtr& PeekSender(std::uint32_t playerId) const
    {
        static const PlayerPtr none;
        return playerId < _root._players.size() ? _root._players[playerId] : none;
    }

    // A player another command names: the sender itself or a bot of this raid.
    static bool MayActFor(const PlayerPtr& sender, const PlayerPtr& named)
    {
        return named && (named == sender || named->IsBot());
    }
    static bool MayActFor(const PlayerPtr& sender, const Fighter& fighter)
    {
        const auto* playerFighter = Sys::CachedCast<const PlayerFighter*>(&fighter);
        return playerFighter && MayActFor(sender, playerFighter->Owner());
    }

    bool JoinPlayer(const PlayerPtr& player, const LocationPtr& where)
    {
        if (!player || player->IsDormant())
            return false;
        if (player->IsJoined())
            return true;
        player->IsJoined(true);
        std::shared_ptr<Level> level;
        if (where && where->HasContent()) {
            level = _root.GetLevelByLocation(*where);
            if (!level)
                return false;
        } else {
            if (_root._contentGenerator && _root._levels.empty())
                if (auto made = _root.GenerateLevel(0, player->Stats()->EncounterCounter())) {
                    _root._levels.push_back(std::move(made));
                    _root.IsDirty(true);
                }
            level = _root._levels.empty() ? nullptr : _root._levels.front();
        }
        if (!level)
            return false;
        LocationChooser choose = [this, where](const Level& target) { return where ? where : ChooseStartLocation(target); };
        return EnterLevel(player, level, choose, player->Stats()->EncounterCounter());
    }

    // The first arrival consumes the start mark of its room, so later players, who find no
    // arrival room left, start in the rooms that held one.
    LocationPtr ChooseStartLocation(const Level& level) const
    {
        auto rooms = level.GetPassageLocations(false);
        if (rooms.empty())
            for (const auto& room : level.Locations())
                if (room->IsStart())
                    rooms.push_back(room);
        if (rooms.empty())
            return nullptr;
        const auto index = Platform::MathUtils::RandomExtensions::Range(*_root._random, 0,
                                                                        static_cast<std::int32_t>(rooms.size()));
        return rooms[static_cast<std::size_t>(index)];
    }

    bool EnterLevel(const PlayerPtr& player, const std::shared_ptr<Level>& level, const LocationChooser& choose,
                    std::int32_t encounterCounter)
    {
        player->Level(level);
        player->EncounterCounter(encounterCounter);
        if (level->Data() && level->Data()->PersistEncounters)
            for (const auto& room : level->Locations())
                if (!room->HasContent())
                    room->MarkVisited(*player);
        const LocationPtr arrival = choose(*level);
        if (const auto drop = _root.DropOptions())
            for (const auto& category : drop->Categories)
                if (const auto chanced = Sys::CachedPointerCast<Resources::ChancedDropOptions>(category.Options))
                    player->SetDropChance(chanced, chanced->Chances ? chanced->Chances->ChanceInitial : 0.0f);
        if (!arrival)
            return false;
        return OnEnterLocation(player, arrival, nullptr);
    }

    // The player moves into the room along `path` (none for an arrival). The room's entry cost is
    // paid only once the player could leave its activity, so a refused move charges nothing.
    bool OnEnterLocation(const PlayerPtr& player, const LocationPtr& location,
                         const std::vector<LocationPtr>* path)
    {
        std::int32_t cost = 0;
        if (location && path && !location->IsVisited(*player)) {
            cost = player->EnterRoomCost();
            if (player->EnergyMeta() < cost)
                return false;
        }
        const std::shared_ptr<Activity> left = player->Activity();
        if (left && !player->SetActivity(nullptr, false))
            return false;
        if (cost > 0 && player->ChangeStat(EStat::Energy, -cost, nullptr, nullptr, true) != -cost) {
            if (left)
                player->SetActivity(left, false);
            return false;
        }
        if (path) {
            auto evt = Sys::MakeShared<PlayerMovedEvent>(player);
            evt->PathReversed = Sys::Array<LocationPtr>(path->size());
            std::copy(path->begin(), path->end(), evt->PathReversed.begin());
            evt->EnterCost = cost;
            _root.World()->SendEvent(std::move(evt));
        }
        player->SetLocation(location);
        _root.CheckPlayerActivity(player);
        return true;
    }

    // The leave cost is paid before a target level is made, so a refused payment changes nothing;
    // a level is only made for a depth the content generator has.
    bool Transfer(const PlayerPtr& player, PassageRoomActivity& passage)
    {
        const auto level = player->Level();
        if (!level || player->EnergyMeta() < level->LeaveCost())
            return false;
        std::shared_ptr<Level> target = passage.LevelTarget();
        LocationPtr arrival = passage.LocationTarget();
        // A target the raid has dropped meanwhile (nobody stood on it) is made again.
        const bool make = !target || target->IsDestroyed();
        if (make && (!_root._contentGenerator || !_root._contentGenerator->GetLevel(level->Depth() + 1)))
            return false;
        const std::int32_t leaveCost = level->LeaveCost();
        if (leaveCost > 0 && player->ChangeStat(EStat::Energy, -leaveCost, nullptr, nullptr, true) != -leaveCost)
            return false;
        if (make) {
            target = _root.GenerateLevel(level->Depth() + 1, player->Stats()->EncounterCounter());
            static constexpr ELocation Start[] = {ELocation::Start};
            const auto starts = target ? target->GetLocations(Start) : std::vector<LocationPtr>{};
            if (starts.empty()) {
                Core::Log::Error(Sys::Format("Level without start room (depth={0})", level->Depth() + 1));
                if (target)
                    target->Destroy();
                return false;
            }
            _root._levels.push_back(target);
            _root.IsDirty(true);
            arrival = starts[static_cast<std::size_t>(_root._random->Next(0, static_cast<std::int32_t>(starts.size())))];
            passage.Set(target, arrival);
        }
        return EnterLevel(player, target, [arrival](const Level&) { return arrival; }, 0);
    }

    // ---- Handlers ----

    bool Join(std::uint32_t playerId, const JoinCommand& cmd)
    {
        PlayerPtr player = Sender(playerId);
        if (cmd.Player) {
            if (!cmd.Player->IsBot())
                return false;
            player = cmd.Player;
        }
        return JoinPlayer(player, cmd.Where);
    }

    bool Move(std::uint32_t playerId, const MoveCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!cmd.Where || !player || player->IsDormant() || !player->IsJoined())
            return false;
        const auto path = player->FindPath(*cmd.Where);
        if (path.empty() || path.front() != cmd.Where)
            return false;
        return OnEnterLocation(player, cmd.Where, &path);
    }

    bool EndOfTurn(std::uint32_t playerId, const EndOfTurnCommand& cmd)
    {
        const PlayerPtr& player = PeekSender(playerId);
        if (cmd.Who) {
            if (!MayActFor(player, *cmd.Who))
                return false;
            const auto battle = _root.FindBattleByFighter(*cmd.Who);
            return battle && battle->OnEndTurn(cmd.Who);
        }
        if (!player)
            return false;
        const auto battle = player->Battle();
        const FighterPtr fighter = battle ? battle->FindFighter(*player) : nullptr;
        return fighter && battle->OnEndTurn(fighter);
    }

    bool UseCard(std::uint32_t playerId, const UseCardCommand& cmd)
    {
        const PlayerPtr& player = PeekSender(playerId);
        if (!player)
            return false;
        // The battle is only asked to queue the card, so it is read where the raid holds it.
        Raid::Battle* battle = nullptr;
        std::shared_ptr<PlayerFighter> fighter;
        if (cmd.Who) {
            if (!MayActFor(player, *cmd.Who))
                return false;
            battle = _root.PeekBattleByFighter(*cmd.Who);
            fighter = cmd.Who;
        } else {
            battle = _root.PeekBattleByPlayer(*player);
            fighter = battle ? battle->FindPlayer(playerId) : nullptr;
        }
        if (!battle || !battle->IsActive() || !fighter)
            return false;
        return battle->OnUseCard(fighter, cmd.Card, cmd.Target);
    }

    bool UsePotion(std::uint32_t playerId, const UsePotionCommand& cmd)
    {
        const PlayerPtr sender = Sender(playerId);
        if (cmd.Who && !MayActFor(sender, cmd.Who))
            return false;
        const PlayerPtr owner = cmd.Who ? cmd.Who : sender;
        if (!owner)
            return false;
        if (cmd.Discard)
            return owner->MarkPotionUsed(cmd.Potion);
        return owner->CanUsePotion(cmd.Potion) && owner->UsePotion(cmd.Potion, cmd.Target);
    }

    bool ClaimLoot(std::uint32_t playerId, const ClaimLootCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player)
            return false;
        ELootResult result = ELootResult::Failed;
        const auto& activity = player->Activity();
        if (const auto battle = Sys::CachedPointerCast<Raid::Battle>(activity)) {
            if (battle->Status() == EBattleStatus::Looting)
                result = battle->ClaimLoot(player, cmd.Location, cmd.CardIndices, cmd.PotionIndices, cmd.RelicIndices,
                                           cmd.TokenIndices, cmd.CurrencyIndices);
        } else if (const auto looting = Sys::CachedPointerCast<LootingActivity>(activity)) {
            result = looting->ClaimLoot(player, cmd.Location, cmd.CardIndices, cmd.PotionIndices, cmd.RelicIndices,
                                        cmd.TokenIndices, cmd.CurrencyIndices);
        }
        if (result != ELootResult::Finished)
            return false;
        player->EncounterCounter(player->Stats()->EncounterCounter() + 1);
        return player->SetActivity(nullptr, true);
    }

    bool ReRollStallInventory(std::uint32_t playerId)
    {
        const auto inventory = StallInventory(Sender(playerId));
        return inventory && inventory->ReRollInventory();
    }

    std::shared_ptr<DungeonStallInventory> StallInventory(const PlayerPtr& player) const
    {
        const auto stall = player ? Sys::CachedPointerCast<DungeonStallActivity>(player->Activity()) : nullptr;
        return stall ? stall->GetInventory(*player) : nullptr;
    }

    bool ExecuteAction(std::uint32_t playerId, const ExecuteActionCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player || player->Battle() || !player->Activity() || cmd.Action != player->Activity()->LocationType())
            return false;
        SendAction(player, cmd.Action);
        if (cmd.Action != ELocation::PassageDown)
            return false;
        const auto passage = Sys::CachedPointerCast<PassageRoomActivity>(player->Activity());
        if (!passage || passage->LocationType() != ELocation::PassageDown || !player->CanLeaveLevel() ||
            !player->SetActivity(nullptr, true))
            return false;
        if (Transfer(player, *passage))
            return true;
        // A descent that did not happen leaves the player in the passage.
        player->SetActivity(passage, false);
        return false;
    }

    void SendAction(const PlayerPtr& player, ELocation action)
    {
        auto evt = Sys::MakeShared<ActionExecuteEvent>(player);
        evt->Action = action;
        evt->Location = player->Location();
        _root.World()->SendEvent(std::move(evt));
    }

    bool BuyItem(std::uint32_t playerId, const BuyItemCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        const auto inventory = StallInventory(player);
        if (!inventory)
            return false;
        if (cmd.Card)
            return inventory->Buy(cmd.Card);
        if (cmd.Relic)
            return inventory->Buy(cmd.Relic);
        if (cmd.Potion) {
            // A potion its buyer would refuse is not for sale: nothing may be paid for it.
            const bool instant = cmd.Potion->Item && cmd.Potion->Item->IsInstant();
            return (instant || player->CanAddPotion()) && inventory->Buy(cmd.Potion);
        }
        return false;
    }

    bool RemoveCard(std::uint32_t playerId, const RemoveCardCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player || !cmd.Card)
            return false;
        if (Sys::CachedPointerCast<DungeonStallActivity>(player->Activity())) {
            const auto inventory = StallInventory(player);
            return inventory && inventory->RemoveCard(cmd.Card);
        }
        return player->RemoveCard(*cmd.Card);
    }

    bool UpgradeCard(std::uint32_t playerId, const UpgradeCardCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        const auto activity = player ? Sys::CachedPointerCast<UpgradeActivity>(player->Activity()) : nullptr;
        if (!activity || activity->UpgradesLeft() < 1)
            return false;
        bool result = false;
        if (cmd.Card) {
            result = player->UpgradeCard(cmd.Card, false);
            if (activity->UpgradesLeft() < 1)
                return result;
        }
        activity->OnUpgrade(player);
        return result;
    }

    bool Resurrect(std::uint32_t playerId, const ResurrectCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player || player->Health() >= 1)
            return false;
        if (!cmd.IsFree && !player->CanResurrect() && !_root.IsTutorial())
            return false;
        const EResurrect type = cmd.IsFree ? EResurrect::Free : EResurrect::Paid;
        const auto& activity = player->Activity();
        if (const auto battle = Sys::CachedPointerCast<Raid::Battle>(activity)) {
            const FighterPtr fighter = battle->IsActive() ? battle->FindFighter(*player) : nullptr;
            return fighter && fighter->Resurrect(1.0f, type, cmd.Tool);
        }
        if (Sys::CachedPointerCast<EventActivity>(activity))
            return player->Resurrect(type, 1.0f, player);
        return false;
    }

    bool EventChoice(std::uint32_t playerId, const EventChoiceCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player)
            return false;
        std::shared_ptr<Raid::Event> current;
        if (const auto activity = Sys::CachedPointerCast<EventActivity>(player->Activity()))
            current = activity->GetEvent(*player);
        else if (const auto starter = Sys::CachedPointerCast<BattleEventStarter>(player->Activity()))
            current = starter->GetEvent(*player);
        if (!current || current != cmd.Event)
            return false;
        current->OnChoice(cmd.Codename);
        return true;
    }

    bool Rest(std::uint32_t playerId, const RestCommand& cmd)
    {
        const PlayerPtr player = Sender(playerId);
        if (!player || player->Battle() || !player->Activity() || player->Activity()->LocationType() != ELocation::Rest ||
            !player->CanRest())
            return false;
        const auto camp = Sys::CachedPointerCast<RestRoomActivity>(player->Activity());
        if (!camp)
            return false;
        SendAction(player, ELocation::Rest);
        const auto& potion = cmd.IsFull ? player->Data().RestPotionFull : player->Data().RestPotion;
        if (!potion || !player->UsePotionInstant(potion->Item, potion->UpgradeAllowed))
            return false;
        camp->MarkFinished(player);
        return player->SetActivity(nullptr, true);
    }

private:
    Root& _root;
};

namespace {

// The world drops the handlers together with the root (a reset or the world's end), so they may
// refer to it directly.
template <class C, class F>
void Handle(Root& root, F handler)
{
    // The handlers only read their command: it goes to them by reference (WorldCommandReader).
    const auto read = [&root, handler](std::uint32_t playerId, std::uint32_t, const C& cmd) {
        RootCommands commands(root);
        return handler(commands, playerId, cmd);
    };
    root.World()->RegisterCommand(Sys::TypeOf<C>(),
                                  std::make_shared<Tidewell::WorldCommandReader<C, decltype(read)>>(read));
}

} // namespace

void Root::RegisterCommands()
{
    Handle<JoinCommand>(*this, [](RootCommands& c, std::uint32_t id, const JoinCommand& cmd) {
        return c.Join(id, cmd);
    });
    Handle<MoveCommand>(*this, [](RootCommands& c, std::uint32_t id, const MoveCommand& cmd) {
        return c.Move(id, cmd);
    });
    Handle<EndOfTurnCommand>(*this, [](RootCommands& c, std::uint32_t id, const EndOfTurnCommand& cmd) {
        return c.EndOfTurn(id, cmd);
    });
    Handle<UseCardCommand>(*this, [](RootCommands& c, std::uint32_t id, const UseCardCommand& cmd) {
        return c.UseCard(id, cmd);
    });
    Handle<SyncResourcesCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const SyncResourcesCommand& cmd) {
            const PlayerPtr player = c.Sender(id);
            if (!player)
                return false;
            player->Status()->SyncResources(cmd.Silver, cmd.Gold, cmd.Energy);
            return true;
        });
    Handle<UsePotionCommand>(*this, [](RootCommands& c, std::uint32_t id, const UsePotionCommand& cmd) {
        return c.UsePotion(id, cmd);
    });
    Handle<ClaimLootCommand>(*this, [](RootCommands& c, std::uint32_t id, const ClaimLootCommand& cmd) {
        return c.ClaimLoot(id, cmd);
    });
    Handle<ReRollLootCommand>(*this, [](RootCommands& c, std::uint32_t id, const ReRollLootCommand& cmd) {
        const PlayerPtr player = c.Sender(id);
        return player && Sys::CachedPointerCast<LootingActivity>(player->Activity()) && player->ReRollLoot(cmd.IsFree);
    });
    Handle<ReRollStallInventoryCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const ReRollStallInventoryCommand&) { return c.ReRollStallInventory(id); });
    Handle<ReRollCardsLootCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const ReRollCardsLootCommand&) {
            const PlayerPtr player = c.Sender(id);
            const auto battle = player ? player->Battle() : nullptr;
            if (!battle)
                return false;
            battle->RerollCards(player);
            return true;
        });
    Handle<ShowDialogCommand>(*this, [](RootCommands& c, std::uint32_t id, const ShowDialogCommand& cmd) {
        const PlayerPtr player = c.Sender(id);
        if (!player)
            return false;
        player->Stats()->AddShowDialog(cmd.Character, cmd.Index);
        return true;
    });
    Handle<ExecuteActionCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const ExecuteActionCommand& cmd) { return c.ExecuteAction(id, cmd); });
    Handle<ApplyCardDialogCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const ApplyCardDialogCommand& cmd) {
            const PlayerPtr player = c.Sender(id);
            return player && player->OnApplyCardDialog(cmd);
        });
    Handle<FinishRaidCommand>(*this, [this](RootCommands& c, std::uint32_t id, const FinishRaidCommand&) {
        const PlayerPtr player = c.Sender(id);
        // Leaving is final: a second finish would shrink the wallet again.
        if (!player || player->IsLeaved())
            return false;
        LeavePlayer(player, FinishRaidCommand::Location);
        return true;
    });
    Handle<BuyItemCommand>(*this, [](RootCommands& c, std::uint32_t id, const BuyItemCommand& cmd) {
        return c.BuyItem(id, cmd);
    });
    Handle<RemoveCardCommand>(*this, [](RootCommands& c, std::uint32_t id, const RemoveCardCommand& cmd) {
        return c.RemoveCard(id, cmd);
    });
    Handle<UpgradeCardCommand>(*this, [](RootCommands& c, std::uint32_t id, const UpgradeCardCommand& cmd) {
        return c.UpgradeCard(id, cmd);
    });
    Handle<TickCommand>(*this, [](RootCommands& c, std::uint32_t id, const TickCommand& cmd) {
        const PlayerPtr player = c.Sender(id);
        return player && player->OnTick(cmd.Time);
    });
    Handle<ResurrectCommand>(*this, [](RootCommands& c, std::uint32_t id, const ResurrectCommand& cmd) {
        return c.Resurrect(id, cmd);
    });
    Handle<FinishActivityCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const FinishActivityCommand& cmd) {
            const PlayerPtr player = c.Sender(id);
            return player && player->Activity() == cmd.Activity && player->SetActivity(nullptr, true);
        });
    Handle<EventChoiceCommand>(*this, [](RootCommands& c, std::uint32_t id, const EventChoiceCommand& cmd) {
        return c.EventChoice(id, cmd);
    });
    Handle<RestCommand>(*this, [](RootCommands& c, std::uint32_t id, const RestCommand& cmd) {
        return c.Rest(id, cmd);
    });
    Handle<CreatureTurnCommand>(*this, [](RootCommands&, std::uint32_t, const CreatureTurnCommand& cmd) {
        return cmd.Battle && cmd.Battle->DoCreatureTurn(cmd.Fighter);
    });
    Handle<TakeCritterclashEventsCommand>(*this, 
        [](RootCommands& c, std::uint32_t id, const TakeCritterclashEventsCommand&) {
            const PlayerPtr player = c.Sender(id);
            if (!player)
                return false;
            player->Status()->HasCritterclashEvents(true);
            return true;
        });
    RegisterDebugCommands(*this);
    _commandsVersion = World()->CommandsVersion();
}

} // namespace Raid

using namespace Raid;

SYS_DEFINE_TYPE(Raid::JoinCommand, "Vorlenmark.Raid.JoinCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Player", &JoinCommand::Player);
    t.Field("Where", &JoinCommand::Where);
}
SYS_DEFINE_TYPE(Raid::MoveCommand, "Vorlenmark.Raid.MoveCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Where", &MoveCommand::Where);
}
SYS_DEFINE_TYPE(Raid::EndOfTurnCommand, "Vorlenmark.Raid.EndOfTurnCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Who", &EndOfTurnCommand::Who);
}
SYS_DEFINE_TYPE(Raid::UseCardCommand, "Vorlenmark.Raid.UseCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &UseCardCommand::Card);
    t.Field("Target", &UseCardCommand::Target);
    t.Field("Who", &UseCardCommand::Who);
}
SYS_DEFINE_TYPE(Raid::SyncResourcesCommand, "Vorlenmark.Raid.SyncResourcesCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Silver", &SyncResourcesCommand::Silver);
    t.Field("Gold", &SyncResourcesCommand::Gold);
    t.Field("Energy", &SyncResourcesCommand::Energy);
}
SYS_DEFINE_TYPE(Raid::UsePotionCommand, "Vorlenmark.Raid.UsePotionCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Potion", &UsePotionCommand::Potion);
    t.Field("Target", &UsePotionCommand::Target);
    t.Field("Discard", &UsePotionCommand::Discard);
    t.Field("Who", &UsePotionCommand::Who);
}
SYS_DEFINE_TYPE(Raid::ClaimLootCommand, "Vorlenmark.Raid.ClaimLootCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("CardIndices", &ClaimLootCommand::CardIndices);
    t.Field("PotionIndices", &ClaimLootCommand::PotionIndices);
    t.Field("RelicIndices", &ClaimLootCommand::RelicIndices);
    t.Field("CurrencyIndices", &ClaimLootCommand::CurrencyIndices);
    t.Field("TokenIndices", &ClaimLootCommand::TokenIndices);
    t.Field("Location", &ClaimLootCommand::Location);
}
SYS_DEFINE_TYPE(Raid::ReRollLootCommand, "Vorlenmark.Raid.ReRollLootCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("IsFree", &ReRollLootCommand::IsFree);
}
SYS_DEFINE_TYPE(Raid::ReRollStallInventoryCommand, "Vorlenmark.Raid.ReRollStallInventoryCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
}
SYS_DEFINE_TYPE(Raid::ReRollCardsLootCommand, "Vorlenmark.Raid.ReRollCardsLootCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
}
SYS_DEFINE_TYPE(Raid::ShowDialogCommand, "Vorlenmark.Raid.ShowDialogCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Character", &ShowDialogCommand::Character);
    t.Field("Index", &ShowDialogCommand::Index);
}
SYS_DEFINE_TYPE(Raid::ExecuteActionCommand, "Vorlenmark.Raid.ExecuteActionCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Action", &ExecuteActionCommand::Action);
}
SYS_DEFINE_TYPE(Raid::FinishRaidCommand, "Vorlenmark.Raid.FinishRaidCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
}
SYS_DEFINE_TYPE(Raid::BuyItemCommand, "Vorlenmark.Raid.BuyItemCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &BuyItemCommand::Card);
    t.Field("Potion", &BuyItemCommand::Potion);
    t.Field("Relic", &BuyItemCommand::Relic);
}
SYS_DEFINE_TYPE(Raid::RemoveCardCommand, "Vorlenmark.Raid.RemoveCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &RemoveCardCommand::Card);
}
SYS_DEFINE_TYPE(Raid::UpgradeCardCommand, "Vorlenmark.Raid.UpgradeCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &UpgradeCardCommand::Card);
}
SYS_DEFINE_TYPE(Raid::TickCommand, "Vorlenmark.Raid.TickCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Time", &TickCommand::Time);
}
SYS_DEFINE_TYPE(Raid::ResurrectCommand, "Vorlenmark.Raid.ResurrectCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("IsFree", &ResurrectCommand::IsFree);
    t.Field("Tool", &ResurrectCommand::Tool);
}
SYS_DEFINE_TYPE(Raid::FinishActivityCommand, "Vorlenmark.Raid.FinishActivityCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Activity", &FinishActivityCommand::Activity);
}
SYS_DEFINE_TYPE(Raid::EventChoiceCommand, "Vorlenmark.Raid.EventChoiceCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Event", &EventChoiceCommand::Event);
    t.Field("Codename", &EventChoiceCommand::Codename);
}
SYS_DEFINE_TYPE(Raid::RestCommand, "Vorlenmark.Raid.RestCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("IsFull", &RestCommand::IsFull);
}
SYS_DEFINE_TYPE(Raid::CreatureTurnCommand, "Vorlenmark.Raid.CreatureTurnCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Fighter", &CreatureTurnCommand::Fighter);
    t.Field("Battle", &CreatureTurnCommand::Battle);
}
SYS_DEFINE_TYPE(Raid::TakeCritterclashEventsCommand, "Vorlenmark.Raid.TakeCritterclashEventsCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
}
SYS_DEFINE_TYPE(Raid::TogglePlayerCommand, "Vorlenmark.Raid.TogglePlayerCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Joined", &TogglePlayerCommand::Joined);
    t.Field("Intentional", &TogglePlayerCommand::Intentional);
}
