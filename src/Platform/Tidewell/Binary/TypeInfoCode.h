#pragma once
// The one-byte value-kind code of the binary form: the low five bits name the kind, the top three
// are flags. It travels wherever the static type of a value leaves its kind open (container
// elements, polymorphic values, nested serializable objects), so the numbers are a wire format.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "Shared/Base/Sys/Types/TypeCodes.h"

namespace Tidewell::Binary {

enum class TypeInfoCode : std::int32_t {
    Empty = 0,
    Object = 1,
    Serializable = 2,
    Resource = 15,
    ResourceSuccessor = 21,
    // 17 is not assigned. The kinds with a C++ type are the rows of the kinds table (Boolean 3 to
    // String 18, UVector4 19 to Guid 25).
#define TIDEWELL_TYPE_INFO_CODE_MEMBER(name, number, ...) name = number,
    SYS_VALUE_KINDS(TIDEWELL_TYPE_INFO_CODE_MEMBER)
#undef TIDEWELL_TYPE_INFO_CODE_MEMBER

    // With a numeric kind: an enumeration over that integer type. With Object: a single world
    // object or protected number.
    SingleInstance = 32,
    // With Object: an array whose element type follows as a CRC.
    Array = 64,
    // With Object: a list whose element type follows as a CRC.
    List = 128,

    // Every bit but the flags.
    TypeMask = -225,
    FlagsMask = 224,
};

constexpr TypeInfoCode operator|(TypeInfoCode a, TypeInfoCode b) noexcept
{
    return static_cast<TypeInfoCode>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr TypeInfoCode operator&(TypeInfoCode a, TypeInfoCode b) noexcept
{
    return static_cast<TypeInfoCode>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

// The kind without the flags.
constexpr TypeInfoCode KindOf(TypeInfoCode code) noexcept { return code & TypeInfoCode::TypeMask; }
constexpr TypeInfoCode FlagsOf(TypeInfoCode code) noexcept { return code & TypeInfoCode::FlagsMask; }
// The byte that goes on the wire.
constexpr std::uint8_t ToByte(TypeInfoCode code) noexcept { return static_cast<std::uint8_t>(code); }

// `f(row{})` for the kinds table's row of `kind` when the binary and JSON forms write that kind
// in its own form (as a container element or a boxed value); `otherwise` for every other code.
template <class R, class F>
constexpr R VisitScalarKind(TypeInfoCode kind, R otherwise, F&& f)
{
    return Sys::VisitValueKind(static_cast<int>(kind), otherwise, [&]<class K>(K row) -> R {
        if constexpr (K::Has(Sys::ValueKind::Element))
            return f(row);
        else
            return otherwise;
    });
}

// Kinds written in their scalar form inside containers (by both the binary and the JSON form).
constexpr bool IsScalarKind(TypeInfoCode kind) noexcept
{
    return VisitScalarKind(kind, false, [](auto) { return true; });
}

// The member's name ("Int32"), or empty for a value that has none (17, above 25, combinations).
std::string_view TypeInfoCodeName(TypeInfoCode code) noexcept;

namespace EnumExtension {
// The two share at least one bit (for TypeInfoCode and the world's flag enumerations).
template <class E>
    requires std::is_enum_v<E>
constexpr bool IsAnySet(E mask, E flags) noexcept
{
    using U = std::underlying_type_t<E>;
    return (static_cast<U>(mask) & static_cast<U>(flags)) != 0;
}
} // namespace EnumExtension

// The same test, under the name the replication's flag enumerations use it by.
namespace EnumsHasFlagExtension {
using EnumExtension::IsAnySet;
} // namespace EnumsHasFlagExtension

} // namespace Tidewell::Binary
