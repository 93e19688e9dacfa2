#pragma once
// The list of the buff scripts, for the script registry; light enough for any caller.

#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Scripts::Buffs {

// The concrete buff scripts, in registration order.
std::vector<const Sys::TypeInfo*> BuffScriptTypes();

} // namespace Raid::Scripts::Buffs
