#pragma once
// The battle's world events: what turns, cards, buffs, creatures and fighters tell the rest of the
// raid. Each is sent once through the world (recorded in the step's changes, so the replica sees it,
// and delivered to the subscribers of its exact type) and not kept. Fields are public and in their
// registered order; events that offer variables to formulas answer them through ResolveVariable.
// The turn and battle toggles sit with the script seam (World/BattleObjects.h), the damage,
// death and leave records with the raid events (World/RaidEvents.h).
// Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/World/BattleObjects.h"
#include "Raid/Logic/World/RaidEvents.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

enum class EBuffAction : std::uint8_t { None = 0, Applied = 1, Stacked = 2, Removed = 3 };
SYS_TYPE_OF(EBuffAction);

enum class ECardChangeFlag : std::uint8_t { None = 0, TurnEnded = 1, ShowPopup = 2, ShowBlink = 4 };
SYS_TYPE_OF(ECardChangeFlag);
SYS_FLAG_ENUM(ECardChangeFlag);

// The player fighter finished its turn start (cards drawn, energy gained). Battle is left empty.
class TurnStartedEvent final : public TurnToggledEvent {
    SYS_OBJECT(TurnStartedEvent)

public:
    using TurnToggledEvent::TurnToggledEvent;
    std::int32_t Turn = 0;
};

// One of the target fighter's stats changed; Value is the stat after the change.
class StatChangedEvent final : public BattleEvent {
    SYS_OBJECT(StatChangedEvent)

public:
    using BattleEvent::BattleEvent;

    // "change", "type", "source.Id", "weapon.Id".
    Sys::Box ResolveVariable(std::string_view name) const override;

    Resources::EStat Type = Resources::EStat::None;
    std::int32_t Value = 0;
    std::int32_t Change = 0;
    WorldObjectPtr Source;
    WorldObjectPtr Weapon;
};

// The target player joins the battle, before its fighter is made.
class JoinBattleEvent final : public RaidEvent {
    SYS_OBJECT(JoinBattleEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Raid::Battle> Battle;
};

// The target player fighter shuffled its discard pile into its draw pile.
class DrawShuffledEvent final : public RaidEvent {
    SYS_OBJECT(DrawShuffledEvent)

public:
    using RaidEvent::RaidEvent;
};

// Posted by the client's debug tools straight to the client's post; never sent by the raid world.
class DrawFighterIdEvent final : public RaidEvent {
    SYS_OBJECT(DrawFighterIdEvent)

public:
    using RaidEvent::RaidEvent;
    FighterPtr Fighter;
};

// The target (a battle's status object) changed its status.
class BattleStatusChangedEvent final : public RaidEvent {
    SYS_OBJECT(BattleStatusChangedEvent)

public:
    using RaidEvent::RaidEvent;
    EBattleStatus From = EBattleStatus::None;
    EBattleStatus To = EBattleStatus::None;
};

// The target fighter's health fell to 0 or below; a subscriber that heals it to 1 or more cancels
// the death. Kind is the kind of the killing source.
class PreDeathEvent final : public RaidEvent {
    SYS_OBJECT(PreDeathEvent)

public:
    using RaidEvent::RaidEvent;
    EKind Kind = EKind::None;
};

// The target fighter came back.
class ResurrectEvent final : public RaidEvent {
    SYS_OBJECT(ResurrectEvent)

public:
    using RaidEvent::RaidEvent;
    WorldObjectPtr Tool;
};

// The target battle buff is no longer alive and leaves its collection.
class BuffRemovedEvent final : public RaidEvent {
    SYS_OBJECT(BuffRemovedEvent)

public:
    using RaidEvent::RaidEvent;
};

// A buff of the target fighter was applied, stacked or removed.
class BuffToggledEvent final : public RaidEvent {
    SYS_OBJECT(BuffToggledEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<BattleBuff> Buff;
    EBuffAction Action = EBuffAction::None;
    WorldObjectPtr Source;
    WorldObjectPtr Tool;
};

// A buff may not be applied to the target fighter.
class BuffDeflectedEvent final : public RaidEvent {
    SYS_OBJECT(BuffDeflectedEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Resources::Buff> Buff;
    WorldObjectPtr Source;
};

// Base of the card events that the views animate.
class CardChangedEvent : public RaidEvent {
    SYS_OBJECT(CardChangedEvent)

public:
    using RaidEvent::RaidEvent;

    bool IsTurnEnded() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::TurnEnded); }
    bool ShowPopup() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::ShowPopup); }
    bool ShowBlink() const noexcept { return HasAnyFlag(Flags, ECardChangeFlag::ShowBlink); }

    ECardChangeFlag Flags = ECardChangeFlag::None;
};

// The target battle card's upgrade, flags or energy cost changed.
class CardUpdatedEvent final : public CardChangedEvent {
    SYS_OBJECT(CardUpdatedEvent)

public:
    using CardChangedEvent::CardChangedEvent;
};

