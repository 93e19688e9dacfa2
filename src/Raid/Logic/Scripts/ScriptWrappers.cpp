// The helpers the script wrappers share (Scripts/WrapperSupport.h). The wrappers themselves are
// defined beside the objects they run scripts for: Battle/BattleWrappers.cpp,
// Player/PlayerWrappers.cpp and Events/EventWrapper.cpp.

#include "Raid/Logic/Scripts/WrapperSupport.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "Platform/Tidewell/World/IWorld.h"
#include "Raid/Logic/Scripts/ItemContexts.h"
#include "Raid/Logic/Scripts/RaidContexts.h"
#include "Raid/Logic/Scripts/RaidScripts.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Raid {

namespace {

[[noreturn]] void ThrowMissedContext(const std::string& formula)
{
    throw Sys::InvalidOperationException("Missed context (formula='" + formula + "')");
}

} // namespace

std::int32_t WrapperSupport::ApplyCountOf(const ApplyScript& script, IScriptContext& context)
{
    const std::string count = script.ApplyCount();
    if (count.empty())
        return 1;
    return context.EvalInt(count);
}

IScriptContext::DynamicValue WrapperSupport::EvalIn(const std::shared_ptr<Common::BaseContext>& context,
                                                    const std::string& formula)
{
    if (context == nullptr)
        ThrowMissedContext(formula);
    return context->Eval(formula);
}

std::shared_ptr<Common::BaseContext> WrapperSupport::FighterContextOf(const FighterPtr& fighter)
{
    return fighter ? std::shared_ptr<Common::BaseContext>(fighter->Context()) : nullptr;
}

FighterPtr WrapperSupport::FighterOfPlayer(const BattleContext& battle, const std::shared_ptr<Raid::Player>& player)
{
    return player ? battle.FindFighter(*player) : nullptr;
}

namespace {

bool NamesStrike(const Sys::TypeInfo& type)
{
    static constexpr std::string_view strikes[] = {"Abilities.BaseStrike", "Abilities.ConstantStrike"};
    for (const Sys::TypeInfo* level = &type; level != nullptr; level = level->BaseType()) {
        const std::string& name = level->FullName();
        for (const std::string_view strike : strikes) {
            // Under whatever root namespace the class is registered.
            if (name == strike || (name.size() > strike.size() && name.ends_with(strike) &&
                                   name[name.size() - strike.size() - 1] == '.'))
                return true;
        }
    }
    return false;
}

} // namespace

bool WrapperSupport::IsStrike(const Sys::TypeInfo& type)
{
    // Asked at every ability's wrapping, of the same few classes, whose names and bases never
    // change: each thread keeps its last answers, a slot per class picked by its description's
    // address, and walks the names only when the slot holds another class.
    struct Slot {
        const Sys::TypeInfo* type = nullptr;
        bool strike = false;
    };
    constexpr unsigned slotBits = 5;
    thread_local std::array<Slot, std::size_t{1} << slotBits> slots;
    const auto where = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&type));
    Slot& slot = slots[(where * 0x9E3779B97F4A7C15ULL) >> (64 - slotBits)];
    if (slot.type != &type) {
        slot.strike = NamesStrike(type);
        slot.type = &type;
    }
    return slot.strike;
}

bool WrapperSupport::IsWritable(const Tidewell::WorldObject& owner)
{
    const Tidewell::IWorld* world = owner.World();
    return world != nullptr && world->IsWritable();
}

[[noreturn]] void WrapperSupport::ThrowMissedScriptType(const BattleContext& battle, const Resources::EffectsHost* data)
{
    const std::string name = data ? battle.GetResourceName(*data) : std::string();
    throw Sys::InvalidCastException("Missed script type (name='" + name + "')");
}

} // namespace Raid
