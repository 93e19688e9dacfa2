// The debug command handlers. Every handler first passes the gate: a host command (handed in
// through Root::ProcessHostCommand) always, a client's only from a player flagged AllowDebug or
// while the raid allows debugging to everyone. The host sender ids are honoured only for host
// commands, so a client cannot reach the player-less paths by naming them as its id.

#include "Raid/Logic/Root/DebugCommands.h"

#include <algorithm>
#include <vector>

#include "Platform/Tidewell/World/World.h"
#include "Raid/Logic/Activities/TreasureActivities.h"
#include "Raid/Logic/Battle/BattleCard.h"
#include "Raid/Logic/Battle/Side.h"
#include "Raid/Logic/Level/Level.h"
#include "Raid/Logic/Loot/BattleLoot.h"
#include "Raid/Logic/Loot/LootGenerator.h"
#include "Raid/Logic/Loot/LootResults.h"
#include "Raid/Logic/Player/Player.h"
#include "Raid/Logic/Player/PlayerItems.h"
#include "Raid/Logic/Player/PlayerParts.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/World/DungeonInfo.h"
#include "Raid/Logic/Root/RaidCommands.h"
#include "Raid/Logic/Root/RaidRoot.h"
#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Raid {

namespace {

using PlayerPtr = std::shared_ptr<Player>;

// One debug command's sender as the handlers see it.
class DebugSender {
public:
    // Reads the host flag at construction, so a sender must be built while its command is being
    // processed. The player is null if none is found for the id, as may happen with a host id.
    DebugSender(Root& root, std::uint32_t playerId)
        : root(root), id(playerId), host(root.IsHostCommand()), player(root.FindPlayer(playerId, true))
    {
    }

    // Passing does not imply that there is a player: a host command, or debugging open to
    // everyone, gets through with none. Handlers that need a player test for it themselves.
    bool MayDebug() const
    {
        return host || root.DebugAllowed() || (player && HasAnyFlag(player->Flags(), EPlayerFlags::AllowDebug));
    }
    // Whether the sender is the host acting under that id.
    bool IsHost(std::uint32_t hostId) const { return host && id == hostId; }

    // The player's battle while it is on, else none.
    std::shared_ptr<Raid::Battle> ActiveBattle() const
    {
        auto battle = player ? player->Battle() : nullptr;
        return battle && battle->IsActive() ? battle : nullptr;
    }
    // The player's fighter in its active battle, else none.
    std::shared_ptr<PlayerFighter> ActiveFighter() const
    {
        // A battle is only returned for an existing player, so the player can be used here without
        // another test.
        const auto battle = ActiveBattle();
        return battle ? battle->FindPlayer(player->PlayerId()) : nullptr;
    }

