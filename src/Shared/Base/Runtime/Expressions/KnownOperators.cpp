#include "Shared/Base/Runtime/Expressions/KnownOperators.h"

#include <array>
#include <utility>

namespace Platform::Expressions {

namespace {

constexpr std::array<std::pair<std::string_view, OperatorType>, 26> kDefaultMap{{
    {"++", OperatorType::PreIncrement},
    {"--", OperatorType::PreDecrement},
    {"+=", OperatorType::AdditionAssignment},
    {"-=", OperatorType::SubtractionAssignment},
    {"*=", OperatorType::MultiplicationAssignment},
    {"/=", OperatorType::DivisionAssignment},
    {"%=", OperatorType::ModulusAssignment},
    {"==", OperatorType::Equal},
    {"!=", OperatorType::NotEqual},
    {"<=", OperatorType::LessThanOrEqual},
    {">=", OperatorType::GreaterThanOrEqual},
    {"&&", OperatorType::LogicalAnd},
    {"AND", OperatorType::LogicalAnd},
    {"||", OperatorType::LogicalOr},
    {"OR", OperatorType::LogicalOr},
    {"+", OperatorType::Addition},
    {"-", OperatorType::Subtraction},
    {"*", OperatorType::Multiplication},
    {"/", OperatorType::Division},
    {"=", OperatorType::Assignment},
    {"%", OperatorType::Modulus},
    {"<", OperatorType::LessThan},
    {">", OperatorType::GreaterThan},
    {"&", OperatorType::BitwiseAnd},
    {"|", OperatorType::BitwiseOr},
    {"!", OperatorType::LogicalNegation},
}};

struct OperatorInfo {
    std::string_view Name;
    int Precedence;
    bool LeftAssociative;
};

constexpr std::array<OperatorInfo, 29> kOperators{{
    {"None", 0, true},
    {"PostIncrement", 100, true},
    {"PostDecrement", 100, true},
    {"PreIncrement", 90, false},
    {"PreDecrement", 90, false},
    {"UnaryPlus", 90, false},
    {"UnaryMinus", 90, false},
    {"LogicalNegation", 90, false},
    {"Multiplication", 85, true},
    {"Division", 85, true},
    {"Modulus", 85, true},
    {"Addition", 80, true},
    {"Subtraction", 80, true},
    {"LessThan", 75, true},
    {"LessThanOrEqual", 75, true},
    {"GreaterThan", 75, true},
    {"GreaterThanOrEqual", 75, true},
    {"Equal", 70, true},
    {"NotEqual", 70, true},
    {"BitwiseAnd", 65, true},
    {"BitwiseOr", 65, true},
    {"LogicalAnd", 60, true},
    {"LogicalOr", 60, true},
    {"Assignment", 20, false},
    {"AdditionAssignment", 20, false},
    {"SubtractionAssignment", 20, false},
    {"MultiplicationAssignment", 20, false},
    {"DivisionAssignment", 20, false},
    {"ModulusAssignment", 20, false},
}};

const OperatorInfo* Info(OperatorType type) noexcept
{
    const auto code = static_cast<int32_t>(type);
    if (code < 0 || code >= static_cast<int32_t>(kOperators.size()))
        return nullptr;
    return &kOperators[static_cast<size_t>(code)];
}

} // namespace

std::string OperatorTypeName(OperatorType type)
{
    if (const auto* info = Info(type))
        return std::string(info->Name);
    return std::to_string(static_cast<int32_t>(type));
}

std::span<const std::pair<std::string_view, OperatorType>> KnownOperators::DefaultMap() noexcept
{
    return kDefaultMap;
}

bool KnownOperators::IsKnown(std::string_view text) noexcept
{
    return TryMap(text) != OperatorType::None;
}

OperatorType KnownOperators::TryMap(std::string_view text) noexcept
{
    for (const auto& [known, type] : kDefaultMap) {
        if (known == text)
            return type;
    }
    return OperatorType::None;
}

int KnownOperators::GetPrecedence(OperatorType type) noexcept
{
    const auto* info = Info(type);
    return info ? info->Precedence : 0;
}

bool KnownOperators::IsLeftAssociative(OperatorType type) noexcept
{
    const auto* info = Info(type);
    return info ? info->LeftAssociative : true;
}

} // namespace Platform::Expressions
