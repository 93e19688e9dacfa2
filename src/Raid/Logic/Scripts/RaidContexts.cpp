#include "Raid/Logic/Scripts/RaidContexts.h"

#include "Platform/Logic/Resources/IResourceManager.h"
#include "Raid/Logic/Resources/DataRoot.h"
#include "Raid/Logic/Resources/RaidAssets.h"
#include "Raid/Logic/Scripts/RaidScriptsRegistry.h"
#include "Raid/Logic/Scripts/ScriptTypes.h"
#include "Raid/Logic/Scripts/ScriptVars.h"
#include "Shared/Base/Rt/Core/Assert.h"
#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Types/Box.h"

namespace Raid {

BattleContext::BattleContext(std::shared_ptr<ParsersHost> host, std::weak_ptr<IBattleEnvironment> env)
    : _host(std::move(host)), _env(std::move(env))
{
    RT_ASSERT(_host != nullptr, "a battle context needs the raid's expression host");
}

std::string BattleContext::GetResourceName(const Resources::EffectsHost& data) const
{
    const auto& manager = _host->ResourcesHost();
    if (manager == nullptr)
        return {};
    return manager->GetResourceName(data.Guid()).value_or(std::string());
}

std::string BattleContext::GetScriptTypeName(const Resources::EffectsHost& data) const
{
    return data.ScriptType.empty() ? GetResourceName(data) : data.ScriptType;
}

const Common::ScriptType* BattleContext::GetScriptType(const Resources::Card& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Relic& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Buff& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Potion& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Ability& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}
const Common::ScriptType* BattleContext::GetScriptType(const Resources::Event& data) const
{
    return ScriptTypes::GetScriptType(GetScriptTypeName(data), data);
}

std::shared_ptr<Rt::Object> BattleContext::CreateScript(const Common::ScriptType* type,
                                                        const Resources::EffectsHost& data, const Rt::TypeInfo& family,
                                                        const Common::ScriptVars* overrides) const
{
    if (type == nullptr)
        throw Rt::InvalidCastException("Missed script type (name='" + GetResourceName(data) + "')");
    return type->Instantiate(family, data.Variables.get(), overrides).GetShared<Rt::Object>();
}

} // namespace Raid
