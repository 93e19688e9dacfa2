#pragma once
// The list of the dungeon event scripts, for the script registry; light enough for any caller.

#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Scripts::Events {

// The concrete event scripts, in registration order.
std::vector<const Sys::TypeInfo*> EventScriptTypes();

} // namespace Raid::Scripts::Events
