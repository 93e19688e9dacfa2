#pragma once
// The raid's battle context: one per raid, joining the raid's expression host to the raid root
// seen as a battle environment. Every battle object and every script context reaches the host,
// the data and the script classes through it.

#include <memory>
#include <string>

#include "Raid/Logic/Scripts/RaidScriptsHost.h"

namespace Common {
class ScriptType;
class ScriptVars;
} // namespace Common

namespace Raid::Resources {
class Ability;
class Card;
class Event;
class Potion;
class Relic;
} // namespace Raid::Resources

namespace Raid {

// The raid root's face towards scripts; the raid world implements it.
class IBattleEnvironment;

class BattleContext {
public:
    // The root owns its battle context, so the context refers back to it weakly.
    BattleContext(std::shared_ptr<ParsersHost> host, std::weak_ptr<IBattleEnvironment> env);

    const std::shared_ptr<ParsersHost>& Host() const noexcept { return _host; }
    // None once the root is gone.
    std::shared_ptr<IBattleEnvironment> Env() const { return _env.lock(); }

    // The asset's ScriptType when set, else the asset's resource name (empty when the raid's
    // resource manager does not know the asset).
    std::string GetScriptTypeName(const Resources::EffectsHost& data) const;
    // The resource name of the asset as the raid's resource manager files it; empty when unknown.
    std::string GetResourceName(const Resources::EffectsHost& data) const;

    const Common::ScriptType* GetScriptType(const Resources::Card& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Relic& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Buff& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Potion& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Ability& data) const;
    const Common::ScriptType* GetScriptType(const Resources::Event& data) const;

    // The owners' script creation: the class the asset names, filled with the asset's variables
    // and then `overrides`. No class: Rt::InvalidCastException "Missed script type (name='...')";
    // a class of another family: the registry's invalid-cast error.
    template <class TScript, class TData>
    std::shared_ptr<TScript> CreateScript(const TData& data, const Common::ScriptVars* overrides = nullptr) const
    {
        return std::static_pointer_cast<TScript>(
            CreateScript(GetScriptType(data), data, Rt::TypeOf<TScript>(), overrides));
    }

private:
    std::shared_ptr<Rt::Object> CreateScript(const Common::ScriptType* type, const Resources::EffectsHost& data,
                                             const Rt::TypeInfo& family, const Common::ScriptVars* overrides) const;

    std::shared_ptr<ParsersHost> _host;
    std::weak_ptr<IBattleEnvironment> _env;
};

} // namespace Raid
