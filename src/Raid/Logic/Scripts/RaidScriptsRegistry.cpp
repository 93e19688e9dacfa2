#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "Common/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Raid/Logic/Scripts/ScriptCatalogues.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Text.h"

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

// A script's class is looked up each time one is made (every card of every battle), mostly from the
// same few asset texts. Once registration has run the registry is only read and a class found for
// a name stays its answer, so each thread keeps its last answers of a family: a slot, picked by
// where the text lies, holds a name and the class it named; a name is only looked up again when
// its slot holds another. A name that names nothing is not kept.
template <class TData>
const Common::ScriptType* Lookup(std::string_view name)
{
    EnsureRegistered();
    static const Common::ScriptTypeMap* const family = Common::ScriptTypes::GetScriptsByDataType(Sys::TypeOf<TData>());
    struct Slot {
        std::string name;
        const Common::ScriptType* type = nullptr;
    };
    constexpr unsigned slotBits = 7;
    thread_local std::array<Slot, std::size_t{1} << slotBits> slots;
    // Assets of one kind are alike in size, so their texts lie at the same low address bits: the
    // slot is picked by all the address's bits mixed, not by a few of them.
    const auto where = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    Slot& slot = slots[(where * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits)];
    if (slot.type != nullptr && slot.name == name)
        return slot.type;
    const Common::ScriptType* const type = Common::ScriptTypes::GetScriptType(name, family);
    if (type != nullptr) {
        slot.name.assign(name);
        slot.type = type;
    }
    return type;
}

} // namespace

std::vector<const Sys::TypeInfo*> ScriptTypes::AllTypes()
{
    std::vector<const Sys::TypeInfo*> types;
    const auto events = Scripts::Events::EventScriptTypes();
    types.insert(types.end(), events.begin(), events.end());
    for (auto catalogue : {&Scripts::Potions::PotionScriptTypes, &Scripts::Abilities::AbilityScriptTypes,
                           &Scripts::Cards::CardScriptTypes, &Scripts::Buffs::BuffScriptTypes,
                           &Scripts::Relics::RelicScriptTypes}) {
        const auto listed = catalogue();
        types.insert(types.end(), listed.begin(), listed.end());
    }
    return types;
}

void ScriptTypes::Register(Common::ScriptTypeRegistry& registry, std::span<const Sys::TypeInfo* const> scripts)
{
    const auto started = std::chrono::steady_clock::now();
    using namespace Resources;
    const Sys::TypeInfo* relic[] = {&Sys::TypeOf<Relic>()};
    const Sys::TypeInfo* card[] = {&Sys::TypeOf<Card>()};
    const Sys::TypeInfo* ability[] = {&Sys::TypeOf<Ability>(), &Sys::TypeOf<Creature>(),
                                     &Sys::TypeOf<CreatureSharedAbility>()};
    const Sys::TypeInfo* buff[] = {&Sys::TypeOf<Buff>()};
    const Sys::TypeInfo* potion[] = {&Sys::TypeOf<Potion>()};
    const Sys::TypeInfo* event[] = {&Sys::TypeOf<Event>()};
    registry.RegisterScriptType(Sys::TypeOf<RelicScript>(), "CanLoot", relic);
    registry.RegisterScriptType(Sys::TypeOf<CardScript>(), {}, card);
    registry.RegisterScriptType(Sys::TypeOf<AbilityScript>(), {}, ability);
    registry.RegisterScriptType(Sys::TypeOf<BuffScript>(), {}, buff);
    registry.RegisterScriptType(Sys::TypeOf<PotionScript>(), {}, potion);
    registry.RegisterScriptType(Sys::TypeOf<EventScript>(), {}, event);

    for (const auto* type : scripts)
        registry.RegisterScript(*type);

    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    Core::Log::Message(Sys::Format("Raid types registered (count={0} time={1}ms)", static_cast<std::int32_t>(scripts.size()),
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
