#pragma once
// The types the binary form treats specially, and access to the few members of world objects,
// data assets and protected numbers it needs, behind plain functions so that the encoding code
// needs none of their headers.

#include <cstdint>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Rt/Types/Box.h"

namespace Tidewell::Binary::Detail {

const Rt::TypeInfo& ObjectType();
const Rt::TypeInfo& WorldObjectType();
const Rt::TypeInfo& ResourceType();
const Rt::TypeInfo& GuidType();
const Rt::TypeInfo& DateTimeType();
const Rt::TypeInfo& StringType();
const Rt::TypeInfo& Vector2Type();
const Rt::TypeInfo& Vector3Type();
const Rt::TypeInfo& Vector4Type();
const Rt::TypeInfo& QuaternionType();
const Rt::TypeInfo& Vector2IntType();
const Rt::TypeInfo& ByteSpanType();
const Rt::TypeInfo& PIntType();
const Rt::TypeInfo& PFloatType();
const Rt::TypeInfo& PLongType();

bool IsWorldObjectType(const Rt::TypeInfo& type);
// `Resource` itself or a type derived from it.
bool IsResourceType(const Rt::TypeInfo& type);

// Which protected number a type is (by exact type).
enum class ProtectedKind : std::uint8_t { None, Int, Float, Long };
ProtectedKind ProtectedKindOf(const Rt::TypeInfo& type) noexcept;
// The plain value of the protected number at `value`.
std::int32_t PIntValue(const void* value);
float PFloatValue(const void* value);
std::int64_t PLongValue(const void* value);
Rt::Box MakePInt(std::int32_t value);
Rt::Box MakePFloat(float value);
Rt::Box MakePLong(std::int64_t value);

// The instance (of exactly `type`) as a world object or a data asset; null when it is not one.
const WorldObject* AsWorldObject(const Rt::TypeInfo& type, const void* instance);
const Resource* AsResource(const Rt::TypeInfo& type, const void* instance);
std::uint32_t IdOf(const WorldObject& object);
// The asset's GUID; the all-zero GUID for an asset that was destroyed.
void GuidBytesOf(const Resource& resource, std::uint8_t (&bytes)[16]);
// A box referring to the object or asset (the null box for null).
Rt::Box BoxOf(const std::shared_ptr<WorldObject>& object);
Rt::Box BoxOf(const std::shared_ptr<Resource>& resource);

} // namespace Tidewell::Binary::Detail
