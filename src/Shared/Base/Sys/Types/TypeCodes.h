#pragma once
// The kinds of value that have a C++ type of their own, in one table: the runtime's scalar type
// codes, then the codes the world forms add for the engine's math types and GUIDs. Each row gives
// the kind's member name (also its text in messages), its number, its C++ type and what the world
// forms carry of it. Whatever maps a code to a C++ type, a name or a format rule reads this table
// (the type metadata, the binary and JSON forms of worlds, the expression evaluator), so that a
// new kind is one row here. The table sits in the runtime layer because that is the lowest layer
// all of its readers share.
//
// The numbers travel in packets and saves, and content authors read them and the names in the
// evaluator's error messages: a row is never renumbered or renamed.

#include <cstdint>
#include <string>
#include <string_view>

#include "Shared/Base/Sys/Math/MathFwd.h"
#include "Shared/Base/Sys/Time/TimeFwd.h"

// Columns: name, number, C++ type, forms (the ValueKind flags below, joined by |).
//   Field        a field of this type has a field kind in the world forms' field tables
//   Element      written in its own form as a container element or a boxed value
//   BinarySet    an element of a set in the binary form
//   JsonSet      an element of a set in the JSON form
//   JsonEnumSet  an enumeration over this kind is an element of a set in the JSON form
//   Half         made of floats: the binary form writes them as 16-bit halves unless the field
//                asks for full precision
// The two forms differ on purpose in one place: the binary form, which peers exchange and must
// read alike, carries no set of enumerations; the JSON form of saves does.
#define SYS_RUNTIME_VALUE_KINDS(X)                                                                 \
    X(Boolean, 3, bool, Field | Element | BinarySet | JsonSet)                                     \
    X(Char, 4, char16_t, Element | BinarySet | JsonSet)                                            \
    X(SByte, 5, std::int8_t, None)                                                                 \
    X(Byte, 6, std::uint8_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)                  \
    X(Int16, 7, std::int16_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)                 \
    X(UInt16, 8, std::uint16_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)               \
    X(Int32, 9, std::int32_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)                 \
    X(UInt32, 10, std::uint32_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)              \
    X(Int64, 11, std::int64_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)                \
    X(UInt64, 12, std::uint64_t, Field | Element | BinarySet | JsonSet | JsonEnumSet)              \
    X(Single, 13, float, Field | Element | BinarySet | JsonSet | Half)                             \
    X(Double, 14, double, Field | Element | BinarySet | JsonSet)                                   \
    X(DateTime, 16, ::Sys::DateTime, Field | Element)                                              \
    X(String, 18, std::string, Field | Element | BinarySet | JsonSet)

#define SYS_WIRE_VALUE_KINDS(X)                                                                    \
    X(UVector4, 19, ::Sys::Vector4, Field | Element | Half)                                        \
    X(UQuaternion, 20, ::Sys::Quaternion, Field | Element | Half)                                  \
    X(UVector3, 22, ::Sys::Vector3, Field | Element | Half)                                        \
    X(UVector2, 23, ::Sys::Vector2, Field | Element | Half)                                        \
    X(Vector2Int, 24, ::Sys::Vector2Int, Field | Element)                                          \
    X(Guid, 25, ::Sys::Guid, Field | Element)

#define SYS_VALUE_KINDS(X) SYS_RUNTIME_VALUE_KINDS(X) SYS_WIRE_VALUE_KINDS(X)

