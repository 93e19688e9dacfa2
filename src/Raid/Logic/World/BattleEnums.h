#pragma once
// Enumerations of the battle that raid formulas and scripts see before the battle engine exists.

#include <cstdint>

#include "Shared/Base/Sys/Core/FlagEnum.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid {

// The kind of source behind a death, a leave or a stat change.
enum class EKind : std::uint8_t { None = 0, Rules = 1, Card = 2, Buff = 3, Relic = 4, Potion = 5, Self = 6, Debug = 7 };
SYS_TYPE_OF(EKind);

// A fighter's turn, side, leave, undead and invulnerability state. Reserved is never set by the
// fighter; a side bit, once set, stays.
enum class EFighterFlag : std::uint8_t {
    None = 0,
    TurnEnded = 1,
    Reserved = 4,
    Side0 = 8,
    Side1 = 16,
    Sides = 24,
    IsLeaved = 32,
    IsUndead = 64,
    IsInvulnerable = 128,
};
SYS_TYPE_OF(EFighterFlag);
SYS_FLAG_ENUM(EFighterFlag);

// How a fighter or a player comes back: for free, for a price, or by a rule that counts nothing.
enum class EResurrect : std::int32_t { Free = 0, Paid = 1, Forced = 2 };
SYS_TYPE_OF(EResurrect);

// A battle's status. Finishing has the highest number although a battle passes through it before
// Looting and Ended.
enum class EBattleStatus : std::int32_t {
    None = 0,
    Starting = 1,
    Pending = 2,
    Stopping = 3,
    Deciding = 4,
    Looting = 5,
    Ended = 6,
    Finishing = 7,
};
SYS_TYPE_OF(EBattleStatus);

} // namespace Raid
