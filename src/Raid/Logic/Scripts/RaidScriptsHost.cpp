/*
 * Sets up what a raid's formulas evaluate against and resolves script variables. The constructor
 * builds the global context, registers the enum prefixes and indexes the base buffs by type,
 * reading them through Data(). EvalVariable then turns a host's named variable into a value,
 * either directly or through an evaluator.
 */
#include "Raid/Logic/Scripts/RaidScriptsHost.h"

#include "Common/Logic/Scripts/Contexts.h"
#include "Common/Logic/Scripts/ScriptVars.h"
#include "Platform/Logic/Resources/IResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/World/BattleEnums.h"

namespace Raid {

ParsersHost::ParsersHost(std::shared_ptr<RaidResourceManager> rmanager, std::shared_ptr<Sys::IRandom> random)
    : _rmanager(std::move(rmanager))
{
    // The random source is moved in here, and Random() reads it back from this context.
    _contextGlobal = std::make_shared<Common::GlobalContext>(std::move(random));
    const Common::GlobalContext::EnumPrefix enums[] = {
        {&Sys::TypeOf<Resources::EDeck>(), "Pile"},
        {&Sys::TypeOf<Resources::ECardType>(), "Card"},
        {&Sys::TypeOf<Resources::EIntent>(), "Intent"},
        {&Sys::TypeOf<EKind>(), "Kind"},
    };
    _contextGlobal->RegisterEnums(enums);

    const auto& data = Data();
    // Without data the host is still usable: its enums are registered and its buff table stays
    // empty.
    if (data == nullptr)
        return;
    for (const auto& entry : data->BaseBuffs) {
        if (entry == nullptr)
            continue;
        // The type doubles as the slot index, so type 3 fills slot 3; a negative type, or one of
        // BuffCount or more, is skipped to keep the write inside the table.
        const auto type = static_cast<std::int32_t>(entry->Type);
        // A later entry of one type replaces an earlier one.
        if (type >= 0 && static_cast<std::size_t>(type) < BuffCount)
            _buffs[static_cast<std::size_t>(type)] = entry;
    }
}

ParsersHost::~ParsersHost() = default;

std::shared_ptr<Common::BaseContext> ParsersHost::GlobalContext() const { return _contextGlobal; }

const std::shared_ptr<Sys::IRandom>& ParsersHost::Random() const { return _contextGlobal->Random(); }

const std::shared_ptr<Resources::DataRoot>& ParsersHost::Data() const
{
    // A static empty pointer, because the function returns a reference that must outlive the call.
    static const std::shared_ptr<Resources::DataRoot> none;
    return _rmanager != nullptr ? _rmanager->Root() : none;
}

bool EffectsHostExtensions::EvalVariable(const Resources::EffectsHost& host, std::string_view varName,
                                         const EvalFunc& evalFunc, DynamicValue& value)
{
    if (evalFunc)
        return EvalVariableBy(host, varName, evalFunc, value);
    // With no evaluator the formula text itself becomes the value: "2+3" stays that text and is
    // not computed.
    return EvalVariableBy(host, varName, [](const std::string& text) { return DynamicValue(text); }, value);
}

bool EffectsHostExtensions::EvalVariableBy(const Resources::EffectsHost& host, std::string_view varName,
                                           Sys::FunctionRef<DynamicValue(const std::string&)> evalFunc,
                                           DynamicValue& value)
{
    const auto var = host.Item(varName);
    if (var == nullptr)
        return false;
    // An integer variable bypasses evalFunc. On a missing variable or another code the result is
    // false and `value` keeps what it held.
    switch (var->Code) {
    case Common::ScriptVar::CodeInt:
        value = DynamicValue(var->Int);
        return true;
    case Common::ScriptVar::CodeFormula:
        value = evalFunc(var->String);
        return true;
    default:
        return false;
    }
}

} // namespace Raid
