#pragma once
// The types the binary form treats specially, and access to the few members of world objects,
// data assets and protected numbers it needs, behind plain functions so that the encoding code
// needs none of their headers.

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <utility>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Shared/Base/Sys/Types/Box.h"
#include "Shared/Base/Sys/Types/ExactCast.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Sys {
struct StorageOps;
} // namespace Sys

namespace Tidewell::Binary::Detail {

const Sys::TypeInfo& ObjectType();
const Sys::TypeInfo& WorldObjectType();
const Sys::TypeInfo& ResourceType();
const Sys::TypeInfo& ByteSpanType();
const Sys::TypeInfo& PIntType();
const Sys::TypeInfo& PFloatType();
const Sys::TypeInfo& PLongType();

bool IsWorldObjectType(const Sys::TypeInfo& type);
// Whether `object` is an instance of exactly `type` (what `&object.GetType() == &type` answers),
// from the C++ type alone where the registration names it: every write of an object checks this.
// `cpp` is `type.CppType()`, for a loop that checks many objects against one type.
inline bool IsExactInstance(const Sys::Object& object, const Sys::TypeInfo& type, const std::type_info* cpp)
{
    // The object's class and the registration share one type record, but where another library
    // holds a copy of it: the records' addresses are compared first, their names only when apart.
    if (cpp)
        return &typeid(object) == cpp || typeid(object) == *cpp;
    return &object.GetType() == &type;
}
inline bool IsExactInstance(const Sys::Object& object, const Sys::TypeInfo& type)
{
    return IsExactInstance(object, type, type.CppType());
}
// `Resource` itself or a type derived from it.
bool IsResourceType(const Sys::TypeInfo& type);

// Which protected number a type is (by exact type).
enum class ProtectedKind : std::uint8_t { None, Int, Float, Long };
ProtectedKind ProtectedKindOf(const Sys::TypeInfo& type) noexcept;
// The plain value of the protected number at `value`.
std::int32_t PIntValue(const void* value);
float PFloatValue(const void* value);
std::int64_t PLongValue(const void* value);
Sys::Box MakePInt(std::int32_t value);
Sys::Box MakePFloat(float value);
Sys::Box MakePLong(std::int64_t value);

// The instance (of exactly `type`) as an instance of `target`, one of its bases or itself; null when
// `target` is none of these. Remembered per pair of types: writing a world casts the same few pairs
// over and over.
using Sys::CastExact;
inline const void* CastExact(const Sys::TypeInfo& type, const void* instance, const Sys::TypeInfo& target)
{
    return Sys::CastExact(type, const_cast<void*>(instance), target);
}

// The instance (of exactly `type`) as a world object or a data asset; null when it is not one.
const WorldObject* AsWorldObject(const Sys::TypeInfo& type, const void* instance);
const Resource* AsResource(const Sys::TypeInfo& type, const void* instance);
std::uint32_t IdOf(const WorldObject& object);
// A box referring to the object or asset (the null box for null).
Sys::Box BoxOf(const std::shared_ptr<WorldObject>& object);
Sys::Box BoxOf(const std::shared_ptr<Resource>& resource);
// Stores `object` (null for none) into strong or weak storage of the form `ops` as setting the box
// of it (BoxOf) does, without the box: false, storing nothing, when it is no instance of the
// declared class (the box would not fit); the box's InvalidCastException when its cast finds no
// instance. The object's count is taken over. Every reference read is stored this way.
// `declared` is `ops.type()`, for the callers that have it at hand (a container's element type, a
// read plan's field type): the loops over many elements and the plan's reference steps.
// A cast to one declared class kept for the next object of the same C++ class, by the loops that
// store many references of one container: its objects are mostly of one class.
struct KeptCast {
    const std::type_info* Class = nullptr;
    Sys::ObjectCast Cast;
};
template <class T>
[[gnu::always_inline]] inline bool StoreObject(const Sys::StorageOps& ops, void* storage, std::shared_ptr<T>&& object,
                                               const Sys::TypeInfo& declared, KeptCast* kept = nullptr)
{
    if (!object) {
        ops.store(storage, nullptr, nullptr);
        return true;
    }
    // The cast's offset is from the object's Sys::Object base.
    const Sys::Object& base = *object;
    const Sys::ObjectCast* found;
    if (kept == nullptr) {
        found = &Sys::ObjectCastOf(base, declared);
    } else {
        if (const std::type_info* cpp = &typeid(base); cpp != kept->Class) {
            kept->Cast = Sys::ObjectCastOf(base, declared);
            kept->Class = cpp;
        }
        found = &kept->Cast;
    }
    const Sys::ObjectCast& cast = *found;
    if (!cast.Assignable)
        return false;
    if (!cast.Found)
        Sys::ThrowInvalidCast(*cast.Type, declared);
    void* const instance = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(&base) + cast.Offset);
    ops.store(storage, std::move(object), instance);
    return true;
}
[[gnu::always_inline]] inline bool StoreObject(const Sys::StorageOps& ops, void* storage,
                                               std::shared_ptr<Sys::Object>&& object)
{
    return StoreObject(ops, storage, std::move(object), ops.type());
}

// The value a field or element storage holds, with the type and data a box of it would have, read
// without making the box: writing a world reads every reference of every object, and a box of a
// reference counts it up and down and a box of a boxed value copies the value.
struct HeldValue {
    // The exact type, null for no value.
    const Sys::TypeInfo* Type = nullptr;
    const void* Data = nullptr;
    // What a weak reference was locked into.
    std::shared_ptr<Sys::Object> Keep;
};
void ReadHeld(const Sys::StorageOps& ops, const void* storage, HeldValue& value);

} // namespace Tidewell::Binary::Detail
