#pragma once
// The commands of the client's debug tools: card upgrades and moves, buffs, stats, damage, leaving
// fighters, spawned cards, potions and relics, card priorities, side turns and shared abilities.
// They share the playing commands' handler shape and answers (RaidCommands.h) and are registered
// after them. A client's debug command is refused unless its sender is a player flagged
// AllowDebug or the raid allows debugging to everyone (Root::DebugAllowed). The two host sender
// ids below count only for commands the host hands in through Root::ProcessHostCommand; the same
// number arriving as a client's sender id is just an unknown player.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Tidewell/World/WorldCommand.h"
#include "Raid/Logic/Resources/LootDropOptions.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleEnums.h"
#include "Raid/Logic/World/BattleObjects.h"

namespace Raid::Resources {
class Buff;
class CreatureSharedAbility;
} // namespace Raid::Resources

namespace Raid {

class Root;

// The host acting without a player: a debug action on any fighter.
inline constexpr std::uint32_t HostActionSender = 2147483647u;
// The host ending a side's turn in every active battle.
inline constexpr std::uint32_t HostTurnSender = 4294967295u;

enum class EDebugAction : std::int32_t { None = 0, Suicide = 1, Escape = 2, Disappear = 3, MakeUndead = 4 };
SYS_TYPE_OF(EDebugAction);

// A blank instance (as a read fills it) starts from zero; a new command from the stated defaults.
#define RAID_DEBUG_COMMAND_WITH(X, ...)                                                              \
    SYS_OBJECT(X)                                                                                    \
public:                                                                                              \
    X() = default;                                                                                   \
    explicit X(Sys::Blank b) noexcept : WorldCommand(b) __VA_ARGS__ {}
#define RAID_DEBUG_COMMAND(X) RAID_DEBUG_COMMAND_WITH(X)

// Upgrades a card in the hand (forced), else a card of the run deck.
class DebugUpgradeCardCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugUpgradeCardCommand)
    std::shared_ptr<Raid::DeckCard> DeckCard;
    std::shared_ptr<Raid::BattleCard> BattleCard;
};

// A buff by type, or by the asset name of one of the data's buffs when Name is not empty.
class DebugApplyBuffCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugApplyBuffCommand)
    FighterPtr Target;
    Resources::EBuff Type{};
    std::string Name;
    // A formula, evaluated in the target's context.
    std::string Value;
};

// A fighter's stat while its battle is on, else a player's; Kind is carried but not read.
class DebugChangeStatCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugChangeStatCommand)
    std::shared_ptr<Raid::Player> Player;
    FighterPtr Fighter;
    WorldObjectPtr Weapon;
    Resources::EStat Type{};
    std::int32_t Change = 0;
    EKind Kind = EKind::None;
};

// Count separate hits of Amount on Target.
class DebugDealDamageCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND_WITH(DebugDealDamageCommand, , Count(0))
    FighterPtr Target;
    std::int32_t Amount = 0;
    std::int32_t Count = 1;
    WorldObjectPtr Source;
    WorldObjectPtr Tool;
};

class DebugActionCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugActionCommand)
    FighterPtr Target;
    EDebugAction Action = EDebugAction::None;
};

class DebugExhaustCardCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugExhaustCardCommand)
    std::shared_ptr<BattleCard> Card;
};

class DebugMoveCardCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugMoveCardCommand)
    std::shared_ptr<BattleCard> Card;
    Resources::EDeck Dest = Resources::EDeck::None;
};

class DebugRemoveCardCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugRemoveCardCommand)
    std::shared_ptr<DeckCard> Card;
};

// Deck None: into the run deck (and, in a battle, into the hand); any other deck: only in a battle.
class DebugSpawnCardCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugSpawnCardCommand)
    std::shared_ptr<PlayerCardEntry> Entry;
    Resources::EDeck Deck = Resources::EDeck::None;
};

class DebugSpawnPotionCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugSpawnPotionCommand)
    std::shared_ptr<PlayerPotionEntry> Entry;
};

class DebugSpawnRelicCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugSpawnRelicCommand)
    std::shared_ptr<PlayerRelicEntry> Entry;
};

class DebugSetCardPriorityCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND_WITH(DebugSetCardPriorityCommand, , Priority(Resources::ECardPriority{}))
    std::shared_ptr<DeckCard> Card;
    Resources::ECardPriority Priority = Resources::ECardPriority::NotSet;
};

// A cheat that sweeps the level of Player: every room visited, every chest and encounter taken
// with its loot granted to the sender, and the sender put into the room of the down passage.
class DebugClearStageCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugClearStageCommand)
    std::shared_ptr<Raid::Player> Player;
};

// Host only (HostTurnSender): side Index ends its turn in every active battle, the other side
// starts its turn.
class DebugSideEndTurnCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugSideEndTurnCommand)
    std::uint32_t Index = 0;
};

class DebugGiveSharedAbilityCommand final : public Tidewell::WorldCommand {
    RAID_DEBUG_COMMAND(DebugGiveSharedAbilityCommand)
    std::shared_ptr<CreatureFighter> Fighter;
    std::shared_ptr<Resources::CreatureSharedAbility> SharedAbility;
};

#undef RAID_DEBUG_COMMAND
#undef RAID_DEBUG_COMMAND_WITH

// Registers the debug handlers on the root's world (Root::RegisterCommands calls it last).
void RegisterDebugCommands(Root& root);

} // namespace Raid
