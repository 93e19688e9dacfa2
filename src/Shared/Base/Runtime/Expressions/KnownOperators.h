#pragma once
// The operators a formula may contain, with their precedence and associativity. The texts are
// matched exactly and case-sensitively: "AND" and "OR" are operators, "and" and "or" are names.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace Platform::Expressions {

enum class OperatorType : int32_t {
    None = 0,
    PostIncrement = 1,
    PostDecrement = 2,
    PreIncrement = 3,
    PreDecrement = 4,
    UnaryPlus = 5,
    UnaryMinus = 6,
    LogicalNegation = 7,
    Multiplication = 8,
    Division = 9,
    Modulus = 10,
    Addition = 11,
    Subtraction = 12,
    LessThan = 13,
    LessThanOrEqual = 14,
    GreaterThan = 15,
    GreaterThanOrEqual = 16,
    Equal = 17,
    NotEqual = 18,
    BitwiseAnd = 19,
    BitwiseOr = 20,
    LogicalAnd = 21,
    LogicalOr = 22,
    Assignment = 23,
    AdditionAssignment = 24,
    SubtractionAssignment = 25,
    MultiplicationAssignment = 26,
    DivisionAssignment = 27,
    ModulusAssignment = 28,
};

// The member name of an operator type; a number without a member prints as that number.
std::string OperatorTypeName(OperatorType type);

// The prefix operators that take one operand on their right (types 3 to 7).
constexpr bool IsPrefixUnary(OperatorType type) noexcept
{
    return type >= OperatorType::PreIncrement && type <= OperatorType::LogicalNegation;
}

class KnownOperators {
public:
    // Every operator text with its type, exactly these 26.
    static std::span<const std::pair<std::string_view, OperatorType>> DefaultMap() noexcept;
    static bool IsKnown(std::string_view text) noexcept;
    // The type of an operator text; None for a text that is not an operator. "++", "--", "+" and
    // "-" map to their prefix or binary forms; the tokenizer decides the final form from context.
    static OperatorType TryMap(std::string_view text) noexcept;
    // 0 for None and for codes outside the table.
    static int GetPrecedence(OperatorType type) noexcept;
    static bool IsLeftAssociative(OperatorType type) noexcept;
};

} // namespace Platform::Expressions
