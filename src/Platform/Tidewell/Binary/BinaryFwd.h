#pragma once
// Forward declarations of the binary replication layer and the callbacks through which its
// writers, readers and field tables reach a type registry, a world and a resource manager.

#include <cstdint>
#include <functional>
#include <memory>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {
class Guid;
} // namespace Sys

namespace Tidewell {
class WorldObject;
} // namespace Tidewell

namespace Platform::Logic::Resources {
class Resource;
} // namespace Platform::Logic::Resources

namespace Tidewell::Binary {

class ISerializer;
class IDeserializer;
class Serializer;
class Deserializer;
class FieldsInfo;
struct FieldMetaInfo;
class TypeRegistry;
class SharedContainerSlots;
class SharedReadTables;
class SerializableByteSpan;

using Resource = Platform::Logic::Resources::Resource;

// A type's field table, or null when the type is not registered.
using GetFieldsByTypeFunc = std::function<const FieldsInfo*(const Sys::TypeInfo& type)>;
// A type's 32-bit type id.
using GetCrcByTypeFunc = std::function<std::uint32_t(const Sys::TypeInfo& type)>;
// The registered type of an id, or null when the id is unknown.
using GetTypeByCrcFunc = std::function<const Sys::TypeInfo*(std::uint32_t crc)>;
// The data asset of a GUID, expected to be a `type`; null when there is none.
using ResourceFunc = std::function<std::shared_ptr<Resource>(const Sys::Guid& guid, const Sys::TypeInfo& type)>;
// The object of the reader's world with that id; null when the world holds none.
using WorldObjectFunc = std::function<std::shared_ptr<WorldObject>(std::uint32_t id)>;

// A field's write function: takes the field's value from `owner` (the object that declares the
// field: an instance of the field's declaring type) and hands it to the writer.
using WriteFieldFunc = void (*)(const FieldMetaInfo& field, const void* owner, ISerializer& writer);
// A field's read function: reads a value and stores it into `owner` only when the read
// succeeded; false when the reader ran out of data or the value was invalid.
using ReadFieldFunc = bool (*)(const FieldMetaInfo& field, void* owner, IDeserializer& reader);
// A field's transfer: moves the value of the field from `from` into `to` (both owners of the
// field, as for the read and write functions); `from` is left in a valid but unspecified state.
using MoveFieldFunc = void (*)(const FieldMetaInfo& field, void* to, void* from);

} // namespace Tidewell::Binary
