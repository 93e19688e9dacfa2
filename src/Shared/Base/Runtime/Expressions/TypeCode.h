#pragma once
// The kinds a formula value can have: the runtime's type codes, because kind names and numbers
// show up in error messages that the game's content authors read.

#include <string>

#include "Shared/Base/Sys/Types/TypeCodes.h"

namespace Platform::Expressions {

using TypeCode = Sys::TypeCode;

// The member name of a kind; a number without a member prints as that number.
std::string TypeCodeName(TypeCode code);

// Codes 4 to 15: Char and Decimal count as numeric.
constexpr bool IsNumericCode(TypeCode code) noexcept
{
    return code >= TypeCode::Char && code <= TypeCode::Decimal;
}

} // namespace Platform::Expressions
