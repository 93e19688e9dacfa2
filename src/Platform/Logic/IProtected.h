#pragma once
// The marker by which generic code tells a protected number from other values, and its generic
// form that exposes the plain value.
//
// The protected numbers are value types and, as every value type here, implement these interfaces
// in their registration tables only (deriving from an abstract class would make them polymorphic).
// So code holding a type-erased value asks the type: `IsProtectedType(type)` for the marker and
// `ProtectedKindOf(type)` for which of the three it is, then reads the value at its address as a
// PInt, PFloat or PLong and calls `ValueRaw()`.
//
// The runtime names the generic interface IProtected<T>; C++ cannot give a class and a class
// template one name, so it is `IProtectedOf<T>` here (registered as "Platform.Logic.IProtected`1").

#include <cstdint>

#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Platform::Logic {

// Registered as "Platform.Logic.IProtected": an empty marker.
class IProtected {
public:
    SYS_TYPE(IProtected)
    virtual ~IProtected() = 0;
};
inline IProtected::~IProtected() = default;

// Registered as "Platform.Logic.IProtected`1[T]" for T = System.Int32, System.Int64, System.Single.
template <class T>
class IProtectedOf {
public:
    SYS_TYPE(IProtectedOf)
    virtual ~IProtectedOf() = default;
    // The plain value, the same as `Value`.
    virtual T ValueRaw() const = 0;
};
template <>
const Sys::TypeInfo& IProtectedOf<std::int32_t>::SysStaticType();
template <>
const Sys::TypeInfo& IProtectedOf<std::int64_t>::SysStaticType();
template <>
const Sys::TypeInfo& IProtectedOf<float>::SysStaticType();

// Which protected number a type is. The order of the members is the order in which the binary
// writer tests a boxed value (integer, float, long).
enum class EProtectedKind : std::uint8_t { None = 0, Int = 1, Float = 2, Long = 3 };

// By exact type identity: PInt, PFloat, PLong; None for every other type.
EProtectedKind ProtectedKindOf(const Sys::TypeInfo& type) noexcept;
// The type carries the `IProtected` marker.
bool IsProtectedType(const Sys::TypeInfo& type);

} // namespace Platform::Logic
