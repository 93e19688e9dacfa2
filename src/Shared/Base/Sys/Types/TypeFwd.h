#pragma once
// The cheap entry point of the type metadata layer: forward declarations, `Sys::TypeOf<T>()` and the
// hooks of the built-in scalar types. Headers that only pass types around include this one.
//
// `TypeOf<T>()` finds a type's registration through one hook function found by argument-dependent
// lookup, `SysTypeOf(Sys::TypeTag<T>)`. The registration macros of TypeBuilder.h declare it next to
// the type (inside the class with SYS_TYPE / SYS_OBJECT, or after it with SYS_TYPE_OF), so a type
// without a registration is a compile error, never a silent fallback. See docs/type-metadata.md.

#include <cstdint>
#include <string>
#include <type_traits>

namespace Sys {

class TypeInfo;
class FieldInfo;
class MethodInfo;
class PropertyInfo;
class ConstructorInfo;
class ContainerInfo;
class Box;
class Object;
class Attribute;
template <class T>
class TypeBuilder;
namespace Detail {
template <class T>
struct Registration;
} // namespace Detail

// The argument of every registration hook; carries nothing but its type.
template <class T>
struct TypeTag {
    using Type = T;
};

// Selects the blank constructor of a registered class: every field at its zero value, no
// constructor logic, no side effects (a world object built this way joins no world).
struct Blank {
    explicit constexpr Blank() = default;
};

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Hooks of the base library's scalar types (System.Boolean ... System.String).
const TypeInfo& SysTypeOf(TypeTag<bool>);
const TypeInfo& SysTypeOf(TypeTag<char16_t>);
const TypeInfo& SysTypeOf(TypeTag<std::int8_t>);
const TypeInfo& SysTypeOf(TypeTag<std::uint8_t>);
const TypeInfo& SysTypeOf(TypeTag<std::int16_t>);
const TypeInfo& SysTypeOf(TypeTag<std::uint16_t>);
const TypeInfo& SysTypeOf(TypeTag<std::int32_t>);
const TypeInfo& SysTypeOf(TypeTag<std::uint32_t>);
const TypeInfo& SysTypeOf(TypeTag<std::int64_t>);
const TypeInfo& SysTypeOf(TypeTag<std::uint64_t>);
const TypeInfo& SysTypeOf(TypeTag<float>);
const TypeInfo& SysTypeOf(TypeTag<double>);
const TypeInfo& SysTypeOf(TypeTag<std::string>);
// System.Object: the root object type, also the declared type of an untyped value (`Box`).
const TypeInfo& SysTypeOf(TypeTag<Object>);
const TypeInfo& SysTypeOf(TypeTag<Box>);

// The one TypeInfo of a registered C++ type; its address is the type's identity. References to
// classes (std::shared_ptr<C>, std::weak_ptr<C>; hooks in Box.h) name the class itself.
template <class T>
const TypeInfo& TypeOf()
{
    return SysTypeOf(TypeTag<Bare<T>>{});
}

} // namespace Sys

// Inside the body of a registered class or structure: declares its registration hook. It changes
// no access; the table that goes with it is SYS_DEFINE_TYPE in the type's .cpp (TypeBuilder.h).
// Classes deriving from Sys::Object use SYS_OBJECT (Object.h) instead.
#define SYS_TYPE(X)                                                                                   \
    static const ::Sys::TypeInfo& SysStaticType();                                                     \
    static void SysDescribe(::Sys::TypeBuilder<X>& t);                                                 \
    friend const ::Sys::TypeInfo& SysTypeOf(::Sys::TypeTag<X>) { return X::SysStaticType(); }           \
    template <class>                                                                                 \
    friend struct ::Sys::Detail::Registration;

// The registration hook of a type that cannot carry SYS_TYPE (an enumeration, a type of another
// library), declared in the type's namespace: `SYS_TYPE_OF(EColor);`, or inside the enclosing class
// of a nested enumeration: `friend SYS_TYPE_OF(EColor);`. The table is SYS_DEFINE_TYPE_OF.
#define SYS_TYPE_OF(T) const ::Sys::TypeInfo& SysTypeOf(::Sys::TypeTag<T>)
