#pragma once
// The list of the relic and equipment scripts, for the script registry; light enough for any caller.

#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Scripts::Relics {

// The concrete relic scripts, in registration order. The registry declares this function itself and
// calls it, so the script folder never includes this one.
std::vector<const Sys::TypeInfo*> RelicScriptTypes();

} // namespace Raid::Scripts::Relics
