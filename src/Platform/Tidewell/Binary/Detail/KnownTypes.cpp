#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"

#include <array>
#include <string>

#include "Platform/Logic/IProtected.h"
#include "Platform/Logic/PFloat.h"
#include "Platform/Logic/PInt.h"
#include "Platform/Logic/PLong.h"
#include "Platform/Logic/Resources/Resource.h"
#include "Platform/Tidewell/Binary/SerializableByteSpan.h"
#include "Platform/Tidewell/World/WorldObject.h"
#include "Shared/Base/Sys/Types/TimeTypes.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Tidewell::Binary::Detail {

using Platform::Logic::PFloat;
using Platform::Logic::PInt;
using Platform::Logic::PLong;

const Sys::TypeInfo& ObjectType() { return Sys::TypeOf<Sys::Object>(); }
const Sys::TypeInfo& WorldObjectType() { return Sys::TypeOf<WorldObject>(); }
const Sys::TypeInfo& ResourceType() { return Sys::TypeOf<Resource>(); }
const Sys::TypeInfo& ByteSpanType() { return Sys::TypeOf<SerializableByteSpan>(); }
const Sys::TypeInfo& PIntType() { return Sys::TypeOf<PInt>(); }
const Sys::TypeInfo& PFloatType() { return Sys::TypeOf<PFloat>(); }
const Sys::TypeInfo& PLongType() { return Sys::TypeOf<PLong>(); }

bool IsWorldObjectType(const Sys::TypeInfo& type) { return type.IsAssignableTo(WorldObjectType()); }

bool IsResourceType(const Sys::TypeInfo& type) { return type.IsAssignableTo(ResourceType()); }

ProtectedKind ProtectedKindOf(const Sys::TypeInfo& type) noexcept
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

Sys::Box MakePInt(std::int32_t value) { return Sys::Box::From(PInt(value)); }
Sys::Box MakePFloat(float value) { return Sys::Box::From(PFloat(value)); }
Sys::Box MakePLong(std::int64_t value) { return Sys::Box::From(PLong(value)); }

const WorldObject* AsWorldObject(const Sys::TypeInfo& type, const void* instance)
{
    if (!instance)
        return nullptr;
    return static_cast<const WorldObject*>(type.CastTo(const_cast<void*>(instance), WorldObjectType()));
}

const Resource* AsResource(const Sys::TypeInfo& type, const void* instance)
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

Sys::Box BoxOf(const std::shared_ptr<WorldObject>& object) { return Sys::Box::From(object); }
Sys::Box BoxOf(const std::shared_ptr<Resource>& resource) { return Sys::Box::From(resource); }

} // namespace Tidewell::Binary::Detail