namespace Sys {

class TypeInfo;

// The runtime's type codes (an enumeration reports its underlying integer's code). The kinds
// without a C++ type are listed here; the others are the runtime rows of the table.
enum class TypeCode : std::int32_t {
    Empty = 0,
    Object = 1,
    DBNull = 2,
    Decimal = 15,
#define SYS_TYPE_CODE_MEMBER(name, number, ...) name = number,
    SYS_RUNTIME_VALUE_KINDS(SYS_TYPE_CODE_MEMBER)
#undef SYS_TYPE_CODE_MEMBER
};

// The member's name ("Int32"); empty for a number that names no member.
std::string_view TypeCodeMember(TypeCode code) noexcept;

// The flags of the forms column, in scope inside every row.
struct ValueKind {
    static constexpr std::uint8_t None = 0;
    static constexpr std::uint8_t Field = 1;
    static constexpr std::uint8_t Element = 2;
    static constexpr std::uint8_t BinarySet = 4;
    static constexpr std::uint8_t JsonSet = 8;
    static constexpr std::uint8_t JsonEnumSet = 16;
    static constexpr std::uint8_t Half = 32;
};

// One type per row: `Type`, `Code`, `Name`, `Forms`, `IsRuntime` (a runtime type code), and
// `Has(flag)`.
namespace ValueKinds {
#define SYS_VALUE_KIND_ROW(name, number, type, forms, runtime)                                     \
    struct name : ValueKind {                                                                      \
        using Type = type;                                                                         \
        static constexpr std::uint8_t Code = number;                                               \
        static constexpr std::string_view Name = #name;                                            \
        static constexpr std::uint8_t Forms = forms;                                               \
        static constexpr bool IsRuntime = runtime;                                                 \
        static constexpr bool Has(std::uint8_t flag) noexcept { return (Forms & flag) != 0; }      \
    };
#define SYS_RUNTIME_VALUE_KIND_ROW(name, number, type, forms) SYS_VALUE_KIND_ROW(name, number, type, forms, true)
#define SYS_WIRE_VALUE_KIND_ROW(name, number, type, forms) SYS_VALUE_KIND_ROW(name, number, type, forms, false)
SYS_RUNTIME_VALUE_KINDS(SYS_RUNTIME_VALUE_KIND_ROW)
SYS_WIRE_VALUE_KINDS(SYS_WIRE_VALUE_KIND_ROW)
#undef SYS_RUNTIME_VALUE_KIND_ROW
#undef SYS_WIRE_VALUE_KIND_ROW
#undef SYS_VALUE_KIND_ROW
} // namespace ValueKinds

// `f(row{})` for the row numbered `code`, returning what f returns; `otherwise` when no row has
// that number. f takes every row, so it is a generic lambda whose branches return one type.
template <class R, class F>
constexpr R VisitValueKind(int code, R otherwise, F&& f)
{
    switch (code) {
#define SYS_VALUE_KIND_CASE(name, number, ...)                                                     \
    case number: return static_cast<R>(f(ValueKinds::name{}));
        SYS_VALUE_KINDS(SYS_VALUE_KIND_CASE)
#undef SYS_VALUE_KIND_CASE
    default: return otherwise;
    }
}

// A row of the runtime's own kinds has the number `code`.
constexpr bool IsRuntimeValueKind(int code) noexcept
{
    return VisitValueKind(code, false, []<class K>(K) { return K::IsRuntime; });
}

// `f(row{})` for every row, in table order.
template <class F>
constexpr void ForEachValueKind(F&& f)
{
#define SYS_VALUE_KIND_CALL(name, ...) f(ValueKinds::name{});
    SYS_VALUE_KINDS(SYS_VALUE_KIND_CALL)
#undef SYS_VALUE_KIND_CALL
}

// The row whose C++ type is exactly T (void for none).
template <class T>
struct ValueKindOf {
    using Kind = void;
};
#define SYS_VALUE_KIND_OF(name, number, type, ...)                                                 \
    template <>                                                                                    \
    struct ValueKindOf<type> {                                                                     \
        using Kind = ValueKinds::name;                                                             \
    };
SYS_VALUE_KINDS(SYS_VALUE_KIND_OF)
#undef SYS_VALUE_KIND_OF

// The number of the row a registered type belongs to: its runtime type code when that is a row's
// (an enumeration gives its underlying integer's), else the row whose C++ type it is exactly; 0
// for a type of no row. Defined with the base library's types (Builtins.cpp).
int ValueKindCodeOf(const TypeInfo& type) noexcept;

} // namespace Sys