// A card entered a pile of the target player fighter.
class CardMovedEvent final : public CardChangedEvent {
    SYS_OBJECT(CardMovedEvent)

public:
    using CardChangedEvent::CardChangedEvent;

    // "type" (the card data's type), "source" and "dest" (the piles), as integers.
    Sys::Box ResolveVariable(std::string_view name) const override;

    FighterPtr SourceFighter;
    std::shared_ptr<BattleCard> Card;
    Resources::EDeck From = Resources::EDeck::None;
    Resources::EDeck To = Resources::EDeck::None;
    WorldObjectPtr Source;
};

// Base of the events of one card use; the target is the player fighter.
class CardActionEvent : public BattleEvent {
    SYS_OBJECT(CardActionEvent)

public:
    using BattleEvent::BattleEvent;

    // "type" (the card data's type as an integer), "source.Id" (the target), "dest.Id" (MainTarget).
    Sys::Box ResolveVariable(std::string_view name) const override;

    Resources::EDeck Source = Resources::EDeck::None;
    Resources::EDeck Destination = Resources::EDeck::None;
    std::shared_ptr<BattleCard> Card;
    FighterPtr MainTarget;
};

class CardStartUseEvent final : public CardActionEvent {
    SYS_OBJECT(CardStartUseEvent)

public:
    using CardActionEvent::CardActionEvent;
};

class CardUsedFinalEvent final : public CardActionEvent {
    SYS_OBJECT(CardUsedFinalEvent)

public:
    using CardActionEvent::CardActionEvent;
    bool IsAutoUse = false;
};

// One application of the card, with that application's targets.
class CardUsedEvent final : public CardActionEvent {
    SYS_OBJECT(CardUsedEvent)

public:
    using CardActionEvent::CardActionEvent;
    Sys::Array<FighterPtr> Targets;
};

// Once per card use, after the energy was spent.
class CardAppliedEvent final : public CardActionEvent {
    SYS_OBJECT(CardAppliedEvent)

public:
    using CardActionEvent::CardActionEvent;
    bool IsAutoUse = false;
};

// Base of the events of a creature's ability.
class CreatureCardEvent : public RaidEvent {
    SYS_OBJECT(CreatureCardEvent)

public:
    using RaidEvent::RaidEvent;

    // "usage.Type" (Type as an integer), "dest.Id" (MainTarget), "ability.Id" (AbilityId).
    Sys::Box ResolveVariable(std::string_view name) const override;

    Resources::EUsageType Type = Resources::EUsageType::Appear;
    FighterPtr MainTarget;
    std::uint32_t AbilityId = 0;
    Sys::Array<FighterPtr> Targets;
};

// The target creature plays an ability: once per target, before that target's application.
class CreatureCardUsedEvent final : public CreatureCardEvent {
    SYS_OBJECT(CreatureCardUsedEvent)

public:
    using CreatureCardEvent::CreatureCardEvent;
};

// The target intent shows another ability.
class CreatureIntentToggledEvent final : public RaidEvent {
    SYS_OBJECT(CreatureIntentToggledEvent)

public:
    using RaidEvent::RaidEvent;
    std::uint32_t AbilityId = 0;
};

// Nothing in the raid sends it; formulas can read it.
class SignalSentEvent final : public RaidEvent {
    SYS_OBJECT(SignalSentEvent)

public:
    using RaidEvent::RaidEvent;

    // "signal.name" (Name) and "signal.value" (Value read as an expression literal; none when
    // Value is empty).
    Sys::Box ResolveVariable(std::string_view name) const override;

    std::string Name;
    std::string Value;
};

// A fighter joined a side of the target battle, or one that left was taken out of its side.
class FighterToggledEvent final : public RaidEvent {
    SYS_OBJECT(FighterToggledEvent)

public:
    using RaidEvent::RaidEvent;
    FighterPtr Who;
    bool IsJoined = false;
};

// The target fighter's invulnerability changed (Flag IsInvulnerable).
class FighterStatusChangedEvent final : public RaidEvent {
    SYS_OBJECT(FighterStatusChangedEvent)

public:
    using RaidEvent::RaidEvent;
    EFighterFlag Flag = EFighterFlag::None;
    bool ValueNew = false;
};

// Base of the events of a side's turn; the target is the battle.
class SideTurnEvent : public RaidEvent {
    SYS_OBJECT(SideTurnEvent)

public:
    using RaidEvent::RaidEvent;
    std::shared_ptr<Raid::Battle> Battle;
    std::shared_ptr<Raid::Side> Side;
    bool IsStarted = false;
};

// A side's turn starts, before its fighters start their turns.
class SideTurnPreToggledEvent final : public SideTurnEvent {
    SYS_OBJECT(SideTurnPreToggledEvent)

public:
    using SideTurnEvent::SideTurnEvent;
};

// The active side's fighters started their turns; the passive side's enemy-turn hooks follow.
class SideTurnToggledEvent final : public SideTurnEvent {
    SYS_OBJECT(SideTurnToggledEvent)

public:
    using SideTurnEvent::SideTurnEvent;
};

} // namespace Raid
