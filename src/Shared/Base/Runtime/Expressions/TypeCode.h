#pragma once
// The kinds a formula value can have. The numbers are those of the managed runtime's type codes
// (17 is unused there too), because kind names and numbers show up in error messages that the
// game's content authors read.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Expressions {

enum class TypeCode : int32_t {
    Empty = 0,
    Object = 1,
    DBNull = 2,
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
    Decimal = 15,
    DateTime = 16,
    String = 18,
};

// The member name of a kind; a number without a member prints as that number.
std::string TypeCodeName(TypeCode code);

// Codes 4 to 15: Char and Decimal count as numeric.
constexpr bool IsNumericCode(TypeCode code) noexcept
{
    return code >= TypeCode::Char && code <= TypeCode::Decimal;
}

} // namespace Platform::Expressions
