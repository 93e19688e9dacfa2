#pragma once
// What depends on types alone, remembered per thread (the types are shared by every thread and the
// answers never change): a cast from an instance of an exact type to one of its bases, and an
// object's registered exact type. Readers, boxes and the post ask for the same few over and over.

#include <cstdint>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Sys {

// `instance` seen as `target`, or null when `target` is none of `type`'s bases (or `instance` is
// null). `type` must be the instance's exact type; the answer is TypeInfo::CastTo's.
void* CastExact(const TypeInfo& type, void* instance, const TypeInfo& target);

// The registered exact type of an object's C++ class (its GetType(), which is the same for every
// object of a class, and stops the process for a class without its own registration), and where
// the instance of that type lies from the object's Sys::Object base; `reachable` is false when
// the type does not reach its instance from the base.
struct ExactForm {
    const TypeInfo* Type = nullptr;
    std::uintptr_t Offset = 0;
    bool Reachable = false;
};
const ExactForm& ExactFormOf(const Object& object);

// An object seen as `target`, as a box of it (Box::OfObject) is: its exact type, whether that
// type is assignable to `target` (TypeInfo::IsAssignableTo), and, when the box's cast to `target`
// finds the instance (GetShared), where it lies from the object's Sys::Object base. Remembered by
// C++ class and target: readers store every reference they read this way.
struct ObjectCast {
    const TypeInfo* Type = nullptr;
    std::uintptr_t Offset = 0;
    bool Assignable = false;
    bool Found = false;
};
const ObjectCast& ObjectCastOf(const Object& object, const TypeInfo& target);

// The InvalidCastException of a box of `type` cast to `target`.
[[noreturn]] void ThrowInvalidCast(const TypeInfo& type, const TypeInfo& target);

} // namespace Sys
