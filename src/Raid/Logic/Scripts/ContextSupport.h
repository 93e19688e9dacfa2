#pragma once
// What the item contexts share. The contexts are declared in ItemContexts.h and defined beside the
// objects they wrap (the framework's own in Scripts, the battle's in Battle, the player's in
// Player, the dungeon event's in Events); these helpers are defined where their types are complete.

#include <memory>
#include <string_view>
#include <vector>

#include "Raid/Logic/World/BattleObjects.h"

namespace Common {
class BaseContext;
class ScriptVar;
} // namespace Common

namespace Raid::Resources {
class EffectsHost;
} // namespace Raid::Resources

namespace Raid::ContextSupport {

// The context of the fighter, or none (Scripts/ItemContexts.cpp).
std::shared_ptr<Common::BaseContext> ContextOf(const FighterPtr& fighter);
// The context of the player, or none (Player/PlayerContexts.cpp).
std::shared_ptr<Common::BaseContext> ContextOf(const std::shared_ptr<Player>& player);
// The variable of an item's data, or none (Scripts/ItemContexts.cpp).
std::shared_ptr<Common::ScriptVar> VariableOf(const Resources::EffectsHost* data, std::string_view name);
// The fighters of one enumeration of the sequence, as world objects (Scripts/ItemContexts.cpp).
std::vector<WorldObjectPtr> ObjectsOf(const FighterSequence& fighters);

} // namespace Raid::ContextSupport
