#pragma once
// The form of a formula that the evaluator runs: its postfix tokens as a flat list of steps over
// tables of constants and names, with every operation on constants already done.
//
// Folding applies the evaluator's own operator rules (OperatorRules.h) to constant operands, so
// a folded value equals what the evaluation would have computed, kind included. An operation that
// fails on its constants is left in place, so the evaluation fails there as it always did, after
// the variables and functions before it have been read in written order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/KnownOperators.h"

namespace Platform::Expressions {

class ExpressionToken;

struct FormulaStep {
    enum class Kind : std::uint8_t { Constant, Field, Function, Operator };

    Kind StepKind = Kind::Constant;
    OperatorType Operator = OperatorType::None;
    // A function's argument count as the parser counted it.
    std::int32_t Param = 0;
    // The constant's or the name's index.
    std::uint32_t Index = 0;
};

class FormulaProgram {
public:
    FormulaProgram() = default;
    // `fold` false keeps every operation as written (the reference the tests compare folding with).
    explicit FormulaProgram(const std::vector<ExpressionToken>& tokens, bool fold = true);

    std::span<const FormulaStep> Steps() const noexcept { return _steps; }
    const DynamicValue& Constant(std::uint32_t index) const noexcept { return _constants[index]; }
    std::string_view Name(std::uint32_t index) const noexcept { return _names[index]; }
    std::size_t NameCount() const noexcept { return _names.size(); }
    // An upper bound of the operand stack's depth.
    std::size_t StackSize() const noexcept { return _stackSize; }

private:
    std::vector<FormulaStep> _steps;
    std::vector<DynamicValue> _constants;
    std::vector<std::string> _names;
    std::size_t _stackSize = 0;
};

} // namespace Platform::Expressions
