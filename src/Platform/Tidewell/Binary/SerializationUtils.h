#pragma once
// How a type is classified for the binary form: its value-kind code and, where the code names a
// registered type, the type id that follows it on the wire.

#include <cstdint>

#include "Platform/Tidewell/Binary/BinaryFwd.h"
#include "Platform/Tidewell/Binary/TypeInfoCode.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Tidewell::Binary::SerializationUtils {

// The code of `type` (null: no type) by the rules of the binary form, first match wins: no type,
// scalars and enumerations, then arrays, generic types (lists), data assets, GUID, the root object
// type, serializable types, the engine vectors, and everything else as a single instance. `crc`
// is the id from `crcFunc` of the type (of the element type for arrays and lists) for codes that
// carry one, else 0.
void GetElementType(const Sys::TypeInfo* type, const GetCrcByTypeFunc& crcFunc, TypeInfoCode& code, std::uint32_t& crc);

// The code is followed by a type id in a type descriptor.
constexpr bool CarriesCrc(TypeInfoCode code) noexcept
{
    return code == TypeInfoCode::Serializable || code == TypeInfoCode::ResourceSuccessor ||
           FlagsOf(code) != TypeInfoCode::Empty;
}

// The fixed type of a code, flag bits ignored; Sys::NotSupportedException for codes without one
// (Empty, Serializable, ResourceSuccessor, 17, SByte, above 25).
const Sys::TypeInfo& GetTypeOfCode(TypeInfoCode code);
// As GetTypeOfCode, null instead of the error.
const Sys::TypeInfo* FindTypeOfCode(TypeInfoCode code) noexcept;

// A new empty list of the element type; the null box when no list of it is known.
Sys::Box CreateList(const Sys::TypeInfo& elementType);

} // namespace Tidewell::Binary::SerializationUtils
