#include "Platform/Logic/Resources/ProtectedVariableData.h"

#include "Shared/Base/Rt/Types/TypeBuilder.h"

namespace Platform::Logic::Resources {

template <>
void ProtectedVariableData<PInt>::RtDescribe(Rt::TypeBuilder<ProtectedVariableData>& t)
{
    t.Generic<PInt>("Platform.Logic.Resources.ProtectedVariableData`1").Module("Platform.Logic");
    t.Abstract().Serializable();
    t.Field("_value", &ProtectedVariableData::_value).NonPublic().SerializeField();
}
template <>
void ProtectedVariableData<PFloat>::RtDescribe(Rt::TypeBuilder<ProtectedVariableData>& t)
{
    t.Generic<PFloat>("Platform.Logic.Resources.ProtectedVariableData`1").Module("Platform.Logic");
    t.Abstract().Serializable();
    t.Field("_value", &ProtectedVariableData::_value).NonPublic().SerializeField();
}
template <>
const Rt::TypeInfo& ProtectedVariableData<PInt>::RtStaticType()
{
    return Rt::TemplateRegistration<ProtectedVariableData>();
}
template <>
const Rt::TypeInfo& ProtectedVariableData<PFloat>::RtStaticType()
{
    return Rt::TemplateRegistration<ProtectedVariableData>();
}

} // namespace Platform::Logic::Resources

RT_DEFINE_TYPE(Platform::Logic::Resources::PIntData, "Platform.Logic.Resources.PIntData")
{
    t.Module("Platform.Logic").Base<ProtectedVariableData<PInt>>().Serializable();
}

RT_DEFINE_TYPE(Platform::Logic::Resources::PFloatData, "Platform.Logic.Resources.PFloatData")
{
    t.Module("Platform.Logic").Base<ProtectedVariableData<PFloat>>().Serializable();
}

RT_DEFINE_TYPE(Platform::Logic::Resources::PStringData, "Platform.Logic.Resources.PStringData")
{
    t.Module("Platform.Logic").Serializable();
    t.Field("_value", &PStringData::_value).NonPublic().SerializeField();
}
