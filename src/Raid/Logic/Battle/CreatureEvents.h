#pragma once
// The events of a creature's abilities and intent. Registered names: "Vorlenmark.Raid.<Class>".

#include <cstdint>

#include "Raid/Logic/Events/RaidEvents.h"
#include "Raid/Logic/Resources/RaidEnums.h"
#include "Raid/Logic/Scripts/Interfaces/BattleObjects.h"
#include "Shared/Base/Sys/Collections/Array.h"

namespace Raid {

class CreatureCardEvent : public RaidEvent {
    SYS_OBJECT(CreatureCardEvent)

public:
    using RaidEvent::RaidEvent;

    Resources::EUsageType Type = Resources::EUsageType::Appear;
    FighterPtr MainTarget;
    std::uint32_t AbilityId = 0;
    Sys::Array<FighterPtr> Targets;
};

// The creature plays an ability: once per target, before that target's application.
class CreatureCardUsedEvent final : public CreatureCardEvent {
    SYS_OBJECT(CreatureCardUsedEvent)

public:
    using CreatureCardEvent::CreatureCardEvent;
};

// The intent (the target) shows another ability.
class CreatureIntentToggledEvent final : public RaidEvent {
    SYS_OBJECT(CreatureIntentToggledEvent)

public:
    using RaidEvent::RaidEvent;

    std::uint32_t AbilityId = 0;
};

} // namespace Raid
