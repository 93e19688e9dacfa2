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

// The code GetElementType gives `type`: the descriptor the writers write for it.
TypeInfoCode CodeOf(const Sys::TypeInfo& type);

// Sys::InvalidDataException unless `code` is the descriptor of `type` (the type the code names or
// stands for). A reader checks every descriptor it takes from the data, so that the code that
// chooses how a value is stored always agrees with the type that is stored.
void CheckDescribes(TypeInfoCode code, const Sys::TypeInfo& type);
// Sys::InvalidDataException: the data describes values of `described` (null: none) where
// `destination` (a container or a field) cannot hold them.
[[noreturn]] void ThrowUnfit(const Sys::TypeInfo* described, const Sys::TypeInfo& destination);

// A record inside a container travels without a descriptor of its own, and the reader builds the
// container's element type from it: a record of another type there (a subclass instance in a
// list of its base) would be read as the wrong type, and everything after it misread.
// Sys::NotSupportedException for such an element (`exact` null: no value).
void CheckRecordOfElementType(TypeInfoCode code, const Sys::TypeInfo* exact, const Sys::TypeInfo& element);

// A list, array or dictionary of `element` that a writer writes reads back: false for elements
// whose descriptor the readers cannot follow (sets, dictionaries and other generic types inside
// containers, signed bytes), also inside nested lists and arrays. Field tables refuse such
// containers when the registry is built.
bool IsElementCarried(const Sys::TypeInfo& element);

// The two forms of a world (their rules differ where the kinds table says so).
enum class Format : std::uint8_t { Binary, Json };
// `element` is an element of a set in `format` (the kinds table's set columns).
bool IsSetElementCarried(const Sys::TypeInfo& element, Format format) noexcept;

// The code is followed by a type id in a type descriptor.
constexpr bool CarriesCrc(TypeInfoCode code) noexcept
{
    return code == TypeInfoCode::Serializable || code == TypeInfoCode::ResourceSuccessor ||
           FlagsOf(code) != TypeInfoCode::Empty;
}

// The fixed type of a code, flag bits ignored; Sys::NotSupportedException for codes without one
// (Empty, Serializable, ResourceSuccessor, 17, the kinds without a form of their own, above 25).
const Sys::TypeInfo& GetTypeOfCode(TypeInfoCode code);
// As GetTypeOfCode, null instead of the error.
const Sys::TypeInfo* FindTypeOfCode(TypeInfoCode code) noexcept;

// A new empty list of the element type; the null box when no list of it is known.
Sys::Box CreateList(const Sys::TypeInfo& elementType);

} // namespace Tidewell::Binary::SerializationUtils