    // Held by reference and declared before the members that are read from it; a sender lives only
    // for the one command.
    Root& root;
    std::uint32_t id;
    bool host;
    PlayerPtr player;
};

// Limits the requested upgrade to what the item allows: with MaxUpgrade 1, a request for 5 gives
// 1. The entry's item must not be null, which callers check first.
template <class Entry>
std::int32_t CappedUpgrade(const Entry& entry)
{
    return std::min(entry.Item->MaxUpgrade, entry.Upgrade);
}

bool UpgradeCard(const DebugSender& s, const DebugUpgradeCardCommand& cmd)
{
    if (!s.player)
        return false;
    // A battle card takes precedence: once it is set, the deck card is ignored, even if the battle
    // card cannot be upgraded.
    if (cmd.BattleCard) {
        // A card in the hand of a fighter whose turn is on.
        const auto fighter = s.ActiveFighter();
        return fighter && !fighter->IsTurnEnded() && fighter->HaveCard(*cmd.BattleCard) &&
               cmd.BattleCard->AddUpgrade(true, false);
    }
    return cmd.DeckCard && s.player->UpgradeCard(cmd.DeckCard, true);
}

// Picks the buff by name if one is given, otherwise by its type, and works only while the sender's
// battle is on.
bool ApplyBuff(const DebugSender& s, const DebugApplyBuffCommand& cmd)
{
    const auto battle = s.ActiveBattle();
    if (!battle)
        return false;
    if (cmd.Name.empty())
        return battle->ApplyBuff(cmd.Target, cmd.Type, cmd.Value);
    // Stays null if there is no data or no buff of that name; the battle's own ApplyBuff then
    // determines the answer.
    std::shared_ptr<Resources::Buff> buff;
    if (const auto data = s.root.Data())
        for (const auto& candidate : data->AllBuffs)
            if (candidate && candidate->Name() == cmd.Name) {
                // The first match ends the search, so with two buffs of one name the earlier in
                // AllBuffs is used.
                buff = candidate;
                break;
            }
    return battle->ApplyBuff(cmd.Target, buff, cmd.Value);
}

// Acts on the fighter if the command names one, and only otherwise on the named player. Neither
// path needs the sender to have a player.
bool ChangeStat(const DebugSender& s, const DebugChangeStatCommand& cmd)
{
    if (cmd.Fighter) {
        // The battle is looked up from the fighter, not the sender, so the host can change a
        // fighter in any battle that is still on.
        const auto battle = s.root.FindBattleByFighter(*cmd.Fighter);
        if (!battle || !battle->IsActive())
            return false;
        cmd.Fighter->ChangeStat(cmd.Type, cmd.Change, nullptr, cmd.Weapon);
        return true;
    }
    if (!cmd.Player)
        return false;
    cmd.Player->ChangeStat(cmd.Type, cmd.Change, cmd.Weapon, nullptr, true);
    return true;
}

// Applies Amount separately Count times. A Count of zero or less deals no damage, yet the command
// still succeeds.
bool DealDamage(const DebugSender& s, const DebugDealDamageCommand& cmd)
{
    if (!cmd.Target || !s.ActiveBattle())
        return false;
    const std::vector<WorldObjectPtr> target{cmd.Target};
    for (std::int32_t i = 0; i < cmd.Count; ++i)
        s.root.DealDamage(target, cmd.Amount, cmd.Source, cmd.Tool, EDamageModifier::None);
    return true;
}

// The order of the checks decides the answer: an unknown sender or a target outside any battle
// fails, the None action then succeeds, and only real actions require the battle to be on.
bool Action(const DebugSender& s, const DebugActionCommand& cmd)
{
    // Two kinds of sender are let in: the host under its action id, and a client with a player.
    // Other host ids without a player are refused.
    if (!s.IsHost(HostActionSender) && !s.player)
        return false;
    const auto battle = cmd.Target ? s.root.FindBattleByFighter(*cmd.Target) : nullptr;
    if (!battle)
        return false;
    // Answered before the activity check, so None succeeds for a target in a finished battle too.
    if (cmd.Action == EDebugAction::None)
        return true;
    if (!battle->IsActive())
        return false;
    // The battle decides whether this sender may act on the target. A refusal leaves the fighter
    // alone but still counts as handled.
    const FighterPtr fighter = battle->CheckTarget(cmd.Target, s.id);
    if (!fighter)
        return true;
    switch (cmd.Action) {
    case EDebugAction::Suicide:
        fighter->Suicide(nullptr);
        break;
    case EDebugAction::Escape:
        fighter->Leave(Resources::ELeaveKind::Escape, EKind::Rules);
        break;
    case EDebugAction::Disappear:
        fighter->Leave(Resources::ELeaveKind::Disappear, EKind::Rules);
        break;
    case EDebugAction::MakeUndead:
        fighter->IsUndead(true);
        break;
    // Already answered above; listed so that the switch names every action.
    case EDebugAction::None:
        break;
    }
    return true;
}

// Without a pile the card is added to the player's deck and, if the player is in a battle, to that
// battle as well. With a pile named it goes to the battle only.
bool SpawnCard(const DebugSender& s, const DebugSpawnCardCommand& cmd)
{
    if (!s.player || !cmd.Entry || !cmd.Entry->Item)
        return false;
    const std::int32_t upgrade = CappedUpgrade(*cmd.Entry);
    std::shared_ptr<DeckCard> given;
    // Stays null when a pile is named; the later steps use that to tell the two cases apart.
    if (cmd.Deck == Resources::EDeck::None)
        given = s.player->Give(cmd.Entry->Item, upgrade, Resources::ECardPriority::NotSet, true);
    // Takes the player's battle whether or not it is still active, unlike ActiveFighter.
    const auto battle = s.player->Battle();
    const auto fighter = battle ? battle->FindPlayer(s.player->PlayerId()) : nullptr;
    // Outside a battle, success means that the deck received the card; a command that names a pile
    // therefore fails here.
    if (!fighter)
        return given != nullptr;
    // A pile without a destination of its own falls back to the hand. This covers EDeck::None too,
    // so a card given to the deck also shows up in play.
    auto dest = PlayerFighter::GetDestination(cmd.Deck);
    if (dest == Resources::EDestination::None)
        dest = Resources::EDestination::Active;
    // Uses the new deck card when there is one, so that the battle is handed that card and not
    // just its item.
    if (given)
        fighter->SpawnCard(given, upgrade, dest, fighter, false, false);
    else
        fighter->SpawnCard(cmd.Entry->Item, upgrade, dest, fighter, false, false);
    return true;
}

// ---- Stage clearing ----

// As if the sender had sent it; the sweep's answer does not depend on it.
void HandleForSender(const DebugSender& s, const std::shared_ptr<Tidewell::WorldCommand>& cmd)
{
    // The world is reached through its wrapper; if it is of another class, the command is silently
    // dropped.
    if (auto* world = dynamic_cast<Tidewell::WorldWrapper*>(s.root.World()))
        world->Process(s.id, 0, cmd);
}

// The claim goes through the command first, as the client's own claim would, then straight to the
// results, which is what hands the items over (the sender stands in no looting activity).
void ClaimSwept(const DebugSender& s, LootResults& results, const char* location, const LootIndices& cards,
                const LootIndices& potions, const LootIndices& relics, const LootIndices& tokens,
                const LootIndices& currencies)
{
    // Cards, potions, relics, tokens and currencies are all given as indices into the sender's
    // result, so they must come from the same result that is claimed below.
    auto claim = std::make_shared<ClaimLootCommand>();
    claim->CardIndices = cards;
    claim->PotionIndices = potions;
    claim->RelicIndices = relics;
    claim->CurrencyIndices = currencies;
    claim->TokenIndices = tokens;
    claim->Location = location;
    HandleForSender(s, claim);
    results.Claim(s.player, location, cards, potions, relics, tokens, currencies);
}

void SweepTreasure(const DebugSender& s)
{
    // The second part of the pair holds the results per player. It can be null, as can the
    // sender's entry in it; in either case there is nothing to claim.
    const auto loot = TreasureRoom::GenerateLoot(*s.root.World(), nullptr, s.root.BContext(), {s.player});
    const auto result = loot.second ? loot.second->Get(s.player) : nullptr;
    if (!result)
        return;
    // Cards and potions are passed empty, so of this loot only relics, tokens and currencies are
    // claimed.
    ClaimSwept(s, *loot.second, "TreasureLoot", {}, {}, LootResult::GetAllIndices(result->Relics()),
               LootResult::GetAllIndices(result->Tokens()), LootResult::GetAllIndices(result->Currencies()));
}

void SweepEncounter(const DebugSender& s, const Encounter& encounter)
{
    auto& world = *s.root.World();
    BattleLootGenerator generator(world, s.root.BContext(), s.root.DropOptions());
    // Built with the sender's allowable tokens, so the loot follows what that player may receive.
    const LootGenerator loot(s.root.Random(), s.player->Data().AllowableTokens);
    const auto dungeon = s.root.DungeonInfo();
    // The battle kind is always Normal here, whatever the encounter is; tokens and the rewards
    // pack come from the encounter itself.
    const BattleLootGenerator::Info info{Resources::EBattleKind::Normal, encounter.Info().Tokens,
                                         encounter.Info().RewardsPack, dungeon ? dungeon->Silver : std::string()};
    const auto result = generator.GenerateLoot(
        s.player, loot, info, 0, 0, s.player->Data().SilverMultiplier,
        [](const Resources::CategoryDropOptions& options, const Player& p) { return Battle::FilterLootCategory(&options, p); });
    if (!result)
        return;
    // Only one card is claimed, chosen at random, while everything else in the result is taken in
    // full.
    const LootIndices card{Platform::MathUtils::RandomExtensions::Range(
        *s.root.Random(), 0, static_cast<std::int32_t>(result->Cards().size()))};
    // The result needs a container, since claiming works on LootResults; it is added for the same
    // player who then claims from it.
    const auto results = Tidewell::MakeObject<LootResults>(world);
    results->Add(s.player, result);
    ClaimSwept(s, *results, "EncounterLoot", card, LootResult::GetAllIndices(result->Potions()),
               LootResult::GetAllIndices(result->Relics()), LootResult::GetAllIndices(result->Tokens()),
               LootResult::GetAllIndices(result->Currencies()));
}

// Marks all rooms of the level as visited, claims the loot of treasures and encounters, empties
// the rooms and moves the player to the way down.
bool ClearStage(const DebugSender& s, const DebugClearStageCommand& cmd)
{
    // The sweep visits the named player's level but grants and moves the sender: only a player
    // sweeping its own level keeps the two in one place.
    const PlayerPtr& player = cmd.Player;
    const auto level = player ? player->Level() : nullptr;
    // The emptiness test also protects the first element, which is read next as the default
    // target.
    if (!s.player || player != s.player || !level || level->Locations().Length() == 0)
        return false;
    // Used if no room has a passage down. If several have one, the last in list order wins.
    LocationPtr target = level->Locations()[0];
    std::uint32_t firstVisits = 0;
    for (const auto& room : level->Locations()) {
        if (!room)
            continue;
        // Marked, not entered: entering would list the player in every room of the level at once.
        if (!room->IsVisited(*player)) {
            // Counting only rooms that were not yet visited keeps the statistics right: on a level
            // of 5 rooms with 2 already visited, 3 are added, and a second sweep adds 0.
            room->MarkVisited(*player);
            ++firstVisits;
        }
        // Runs from the last object to the first: with 3 objects i is 2, 1, 0. Removing one shifts
        // only the objects after it, which have already been handled.
        for (std::size_t i = room->Content().size(); i-- > 0;) {
            // A copy of the pointer, so the object stays alive during the sweep even if a claim
            // takes it out of the room.
            const auto obj = room->Content()[i];
            if (!obj)
                continue;
            // The passage down is left in place, since the player needs it to go on. Other
            // objects, looted or not, go on to the removal below.
            if (const auto passage = std::dynamic_pointer_cast<Passage>(obj); passage && passage->IsDown()) {
                target = room;
                continue;
            }
            if (obj->Type() == Resources::ELocation::Treasure)
                SweepTreasure(s);
            else if (const auto encounter = std::dynamic_pointer_cast<Encounter>(obj))
                SweepEncounter(s, *encounter);
            // A claim may have changed the room; take the object it still holds at that place.
            if (i < room->Content().size() && room->Content()[i] == obj)
                room->RemoveContentAt(i);
        }
    }
    // The location is set directly first; the move command sent at the end then names the same
    // room.
    player->SetLocation(target);
    // The statistics may be absent, whereas the player's own count for the level is always
    // updated.
    if (const auto& stats = player->Stats())
        stats->RoomsExplored(stats->RoomsExplored() + firstVisits);
    player->RoomsOnLevelExplored(player->RoomsOnLevelExplored() + firstVisits);
    // Sent as the sender's own move so that the normal handling of a move also runs; its answer is
    // ignored and the sweep still succeeds.
    auto move = std::make_shared<MoveCommand>();
    move->Where = target;
    HandleForSender(s, move);
    return true;
}

// Ends the turn of one side in every active battle and starts the turn of the other. It succeeds
// even if no battle has both sides.
bool SideEndTurn(const DebugSender& s, const DebugSideEndTurnCommand& cmd)
{
    if (!s.IsHost(HostTurnSender))
        return false;
    const std::uint32_t other = Battle::GetNextSideIndex(cmd.Index);
    for (const auto& battle : s.root.Battles()) {
        if (!battle->IsActive())
            continue;
        // Both sides are found before any turn is touched, so a battle lacking one of them is
        // skipped whole and not left between turns.
        const auto ending = battle->GetSide(cmd.Index, true);
        const auto starting = ending ? battle->GetSide(other, true) : nullptr;
        if (!ending || !starting)
            continue;
        // Loops over a vector made beforehand, so it stays valid if ending a turn changes who is
        // present or alive.
        for (const auto& fighter : ending->AllPresentAlive().ToVector())
            battle->OnEndTurn(fighter);
        // Collected only after every turn on the ending side has ended, so fighters who died or
        // left during that are not started.
        for (const auto& fighter : starting->AllPresentAlive().ToVector())
            battle->OnStartTurn(fighter);
    }
    return true;
}

// The world drops the handlers together with the root, so they may refer to it directly.
template <class C, class F>
void Handle(Root& root, F handler)
{
    // The sender is created anew for every command, which is when the host flag is current. A
    // sender who fails the gate gets false and the handler does not run.
    root.World()->RegisterCommand<C>([&root, handler](std::uint32_t playerId, std::uint32_t, const std::shared_ptr<C>& cmd) {
        const DebugSender sender(root, playerId);
        return sender.MayDebug() && handler(sender, *cmd);
    });
}

} // namespace

