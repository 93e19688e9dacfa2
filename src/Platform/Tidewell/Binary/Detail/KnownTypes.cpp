/*
 * Answers questions about a type from its Sys::TypeInfo and turns untyped pointers into typed
 * ones. ReadHeld resolves a field's storage to an exact type and a data address, the pair that
 * AsWorldObject and AsResource take. ProtectedKindOf tells which of the PIntValue, PFloatValue and
 * PLongValue readers fits a type.
 */
#include "Platform/Tidewell/Binary/Detail/KnownTypes.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <typeinfo>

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

// True for WorldObject itself as well as for types derived from it.
bool IsWorldObjectType(const Sys::TypeInfo& type) { return type.IsAssignableTo(WorldObjectType()); }

bool IsResourceType(const Sys::TypeInfo& type) { return type.IsAssignableTo(ResourceType()); }

ProtectedKind ProtectedKindOf(const Sys::TypeInfo& type) noexcept
{
    switch (Platform::Logic::ProtectedKindOf(type)) {
    case Platform::Logic::EProtectedKind::Int: return ProtectedKind::Int;
    case Platform::Logic::EProtectedKind::Float: return ProtectedKind::Float;
    case Platform::Logic::EProtectedKind::Long: return ProtectedKind::Long;
    // A kind without a case above also ends here and is then treated as an ordinary type.
    default: return ProtectedKind::None;
    }
}

// These casts are unchecked: `value` must point at exactly the class named, so the caller settles
// the type first.
std::int32_t PIntValue(const void* value) { return static_cast<const PInt*>(value)->ValueRaw(); }
float PFloatValue(const void* value) { return static_cast<const PFloat*>(value)->ValueRaw(); }
std::int64_t PLongValue(const void* value) { return static_cast<const PLong*>(value)->ValueRaw(); }

Sys::Box MakePInt(std::int32_t value) { return Sys::Box::From(PInt(value)); }
Sys::Box MakePFloat(float value) { return Sys::Box::From(PFloat(value)); }
Sys::Box MakePLong(std::int64_t value) { return Sys::Box::From(PLong(value)); }


const WorldObject* AsWorldObject(const Sys::TypeInfo& type, const void* instance)
{
    // CastExact has already moved the address to the WorldObject base, which need not lie at the
    // start of the instance; the static_cast only names the type.
    return static_cast<const WorldObject*>(CastExact(type, instance, WorldObjectType()));
}

const Resource* AsResource(const Sys::TypeInfo& type, const void* instance)
{
    return static_cast<const Resource*>(CastExact(type, instance, ResourceType()));
}


std::uint32_t IdOf(const WorldObject& object) { return object.Id(); }

// Each path sets both Type and Data, so nothing of an earlier read shows through them. Data is
// borrowed from the storage, the box or the referenced object.
void ReadHeld(const Sys::StorageOps& ops, const void* storage, HeldValue& value)
{
    switch (ops.storage) {
    case Sys::FieldStorage::Value:
        value.Type = &ops.type();
        value.Data = storage;
        return;
    case Sys::FieldStorage::Boxed: {
        const auto& box = *static_cast<const Sys::Box*>(storage);
        value.Type = box.Type();
        value.Data = box.Data();
        return;
    }
    case Sys::FieldStorage::Shared:
    case Sys::FieldStorage::Weak: break;
    }
    // Keep must outlive the use of Data: for a weak reference it may be all that holds the object.
    Sys::Object* object = ops.peek(storage, value.Keep);
    if (!object) {
        value.Type = nullptr;
        value.Data = nullptr;
        return;
    }
    // The object's own type, not the declared one: a field declared as a base reports the derived
    // class it holds.
    value.Type = &object->GetType();
    value.Data = value.Type->FromObject(object);
}

Sys::Box BoxOf(const std::shared_ptr<WorldObject>& object) { return Sys::Box::From(object); }
Sys::Box BoxOf(const std::shared_ptr<Resource>& resource) { return Sys::Box::From(resource); }

} // namespace Tidewell::Binary::Detail
