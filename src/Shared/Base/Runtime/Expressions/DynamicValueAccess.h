#pragma once
// Internal: what the value's own operations need of its insides. Not for use outside the
// evaluator's sources.

#include <bit>
#include <cstdint>
#include <string>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"

namespace Platform::Expressions {

struct DynamicValueAccess {
    // A value of a kind that holds no reference, from its code and the whole word of its content
    // (the primitive in its low bytes, the rest zero, as a primitive value holds it). The word is
    // stored in one piece: a later read of the word waits for no partial stores.
    static DynamicValue FromWord(TypeCode code, std::uint64_t word) noexcept
    {
        DynamicValue value;
        value._code = code;
        value._value._ul = word;
        return value;
    }
    static const ValueContainer& Content(const DynamicValue& value) noexcept { return value._value; }
    // The text of a String; none for a null text and for every other kind.
    static const std::string* Text(const DynamicValue& value) noexcept
    {
        return value._code == TypeCode::String ? static_cast<const std::string*>(value._value._rvalue.get())
                                               : nullptr;
    }
    static Sys::DateTime Date(const DynamicValue& value) noexcept
    {
        return std::bit_cast<Sys::DateTime>(value._value._ul);
    }
};

} // namespace Platform::Expressions
