#pragma once
// The one-byte value-kind code of the binary form: the low five bits name the kind, the top three
// are flags. It travels wherever the static type of a value leaves its kind open (container
// elements, polymorphic values, nested serializable objects), so the numbers are a wire format.

#include <cstdint>
#include <string_view>
#include <type_traits>

namespace Tidewell::Binary {

enum class TypeInfoCode : std::int32_t {
    Empty = 0,
    Object = 1,
    Serializable = 2,
    Boolean = 3,
    Char = 4,
    SByte = 5,
    Byte = 6,
    Int16 = 7,
    UInt16 = 8,
    Int32 = 9,
    UInt32 = 10,
    Int64 = 11,
    UInt64 = 12,
    Single = 13,
    Double = 14,
    Resource = 15,
    DateTime = 16,
    // 17 is not assigned.
    String = 18,
    UVector4 = 19,
    UQuaternion = 20,
    ResourceSuccessor = 21,
    UVector3 = 22,
    UVector2 = 23,
    Vector2Int = 24,
    Guid = 25,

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

// Kinds written in their scalar form inside containers (by both the binary and the JSON form).
constexpr bool IsScalarKind(TypeInfoCode kind) noexcept
{
    switch (kind) {
    case TypeInfoCode::Boolean:
    case TypeInfoCode::Char:
    case TypeInfoCode::Byte:
    case TypeInfoCode::Int16:
    case TypeInfoCode::UInt16:
    case TypeInfoCode::Int32:
    case TypeInfoCode::UInt32:
    case TypeInfoCode::Int64:
    case TypeInfoCode::UInt64:
    case TypeInfoCode::Single:
    case TypeInfoCode::Double:
    case TypeInfoCode::DateTime:
    case TypeInfoCode::String:
    case TypeInfoCode::UVector4:
    case TypeInfoCode::UQuaternion:
    case TypeInfoCode::UVector3:
    case TypeInfoCode::UVector2:
    case TypeInfoCode::Vector2Int:
    case TypeInfoCode::Guid: return true;
    default: return false;
    }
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