// Raises the host flag for the time of one Process call, so that handlers run from it see a host
// command.
bool Root::ProcessHostCommand(std::uint32_t hostId, const std::shared_ptr<Tidewell::WorldCommand>& cmd)
{
    auto* world = dynamic_cast<Tidewell::WorldWrapper*>(World());
    if (!world)
        return false;
    // Restores the earlier value on every way out, including an exception. It puts back what was
    // there and not simply false, so a nested host command leaves the flag set for the outer one.
    struct Scope {
        bool& flag;
        bool was;
        ~Scope() { flag = was; }
    } scope{_hostCommand, _hostCommand};
    // Must come after the scope is built, or the scope would save true and the flag would stay
    // set.
    _hostCommand = true;
    return world->Process(hostId, 0, cmd);
}

// Ties each command type to its handler, once per root. Short handlers are written in place and
// use the same sender, already past the gate.
void RegisterDebugCommands(Root& root)
{
    using S = const DebugSender&;
    Handle<DebugUpgradeCardCommand>(root, &UpgradeCard);
    Handle<DebugApplyBuffCommand>(root, &ApplyBuff);
    Handle<DebugChangeStatCommand>(root, &ChangeStat);
    Handle<DebugDealDamageCommand>(root, &DealDamage);
    Handle<DebugActionCommand>(root, &Action);
    // Needs an active battle: the fighter is null without one, and the card is not touched.
    Handle<DebugExhaustCardCommand>(root, [](S s, const DebugExhaustCardCommand& cmd) {
        const auto fighter = s.ActiveFighter();
        return fighter && cmd.Card && fighter->ExhaustCard(cmd.Card);
    });
    Handle<DebugMoveCardCommand>(root, [](S s, const DebugMoveCardCommand& cmd) {
        const auto fighter = s.ActiveFighter();
        return fighter && cmd.Card && fighter->MoveCard(cmd.Card, cmd.Dest, Resources::EAddType::Tail, nullptr, nullptr);
    });
    // Works on the player's deck, so unlike exhausting or moving a card it does not need a battle.
    Handle<DebugRemoveCardCommand>(root, [](S s, const DebugRemoveCardCommand& cmd) {
        return s.player && cmd.Card && s.player->RemoveCard(*cmd.Card);
    });
    Handle<DebugSpawnCardCommand>(root, &SpawnCard);
    Handle<DebugSpawnPotionCommand>(root, [](S s, const DebugSpawnPotionCommand& cmd) {
        if (!s.player || !cmd.Entry || !cmd.Entry->Item)
            return false;
        // The answer is true once the entry is valid, whatever comes of the giving; the same holds
        // for relics below.
        s.player->Give(cmd.Entry->Item, CappedUpgrade(*cmd.Entry), true);
        return true;
    });
    Handle<DebugSpawnRelicCommand>(root, [](S s, const DebugSpawnRelicCommand& cmd) {
        if (!s.player || !cmd.Entry || !cmd.Entry->Item)
            return false;
        s.player->CreateRelic(cmd.Entry->Item, CappedUpgrade(*cmd.Entry), false, true, true);
        return true;
    });
    Handle<DebugSetCardPriorityCommand>(root, [](S s, const DebugSetCardPriorityCommand& cmd) {
        if (!s.player || !cmd.Card)
            return false;
        const auto& deck = s.player->Cards();
        // The card has to be the very object in the sender's deck, so a card owned by another
        // player is refused.
        if (std::find(deck.begin(), deck.end(), cmd.Card) == deck.end())
            return false;
        cmd.Card->Priority(cmd.Priority);
        return true;
    });
    Handle<DebugClearStageCommand>(root, &ClearStage);
    Handle<DebugSideEndTurnCommand>(root, &SideEndTurn);
    Handle<DebugGiveSharedAbilityCommand>(root, [](S s, const DebugGiveSharedAbilityCommand& cmd) {
        // Tested from left to right, so the ability is added only when the fighter and the ability
        // are set and the sender's battle is on.
        return cmd.Fighter && cmd.SharedAbility && s.ActiveBattle() && cmd.Fighter->AddSharedAbility(cmd.SharedAbility);
    });
}

