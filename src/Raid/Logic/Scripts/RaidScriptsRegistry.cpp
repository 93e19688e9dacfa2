#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"

#include <chrono>

#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/ScriptTypes.h"
#include "Shared/Base/Rt/Core/Text.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Raid {

namespace {

void EnsureRegistered()
{
    // A function-local static runs exactly once, also when two threads arrive together.
    static const bool registered = [] {
        const auto scripts = ScriptTypes::AllTypes();
        ScriptTypes::Register(Common::ScriptTypes::Registry(), scripts);
        return true;
    }();
    (void)registered;
}

template <class TData>
const Common::ScriptType* Lookup(std::string_view name)
{
    EnsureRegistered();
    return Common::ScriptTypes::GetScriptTypeGeneric<TData>(name);
}

} // namespace

std::vector<const Rt::TypeInfo*> ScriptTypes::AllTypes() { return {}; }

void ScriptTypes::Register(Common::ScriptTypeRegistry& registry, std::span<const Rt::TypeInfo* const> scripts)
{
    const auto started = std::chrono::steady_clock::now();
    using namespace Resources;
    const Rt::TypeInfo* relic[] = {&Rt::TypeOf<Relic>()};
    const Rt::TypeInfo* card[] = {&Rt::TypeOf<Card>()};
    const Rt::TypeInfo* ability[] = {&Rt::TypeOf<Ability>(), &Rt::TypeOf<Creature>(),
                                     &Rt::TypeOf<CreatureSharedAbility>()};
    const Rt::TypeInfo* buff[] = {&Rt::TypeOf<Buff>()};
    const Rt::TypeInfo* potion[] = {&Rt::TypeOf<Potion>()};
    const Rt::TypeInfo* event[] = {&Rt::TypeOf<Event>()};
    registry.RegisterScriptType(Rt::TypeOf<RelicScript>(), "CanLoot", relic);
    registry.RegisterScriptType(Rt::TypeOf<CardScript>(), {}, card);
    registry.RegisterScriptType(Rt::TypeOf<AbilityScript>(), {}, ability);
    registry.RegisterScriptType(Rt::TypeOf<BuffScript>(), {}, buff);
    registry.RegisterScriptType(Rt::TypeOf<PotionScript>(), {}, potion);
    registry.RegisterScriptType(Rt::TypeOf<EventScript>(), {}, event);

    for (const auto* type : scripts)
        registry.RegisterScript(*type);

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    Core::Log::Message(Rt::Format("Raid types registered (count={0} time={1}ms)", static_cast<std::int32_t>(scripts.size()),
                                  static_cast<std::int64_t>(elapsed)));
}

void ScriptTypes::Instantiate() { EnsureRegistered(); }

const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Card&)
{
    return Lookup<Resources::Card>(name);
}
const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Relic&)
{
    return Lookup<Resources::Relic>(name);
}
const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Buff&)
{
    return Lookup<Resources::Buff>(name);
}
const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Potion&)
{
    return Lookup<Resources::Potion>(name);
}
const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Ability&)
{
    return Lookup<Resources::Ability>(name);
}
const Common::ScriptType* ScriptTypes::GetScriptType(std::string_view name, const Resources::Event&)
{
    return Lookup<Resources::Event>(name);
}

} // namespace Raid
