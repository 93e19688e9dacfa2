/*
 * Registers the number and text holders with the type system, so that their stored field `_value`
 * can be reached by name. The generic base is described once for each number type, and PIntData
 * and PFloatData name that base in their own registration, which is where their `_value` entry
 * comes from. PStringData has no such base and lists the field itself.
 */
#include "Platform/Logic/Resources/ProtectedVariableData.h"

#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Logic::Resources {

template <>
void ProtectedVariableData<PInt>::SysDescribe(Sys::TypeBuilder<ProtectedVariableData>& t)
{
    t.Generic<PInt>("Platform.Logic.Resources.ProtectedVariableData`1").Module("Platform.Logic");
    t.Abstract().Serializable();
    t.Field("_value", &ProtectedVariableData::_value).NonPublic().SerializeField();
}
template <>
void ProtectedVariableData<PFloat>::SysDescribe(Sys::TypeBuilder<ProtectedVariableData>& t)
{
    t.Generic<PFloat>("Platform.Logic.Resources.ProtectedVariableData`1").Module("Platform.Logic");
    t.Abstract().Serializable();
    // The member is a 32-bit integer here too, so the registered field holds the float's bit
    // pattern: 1.0f is stored as 1065353216.
    t.Field("_value", &ProtectedVariableData::_value).NonPublic().SerializeField();
}
template <>
const Sys::TypeInfo& ProtectedVariableData<PInt>::SysStaticType()
{
    return Sys::TemplateRegistration<ProtectedVariableData>();
}
template <>
const Sys::TypeInfo& ProtectedVariableData<PFloat>::SysStaticType()
{
    return Sys::TemplateRegistration<ProtectedVariableData>();
}

} // namespace Platform::Logic::Resources

SYS_DEFINE_TYPE(Platform::Logic::Resources::PIntData, "Platform.Logic.Resources.PIntData")
{
    t.Module("Platform.Logic").Base<ProtectedVariableData<PInt>>().Serializable();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::PFloatData, "Platform.Logic.Resources.PFloatData")
{
    t.Module("Platform.Logic").Base<ProtectedVariableData<PFloat>>().Serializable();
}

SYS_DEFINE_TYPE(Platform::Logic::Resources::PStringData, "Platform.Logic.Resources.PStringData")
{
    t.Module("Platform.Logic").Serializable();
    t.Field("_value", &PStringData::_value).NonPublic().SerializeField();
}