SYS_DEFINE_TYPE_OF(EDebugAction, "Vorlenmark.Raid.EDebugAction")
{
    t.Module("Raid.Logic");
    t.Member("None", EDebugAction::None)
        .Member("Suicide", EDebugAction::Suicide)
        .Member("Escape", EDebugAction::Escape)
        .Member("Disappear", EDebugAction::Disappear)
        .Member("MakeUndead", EDebugAction::MakeUndead);
}

} // namespace Raid

using namespace Raid;

// Normally one of the two fields is set; if both are, BattleCard is the one used.
SYS_DEFINE_TYPE(Raid::DebugUpgradeCardCommand, "Vorlenmark.Raid.DebugUpgradeCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("DeckCard", &DebugUpgradeCardCommand::DeckCard);
    t.Field("BattleCard", &DebugUpgradeCardCommand::BattleCard);
}
// A non-empty Name makes the handler ignore Type.
SYS_DEFINE_TYPE(Raid::DebugApplyBuffCommand, "Vorlenmark.Raid.DebugApplyBuffCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Target", &DebugApplyBuffCommand::Target);
    t.Field("Type", &DebugApplyBuffCommand::Type);
    t.Field("Name", &DebugApplyBuffCommand::Name);
    t.Field("Value", &DebugApplyBuffCommand::Value);
}
SYS_DEFINE_TYPE(Raid::DebugChangeStatCommand, "Vorlenmark.Raid.DebugChangeStatCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Player", &DebugChangeStatCommand::Player);
    t.Field("Fighter", &DebugChangeStatCommand::Fighter);
    t.Field("Weapon", &DebugChangeStatCommand::Weapon);
    t.Field("Type", &DebugChangeStatCommand::Type);
    t.Field("Change", &DebugChangeStatCommand::Change);
    t.Field("Kind", &DebugChangeStatCommand::Kind);
}
// Amount is per hit: Amount 5 with Count 3 is three hits of 5, not one of 15.
SYS_DEFINE_TYPE(Raid::DebugDealDamageCommand, "Vorlenmark.Raid.DebugDealDamageCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Target", &DebugDealDamageCommand::Target);
    t.Field("Amount", &DebugDealDamageCommand::Amount);
    t.Field("Count", &DebugDealDamageCommand::Count);
    t.Field("Source", &DebugDealDamageCommand::Source);
    t.Field("Tool", &DebugDealDamageCommand::Tool);
}
SYS_DEFINE_TYPE(Raid::DebugActionCommand, "Vorlenmark.Raid.DebugActionCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Target", &DebugActionCommand::Target);
    t.Field("Action", &DebugActionCommand::Action);
}
SYS_DEFINE_TYPE(Raid::DebugExhaustCardCommand, "Vorlenmark.Raid.DebugExhaustCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &DebugExhaustCardCommand::Card);
}
// Dest names where the card goes; the handler adds it there at the tail.
SYS_DEFINE_TYPE(Raid::DebugMoveCardCommand, "Vorlenmark.Raid.DebugMoveCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &DebugMoveCardCommand::Card);
    t.Field("Dest", &DebugMoveCardCommand::Dest);
}
SYS_DEFINE_TYPE(Raid::DebugRemoveCardCommand, "Vorlenmark.Raid.DebugRemoveCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &DebugRemoveCardCommand::Card);
}
// Deck set to None means the permanent deck, plus the hand if the player is in a battle.
SYS_DEFINE_TYPE(Raid::DebugSpawnCardCommand, "Vorlenmark.Raid.DebugSpawnCardCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Entry", &DebugSpawnCardCommand::Entry);
    t.Field("Deck", &DebugSpawnCardCommand::Deck);
}
SYS_DEFINE_TYPE(Raid::DebugSpawnPotionCommand, "Vorlenmark.Raid.DebugSpawnPotionCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Entry", &DebugSpawnPotionCommand::Entry);
}
SYS_DEFINE_TYPE(Raid::DebugSpawnRelicCommand, "Vorlenmark.Raid.DebugSpawnRelicCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Entry", &DebugSpawnRelicCommand::Entry);
}
SYS_DEFINE_TYPE(Raid::DebugSetCardPriorityCommand, "Vorlenmark.Raid.DebugSetCardPriorityCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Card", &DebugSetCardPriorityCommand::Card);
    t.Field("Priority", &DebugSetCardPriorityCommand::Priority);
}
// Player has to be the sender itself, or the handler refuses the sweep.
SYS_DEFINE_TYPE(Raid::DebugClearStageCommand, "Vorlenmark.Raid.DebugClearStageCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Player", &DebugClearStageCommand::Player);
}
// Index is the side whose turn ends; the side to start is worked out from it.
SYS_DEFINE_TYPE(Raid::DebugSideEndTurnCommand, "Vorlenmark.Raid.DebugSideEndTurnCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Index", &DebugSideEndTurnCommand::Index);
}
SYS_DEFINE_TYPE(Raid::DebugGiveSharedAbilityCommand, "Vorlenmark.Raid.DebugGiveSharedAbilityCommand")
{
    t.Module("Raid.Logic").Base<Tidewell::WorldCommand>();
    t.Field("Fighter", &DebugGiveSharedAbilityCommand::Fighter);
    t.Field("SharedAbility", &DebugGiveSharedAbilityCommand::SharedAbility);
}
