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
// The fighters of a sequence as world objects, for the calls that take them as a list: a fixed
// list is lent as it stands (held to the end of the use, as a copy would hold its fighters),
// a computed sequence is enumerated once into a list of its own.
class ObjectList {
public:
    using List = std::vector<WorldObjectPtr>;
    explicit ObjectList(std::shared_ptr<const List> lent) noexcept : _lent(std::move(lent)) {}
    explicit ObjectList(List own) noexcept : _own(std::move(own)) {}

    const List& Get() const noexcept { return _lent ? *_lent : _own; }
    operator const List&() const noexcept { return Get(); }
    List::const_iterator begin() const noexcept { return Get().begin(); }
    List::const_iterator end() const noexcept { return Get().end(); }
    std::size_t size() const noexcept { return Get().size(); }
    bool empty() const noexcept { return Get().empty(); }
    const WorldObjectPtr& operator[](std::size_t at) const noexcept { return Get()[at]; }

private:
    std::shared_ptr<const List> _lent;
    List _own;
};

// The fighters of one enumeration of the sequence, as world objects (Scripts/ItemContexts.cpp).
ObjectList ObjectsOf(const FighterSequence& fighters);

} // namespace Raid::ContextSupport
