#pragma once
// The script catalogues the registry files, each declared here and defined in its own folder
// (Scripts/<Family>; the dungeon event scripts in Events), so that the registry reaches them
// without including them. A catalogue that is declared but not built fails the link, so none is
// forgotten.

#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Raid::Scripts::Potions {
std::vector<const Sys::TypeInfo*> PotionScriptTypes();
} // namespace Raid::Scripts::Potions

namespace Raid::Scripts::Abilities {
std::vector<const Sys::TypeInfo*> AbilityScriptTypes();
} // namespace Raid::Scripts::Abilities

namespace Raid::Scripts::Cards {
std::vector<const Sys::TypeInfo*> CardScriptTypes();
} // namespace Raid::Scripts::Cards

namespace Raid::Scripts::Buffs {
// The concrete buff scripts, in registration order.
std::vector<const Sys::TypeInfo*> BuffScriptTypes();
} // namespace Raid::Scripts::Buffs

namespace Raid::Scripts::Relics {
std::vector<const Sys::TypeInfo*> RelicScriptTypes();
} // namespace Raid::Scripts::Relics

namespace Raid::Scripts::Events {
// The concrete dungeon event scripts, in registration order.
std::vector<const Sys::TypeInfo*> EventScriptTypes();
} // namespace Raid::Scripts::Events
