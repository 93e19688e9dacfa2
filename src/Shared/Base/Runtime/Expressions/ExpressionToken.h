#pragma once
// The postfix form of a formula: what the evaluator runs. A parsed formula is immutable and shared
// by every evaluation of the same text, in every thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Runtime/Expressions/DynamicValue.h"
#include "Shared/Base/Runtime/Expressions/FormulaProgram.h"
#include "Shared/Base/Runtime/Expressions/InfixTokenizer.h"

namespace Platform::Expressions {

enum class ExpressionTokenType : int32_t {
    None = 0,
    Operator = 1,
    OpenParenthesis = 2,
    Function = 3,
    Field = 4,
    Constant = 5,
};

class ExpressionToken {
public:
    static const ExpressionToken& True();
    static const ExpressionToken& False();

    // Operators, parentheses, functions and fields keep their infix token; values and quoted
    // texts become constants. Close parentheses and commas have no postfix form and fail with
    // their kind's name.
    explicit ExpressionToken(InfixToken token);
    // A constant.
    explicit ExpressionToken(DynamicValue value);

    ExpressionTokenType TokenType() const noexcept { return _type; }
    Expressions::OperatorType OperatorType() const noexcept
    {
        return _token ? _token->OperatorType() : Expressions::OperatorType::None;
    }
    // The infix token's text: the name of a field or function, the text of an operator.
    std::string_view RawValue() const noexcept { return _token ? _token->Value() : std::string_view(); }
    const DynamicValue& Value() const noexcept { return _value; }
    int32_t Param() const noexcept { return _param; }
    void Param(int32_t count) noexcept { _param = count; }

    // The constant's text, else the infix token's text.
    std::string ToString() const;

private:
    std::optional<InfixToken> _token;
    ExpressionTokenType _type = ExpressionTokenType::None;
    DynamicValue _value;
    int32_t _param = 0;
};

// One formula text and its postfix sequence.
class InputTokens {
public:
    explicit InputTokens(std::string input);

    const std::string& Input() const noexcept { return _input; }
    const std::vector<ExpressionToken>& Items() const noexcept { return _tokens; }
    // The tokens as the evaluator runs them.
    const FormulaProgram& Program() const noexcept { return _program; }

private:
    std::string _input;
    std::vector<ExpressionToken> _tokens;
    FormulaProgram _program;
};

// Orders the infix tokens by precedence and associativity with an operator stack and counts the
// arguments of every call. One object serves one conversion.
class InfixToPostfixTokenizer {
public:
    std::vector<ExpressionToken> Tokenize(std::string_view input);

private:
    void PlaceOperator(ExpressionToken token);
    void Comma();
    void CloseGroup();
    ExpressionToken Pop();

    std::vector<ExpressionToken> _output;
    std::vector<ExpressionToken> _stack;
    std::vector<int32_t> _args;
};

} // namespace Platform::Expressions
