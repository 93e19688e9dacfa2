/*
 * Turns formula text into postfix tokens by the shunting-yard method and builds the program that
 * is run from them. Infix tokens go through one loop: values pass straight to the output, while
 * operators, functions and opening parentheses wait on a stack until a weaker operator, a comma, a
 * closing parenthesis or the end of input releases them. A second stack counts the values in each
 * open group, which gives every parenthesized call its argument count. Malformed nesting and
 * unsupported tokens end in an exception.
 */
#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Platform::Expressions {

namespace {

// Commas and closing parentheses have no postfix form and would throw here, so Tokenize handles
// both before it constructs a token. OpenParenthesis is mapped only because it serves as a marker
// on the operator stack; it never reaches the output.
ExpressionTokenType PostfixType(EInfixToken type)
{
    switch (type) {
    case EInfixToken::Operator: return ExpressionTokenType::Operator;
    case EInfixToken::OpenParenthesis: return ExpressionTokenType::OpenParenthesis;
    case EInfixToken::Function: return ExpressionTokenType::Function;
    case EInfixToken::Field: return ExpressionTokenType::Field;
    case EInfixToken::ValueString:
    case EInfixToken::Value: return ExpressionTokenType::Constant;
    default: throw Sys::NotSupportedException(EInfixTokenName(type));
    }
}

[[noreturn]] void ThrowUnbalanced()
{
    throw Sys::NotSupportedException("Unbalanced parenthesis in expression.");
}

} // namespace

// Built at the first call and shared afterwards, so the returned reference stays valid until
// program exit.
const ExpressionToken& ExpressionToken::True()
{
    static const ExpressionToken token(DynamicValue::True);
    return token;
}

const ExpressionToken& ExpressionToken::False()
{
    static const ExpressionToken token(DynamicValue::False);
    return token;
}

ExpressionToken::ExpressionToken(InfixToken token) : _type(PostfixType(token.TokenType()))
{
    if (token.TokenType() == EInfixToken::Value) {
        _value = DynamicValue::Parse(token.Value());
    } else if (token.TokenType() == EInfixToken::ValueString) {
        // A string literal that reads as a date becomes a date value; only other text stays a
        // string.
        Sys::DateTime date;
        if (Sys::DateTime::TryParse(token.Value(), date))
            _value = DynamicValue(date);
        else
            _value = DynamicValue(token.Value());
    }
    // Moved last, because the branches above still read the token's text.
    _token = std::move(token);
}

ExpressionToken::ExpressionToken(DynamicValue value) : _type(ExpressionTokenType::Constant), _value(std::move(value)) {}

std::string ExpressionToken::ToString() const
{
    if (_type == ExpressionTokenType::Constant)
        return _value.ToString();
    return std::string(RawValue());
}

InputTokens::InputTokens(std::string input) : _input(std::move(input))
{
    // Reads the member, since the parameter has been moved from. The program comes second because
    // it is built from the finished tokens.
    _tokens = InfixToPostfixTokenizer().Tokenize(_input);
    _program = FormulaProgram(_tokens);
}

std::vector<ExpressionToken> InfixToPostfixTokenizer::Tokenize(std::string_view input)
{
    for (InfixToken& infix : InfixTokenizer::Tokenize(input)) {
        // Read before the infix token is moved into the expression token below.
        const EInfixToken type = infix.TokenType();
        if (type == EInfixToken::CloseParenthesis) {
            CloseGroup();
            continue;
        }
        if (type == EInfixToken::Comma) {
            Comma();
            continue;
        }
        ExpressionToken token(std::move(infix));
        switch (type) {
        case EInfixToken::Operator:
            PlaceOperator(std::move(token));
            break;
        case EInfixToken::OpenParenthesis:
            _stack.push_back(std::move(token));
            _args.push_back(0);
            break;
        case EInfixToken::Function:
            _stack.push_back(std::move(token));
            break;
        default:
            _output.push_back(std::move(token));
            if (!_args.empty())
                ++_args.back();
            break;
        }
    }
    while (!_stack.empty()) {
        if (_stack.back().TokenType() == ExpressionTokenType::OpenParenthesis)
            ThrowUnbalanced();
        _output.push_back(Pop());
    }
    // Moves the member out, so a tokenizer serves one formula.
    return std::move(_output);
}

ExpressionToken InfixToPostfixTokenizer::Pop()
{
    ExpressionToken token = std::move(_stack.back());
    _stack.pop_back();
    return token;
}

void InfixToPostfixTokenizer::PlaceOperator(ExpressionToken token)
{
    const OperatorType type = token.OperatorType();
    const int precedence = KnownOperators::GetPrecedence(type);
    const bool left = KnownOperators::IsLeftAssociative(type);
    // The loop stops at an opening parenthesis or a function, so operators outside the current
    // group stay put. On equal precedence a left-associative operator releases the earlier one: a
    // - b - c gives a b - c -. A right-associative one leaves it waiting.
    while (!_stack.empty() && _stack.back().TokenType() == ExpressionTokenType::Operator) {
        const int top = KnownOperators::GetPrecedence(_stack.back().OperatorType());
        if (!(left ? precedence <= top : precedence < top))
            break;
        _output.push_back(Pop());
    }
    _stack.push_back(std::move(token));
    // A two-operand operator joins two values of the current argument into one.
    if (!_args.empty() && !IsPrefixUnary(type))
        --_args.back();
}

void InfixToPostfixTokenizer::Comma()
{
    // A call's parenthesis has its function beneath it, so at least two entries are present. The
    // parenthesis stays for the next argument. A comma outside any group throws.
    while (_stack.size() > 1) {
        if (_stack.back().TokenType() == ExpressionTokenType::OpenParenthesis)
            return;
        _output.push_back(Pop());
    }
    ThrowUnbalanced();
}

void InfixToPostfixTokenizer::CloseGroup()
{
    for (;;) {
        if (_stack.empty())
            ThrowUnbalanced();
        ExpressionToken token = Pop();
        if (token.TokenType() == ExpressionTokenType::OpenParenthesis)
            break;
        _output.push_back(std::move(token));
    }
    // In f(1+2, 3) the counter goes 1, 0, 1 for the sum and 2 after the 3, so f gets two
    // arguments.
    const int32_t count = _args.empty() ? 0 : _args.back();
    const bool call = !_stack.empty() && _stack.back().TokenType() == ExpressionTokenType::Function;
    if (call) {
        ExpressionToken function = Pop();
        function.Param(count);
        _output.push_back(std::move(function));
    }
    // The group's counter always goes, so that values after it count for the enclosing argument
    // list. A call yields a value even without arguments, so f(g(), 1) passes two arguments; an
    // empty pair of parentheses that is not a call yields none.
    if (!_args.empty())
        _args.pop_back();
    if ((count >= 1 || call) && !_args.empty())
        ++_args.back();
}

} // namespace Platform::Expressions
