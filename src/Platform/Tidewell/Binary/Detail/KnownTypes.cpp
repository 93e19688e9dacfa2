#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"

#include <array>
#include <string>

#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Shared/Base/Rt/Types/MathTypes.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Rt/Types/TimeTypes.h"
#include "Shared/Base/Rt/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

using Platform::Logic::PFloat;
using Platform::Logic::PInt;
using Platform::Logic::PLong;

const Rt::TypeInfo& ObjectType() { return Rt::TypeOf<Rt::Object>(); }
const Rt::TypeInfo& WorldObjectType() { return Rt::TypeOf<WorldObject>(); }
const Rt::TypeInfo& ResourceType() { return Rt::TypeOf<Resource>(); }
const Rt::TypeInfo& GuidType() { return Rt::TypeOf<Rt::Guid>(); }
const Rt::TypeInfo& DateTimeType() { return Rt::TypeOf<Rt::DateTime>(); }
const Rt::TypeInfo& StringType() { return Rt::TypeOf<std::string>(); }
const Rt::TypeInfo& Vector2Type() { return Rt::TypeOf<Rt::Vector2>(); }
const Rt::TypeInfo& Vector3Type() { return Rt::TypeOf<Rt::Vector3>(); }
const Rt::TypeInfo& Vector4Type() { return Rt::TypeOf<Rt::Vector4>(); }
const Rt::TypeInfo& QuaternionType() { return Rt::TypeOf<Rt::Quaternion>(); }
const Rt::TypeInfo& Vector2IntType() { return Rt::TypeOf<Rt::Vector2Int>(); }
const Rt::TypeInfo& ByteSpanType() { return Rt::TypeOf<SerializableByteSpan>(); }
const Rt::TypeInfo& PIntType() { return Rt::TypeOf<PInt>(); }
const Rt::TypeInfo& PFloatType() { return Rt::TypeOf<PFloat>(); }
const Rt::TypeInfo& PLongType() { return Rt::TypeOf<PLong>(); }

bool IsWorldObjectType(const Rt::TypeInfo& type) { return type.IsAssignableTo(WorldObjectType()); }

bool IsResourceType(const Rt::TypeInfo& type) { return type.IsAssignableTo(ResourceType()); }

ProtectedKind ProtectedKindOf(const Rt::TypeInfo& type) noexcept
{
    switch (Platform::Logic::ProtectedKindOf(type)) {
    case Platform::Logic::EProtectedKind::Int: return ProtectedKind::Int;
    case Platform::Logic::EProtectedKind::Float: return ProtectedKind::Float;
    case Platform::Logic::EProtectedKind::Long: return ProtectedKind::Long;
    default: return ProtectedKind::None;
    }
}

std::int32_t PIntValue(const void* value) { return static_cast<const PInt*>(value)->ValueRaw(); }
float PFloatValue(const void* value) { return static_cast<const PFloat*>(value)->ValueRaw(); }
std::int64_t PLongValue(const void* value) { return static_cast<const PLong*>(value)->ValueRaw(); }

Rt::Box MakePInt(std::int32_t value) { return Rt::Box::From(PInt(value)); }
Rt::Box MakePFloat(float value) { return Rt::Box::From(PFloat(value)); }
Rt::Box MakePLong(std::int64_t value) { return Rt::Box::From(PLong(value)); }

const WorldObject* AsWorldObject(const Rt::TypeInfo& type, const void* instance)
{
    if (!instance)
        return nullptr;
    return static_cast<const WorldObject*>(type.CastTo(const_cast<void*>(instance), WorldObjectType()));
}

const Resource* AsResource(const Rt::TypeInfo& type, const void* instance)
{
    if (!instance)
        return nullptr;
    return static_cast<const Resource*>(type.CastTo(const_cast<void*>(instance), ResourceType()));
}

std::uint32_t IdOf(const WorldObject& object) { return object.Id(); }

void GuidBytesOf(const Resource& resource, std::uint8_t (&bytes)[16])
{
    if (!Platform::Logic::Resources::IsAlive(&resource)) {
        for (auto& b : bytes)
            b = 0;
        return;
    }
    const std::array<std::uint8_t, 16> form = resource.Guid().ToByteArray();
    for (std::size_t i = 0; i < 16; ++i)
        bytes[i] = form[i];
}

Rt::Box BoxOf(const std::shared_ptr<WorldObject>& object) { return Rt::Box::From(object); }
Rt::Box BoxOf(const std::shared_ptr<Resource>& resource) { return Rt::Box::From(resource); }

} // namespace Tidewell::Binary::Detail
