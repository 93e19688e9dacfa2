#pragma once
// Enumerations of the battle that raid formulas and scripts see before the battle engine exists.

#include <cstdint>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid {

// The kind of source behind a death, a leave or a stat change.
enum class EKind : std::int32_t { None = 0, Rules = 1, Card = 2, Buff = 3, Relic = 4, Potion = 5, Self = 6, Debug = 7 };
SYS_TYPE_OF(EKind);

} // namespace Raid
