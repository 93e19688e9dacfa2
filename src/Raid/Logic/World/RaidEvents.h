#pragma once
// The raid world's events of the player, its items, its moves and the damage records. Each is sent
// once through the world (recorded in the step's changes, delivered to subscribers) and not kept.
// Fields are public and in their registered order; events that offer variables to formulas answer
// them through ResolveVariable. Registered names: "Vorlenmark.Raid.<Class>".
//
// Declared at the bottom of the raid world, so that every folder can send and hear them; their
// members and tables, which name the player and the level, are in Raid/Logic/Events/RaidEvents.cpp.

#include <cstdint>
#include <memory>
#include <string_view>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

// The result of one hit on one victim.
struct DamageInfo {
    SYS_TYPE(DamageInfo)

    // The fighter, or the raid player, that was hit.
    WorldObjectPtr Victim;
    // Health below 1 after the hit (a raid player: at least 1 before as well).
    bool IsFatal = false;
    // As dealt, after the attacker's and victim's modifiers, before the victim's defence.
    std::int32_t Initial = 0;
    // After the victim's defence, before block.
    std::int32_t Actual = 0;
    std::int32_t Blocked = 0;
    // The victim's health after the hit.
    std::int32_t Health = 0;

    // The part that reached health.
    std::int32_t Passed() const noexcept;
};

// An event about a fighter or a battle; Side is the fighter's side.
class BattleEvent : public RaidEvent {
    SYS_OBJECT(BattleEvent)

public:
    static constexpr std::uint32_t NoSide = 4294967295u;

    using RaidEvent::RaidEvent;

    // The target fighter's side; NoSide when the target is not a fighter.
    std::uint32_t Side() const;
};

// A hit changed the victim's health and block (sent before its death check).
class DamageAppliedEvent final : public BattleEvent {
    SYS_OBJECT(DamageAppliedEvent)

public:
    using BattleEvent::BattleEvent;
    DamageAppliedEvent() = default;
    DamageAppliedEvent(WorldObjectPtr target, WorldObjectPtr attacker, WorldObjectPtr weapon, DamageInfo damage)
        : BattleEvent(std::move(target)), Attacker(std::move(attacker)), Weapon(std::move(weapon)),
          Damage(std::move(damage))
    {
    }

    // "initial", "actual", "blocked", "passed", "is_fatal", "kind", "source.Id", "weapon.Id",
    // "dest.Id".
    Sys::Box ResolveVariable(std::string_view name) const override;

    WorldObjectPtr Attacker;
    WorldObjectPtr Weapon;
    DamageInfo Damage;
};

// One damage call hit all its targets; one entry per fighter hit, in target order.
class TotalDamagesAppliedEvent final : public RaidEvent {
    SYS_OBJECT(TotalDamagesAppliedEvent)

public:
    using RaidEvent::RaidEvent;

    WorldObjectPtr Attacker;
    WorldObjectPtr Weapon;
    Sys::Array<DamageInfo> Damages;
};

// The target fighter died.
class DeathEvent final : public RaidEvent {
    SYS_OBJECT(DeathEvent)

public:
    using RaidEvent::RaidEvent;

    // The source when it was a fighter.
    FighterPtr Attacker;
    WorldObjectPtr Weapon;
};

// The target fighter leaves its battle.
class LeaveEvent final : public RaidEvent {
    SYS_OBJECT(LeaveEvent)

public:
    using RaidEvent::RaidEvent;

    Resources::ELeaveKind LeaveKind = Resources::ELeaveKind::None;
    EKind Reason = EKind::None;
};

// The target player's activity changed; none when it left one.
class ActivityIncomingEvent final : public RaidEvent {
    SYS_OBJECT(ActivityIncomingEvent)

public:
    using RaidEvent::RaidEvent;

    std::shared_ptr<Raid::Activity> Activity;
};

// A buff, potion or relic (the target) took effect.
class ItemAppliedEvent final : public RaidEvent {
    SYS_OBJECT(ItemAppliedEvent)

public:
    using RaidEvent::RaidEvent;

    Sys::Array<WorldObjectPtr> Targets;
    // The buff's or potion's fighter, the relic's player.
    WorldObjectPtr Owner;
};

// The target player used a potion.
class PotionUsedFinalEvent final : public RaidEvent {
    SYS_OBJECT(PotionUsedFinalEvent)

public:
    using RaidEvent::RaidEvent;

    std::shared_ptr<Raid::Potion> Potion;
    FighterPtr MainTarget;
};

// Every nonzero stat change request of the target player, with the change applied (0 when refused).
class PlayerStatChangedEvent final : public RaidEvent {
    SYS_OBJECT(PlayerStatChangedEvent)

public:
    using RaidEvent::RaidEvent;

    // Left empty by the sender; receivers read Target.
    std::shared_ptr<Player> Owner;
    Resources::EStat Type = Resources::EStat::None;
    std::int32_t Change = 0;
};

// The deck card events of the target player.
class CardAddedEvent final : public RaidEvent {
    SYS_OBJECT(CardAddedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<DeckCard> Card;
};

class CardRemovedEvent final : public RaidEvent {
    SYS_OBJECT(CardRemovedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<DeckCard> Card;
};

class CardUpgradedEvent final : public RaidEvent {
    SYS_OBJECT(CardUpgradedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<DeckCard> Card;
};

class RelicAddedEvent final : public RaidEvent {
    SYS_OBJECT(RelicAddedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Raid::Relic> Relic;
};

class PotionAddedEvent final : public RaidEvent {
    SYS_OBJECT(PotionAddedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Raid::Potion> Potion;
};

// The target player moves along a path.
class PlayerMovedEvent final : public RaidEvent {
    SYS_OBJECT(PlayerMovedEvent)

public:
    using RaidEvent::RaidEvent;

    // From the destination back to the room the player left.
    Sys::Array<std::shared_ptr<Location>> PathReversed;
    // The energy paid to enter the destination (0 for a visited room).
    std::int32_t EnterCost = 0;
};

// The target player executes a room action or rests.
class ActionExecuteEvent final : public RaidEvent {
    SYS_OBJECT(ActionExecuteEvent)

public:
    using RaidEvent::RaidEvent;

    Resources::ELocation Action = Resources::ELocation::None;
    std::shared_ptr<Raid::Location> Location;
};

// The target dungeon event is over (finished by a choice or by the battle it started).
class EventFinishedEvent final : public RaidEvent {
    SYS_OBJECT(EventFinishedEvent)

public:
    using RaidEvent::RaidEvent;
};

} // namespace Raid
