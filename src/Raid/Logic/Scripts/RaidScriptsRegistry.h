#pragma once
// The raid's script families: which script base serves which data assets, and the shipped script
// classes filed under them. Registration runs once, on the first use of any operation here.

#include <span>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Common {
class ScriptType;
class ScriptTypeRegistry;
} // namespace Common

namespace Raid::Resources {
class Ability;
class Buff;
class Card;
class Creature;
class CreatureSharedAbility;
class Event;
class Potion;
class Relic;
} // namespace Raid::Resources

namespace Raid {

class ScriptTypes {
public:
    ScriptTypes() = delete;

    // A new list of the shipped script classes, in registration order. The concrete classes live
    // with the battle and raid scripts; this list holds those built so far.
    static std::vector<const Sys::TypeInfo*> AllTypes();

    // The class of that simple name among the scripts serving the data kind, or none. The data
    // object only picks the kind.
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Card& data);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Relic& data);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Buff& data);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Potion& data);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Ability& data);
    static const Common::ScriptType* GetScriptType(std::string_view name, const Resources::Event& data);

    // Makes sure the registration has run.
    static void Instantiate();

    // The registration itself, into any registry: the six families in their fixed order, then
    // each class in list order. Logs "Raid types registered (count=.. time=..ms)".
    static void Register(Common::ScriptTypeRegistry& registry, std::span<const Sys::TypeInfo* const> scripts);
};

} // namespace Raid
