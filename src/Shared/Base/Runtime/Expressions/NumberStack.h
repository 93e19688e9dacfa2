#pragma once
// Internal: how values enter the evaluator's number stack (Evaluator.h). Not for use outside the
// evaluator's sources.

#include "Shared/Base/Runtime/Expressions/DynamicValueAccess.h"
#include "Shared/Base/Runtime/Expressions/FormulaProgram.h"

namespace Platform::Expressions {

// The kinds read from variables and constants: those whose every value is exact as a double
// (64-bit integers come only out of operations, where they are whole doubles already).
[[gnu::always_inline]] inline bool ToNumber(const DynamicValue& value, FormulaNumber& out) noexcept
{
    const ValueContainer& content = DynamicValueAccess::Content(value);
    // The kind most values have, ahead of the others.
    if (value.TypeCode() == TypeCode::Int32) {
        out = {static_cast<double>(content._i), TypeCode::Int32};
        return true;
    }
    switch (value.TypeCode()) {
    case TypeCode::Int32: out = {static_cast<double>(content._i), TypeCode::Int32}; return true;
    case TypeCode::UInt32: out = {static_cast<double>(content._ui), TypeCode::UInt32}; return true;
    case TypeCode::Single: out = {static_cast<double>(content._f), TypeCode::Single}; return true;
    case TypeCode::Double: out = {content._d, TypeCode::Double}; return true;
    case TypeCode::Boolean: out = {content._bool ? 1.0 : 0.0, TypeCode::Boolean}; return true;
    default: return false;
    }
}

} // namespace Platform::Expressions
