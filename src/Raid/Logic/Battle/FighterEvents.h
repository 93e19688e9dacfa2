#pragma once
// The events a fighter sends about its own stats, status, death and return. Each is sent once
// through the world with the fighter as target. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>

#include "Raid/Logic/Events/RaidEvents.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleObjects.h"

namespace Raid {

// One of the fighter's stats changed; Value is the stat after the change.
class StatChangedEvent final : public BattleEvent {
    SYS_OBJECT(StatChangedEvent)

public:
    using BattleEvent::BattleEvent;

    Resources::EStat Type = Resources::EStat::None;
    std::int32_t Value = 0;
    std::int32_t Change = 0;
    WorldObjectPtr Source;
    WorldObjectPtr Weapon;
};

// The fighter's health fell to 0 or below; a subscriber that brings it back to 1 or more cancels
// the death. Kind is the kind of the killing source.
class PreDeathEvent final : public RaidEvent {
    SYS_OBJECT(PreDeathEvent)

public:
    using RaidEvent::RaidEvent;

    EKind Kind = EKind::None;
};

// The fighter came back from death.
class ResurrectEvent final : public RaidEvent {
    SYS_OBJECT(ResurrectEvent)

public:
    using RaidEvent::RaidEvent;

    WorldObjectPtr Tool;
};

// The fighter's invulnerability changed.
class FighterStatusChangedEvent final : public RaidEvent {
    SYS_OBJECT(FighterStatusChangedEvent)

public:
    using RaidEvent::RaidEvent;

    EFighterFlag Flag = EFighterFlag::None;
    bool ValueNew = false;
};

} // namespace Raid
