#pragma once
// What each operator of a formula does to its operands. The evaluator applies these at run time
// and the formula compiler applies them to constant operands once, so a folded constant and a run-
// time result can never differ.

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/KnownOperators.h"

namespace Platform::Expressions {

// 1 for the prefix operators, 2 for the binary ones the evaluator knows, 0 for the rest (which
// fail when evaluated).
constexpr int OperatorArity(OperatorType type) noexcept
{
    if (IsPrefixUnary(type))
        return 1;
    if (type >= OperatorType::Multiplication && type <= OperatorType::LogicalOr)
        return 2;
    return 0;
}

// Replaces the operand with the result of a unary operator.
void ApplyUnary(OperatorType type, DynamicValue& operand);
// The result of a binary operator.
DynamicValue ApplyBinary(OperatorType type, const DynamicValue& left, const DynamicValue& right);
// The error of an operator the evaluator does not run.
[[noreturn]] void ThrowUnsupportedOperator(OperatorType type);

} // namespace Platform::Expressions
