#include "Shared/Base/Runtime/Expressions/OperatorRules.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Expressions {

namespace {

const DynamicValue& Flag(bool value) noexcept
{
    return value ? DynamicValue::True : DynamicValue::False;
}

} // namespace

void ThrowUnsupportedOperator(OperatorType type)
{
    throw Sys::NotSupportedException(
        Sys::Format("The {0} operation is not currently supported.", OperatorTypeName(type)));
}

void ApplyUnary(OperatorType type, DynamicValue& operand)
{
    switch (type) {
    case OperatorType::PreIncrement: operand = operand + DynamicValue::One; return;
    case OperatorType::PreDecrement: operand = operand - DynamicValue::One; return;
    case OperatorType::UnaryPlus: return;
    case OperatorType::UnaryMinus: operand = -operand; return;
    case OperatorType::LogicalNegation: operand = Flag(!operand.ToBoolean()); return;
    default: ThrowUnsupportedOperator(type);
    }
}

DynamicValue ApplyBinary(OperatorType type, const DynamicValue& l, const DynamicValue& r)
{
    switch (type) {
    case OperatorType::Multiplication: return l * r;
    case OperatorType::Division: return l / r;
    case OperatorType::Modulus: return l % r;
    case OperatorType::Addition: return l + r;
    case OperatorType::Subtraction: return l - r;
    case OperatorType::LessThan: return Flag(l < r);
    case OperatorType::LessThanOrEqual: return Flag(l <= r);
    case OperatorType::GreaterThan: return Flag(l > r);
    case OperatorType::GreaterThanOrEqual: return Flag(l >= r);
    case OperatorType::Equal: return Flag(l.Equals(r));
    case OperatorType::NotEqual: return Flag(!l.Equals(r));
    case OperatorType::BitwiseAnd: return l & r;
    case OperatorType::BitwiseOr: return l | r;
    // Both operands are already evaluated (the postfix form has no short cut); the operands are
    // combined bitwise before the test, so 2 && 1 is false.
    case OperatorType::LogicalAnd: return Flag(IsFalse(l) ? l.ToBoolean() : (l & r).ToBoolean());
    case OperatorType::LogicalOr: return Flag(IsTrue(l) ? true : (l | r).ToBoolean());
    default: ThrowUnsupportedOperator(type);
    }
}

} // namespace Platform::Expressions
