/*
 * Checks how formula text becomes a postfix token sequence. Two tests run a helper or the
 * tokenizer over tables of inputs, comparing order, argument counts, constant kinds and printed
 * text. The other two expect a NotSupportedException with an exact message, from tokenizing or
 * from converting a single infix token. Nothing is evaluated here, so an input with too few or too
 * many operands can still be a passing case.
 */
#include <gtest/gtest.h>

#include <string>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Expressions/ExpressionToken.h"

using namespace Platform::Expressions;

namespace {

// The postfix sequence with calls as name(argument count) and the unary signs as neg and pos.
std::string Postfix(std::string_view input)
{
    std::string out;
    for (const ExpressionToken& token : InfixToPostfixTokenizer().Tokenize(input)) {
        // The space goes before every token but the first, so an input without tokens gives an
        // empty string.
        if (!out.empty())
            out += " ";
        switch (token.TokenType()) {
        case ExpressionTokenType::Function:
            out += std::string(token.RawValue()) + "(" + std::to_string(token.Param()) + ")";
            break;
        case ExpressionTokenType::Operator:
            // A sign and a subtraction need different names here, or "x neg -" could not show
            // which of the two minuses takes one operand.
            out += token.OperatorType() == OperatorType::UnaryMinus  ? "neg"
                   : token.OperatorType() == OperatorType::UnaryPlus ? "pos"
                                                                     : std::string(token.RawValue());
            break;
        default:
            out += token.ToString();
            break;
        }
    }
    return out;
}

} // namespace

TEST(Postfix, OrderAndArgumentCounts)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // In the first case both arguments come before max(2), which records that it takes two
    // operands; then x is negated, and the binary minus comes last because it needs both results.
    const Case cases[] = {
        {"max(hp, 3) - -x", "hp 3 max(2) x neg -"},
        {"1 + 2 * 3", "1 2 3 * +"},
        {"(1 + 2) * 3", "1 2 + 3 *"},
        {"2 - 3 - 4", "2 3 - 4 -"},
        {"!a && b", "a ! b &&"},
        {"-x * y", "x neg y *"},
        {"- -x", "x neg neg"},
        // Equal precedence groups left to right.
        {"a || b && c", "a b || c &&"},
        {"a & b | c", "a b & c |"},
        {"f(a, b, c)", "a b c f(3)"},
        {"f(a + b, c)", "a b + c f(2)"},
        {"f(g(a), b)", "a g(1) b f(2)"},
        {"f()", "f(0)"},
        {"f(-a)", "a neg f(1)"},
        {"f((a, b))", "a b f(1)"},
        // A call without arguments is one argument of the call around it.
        {"f(g(), 1)", "g(0) 1 f(2)"},
        {"f(1, g())", "1 g(0) f(2)"},
        {"h(g() + 1)", "g(0) 1 + h(1)"},
        {"f(g(), h(), 2)", "g(0) h(0) 2 f(3)"},
        {"f(g(h()))", "h(0) g(1) f(1)"},
        {"g() + 1", "g(0) 1 +"},
        // Malformed operand counts convert; the evaluator finds them.
        {"1 2", "1 2"},
        {"+", "pos"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Postfix(c.input), c.expected) << c.input;
}

TEST(Postfix, UnbalancedParenthesesAndCommas)
{
    // Balanced parentheses are not enough: "(1, 2)" is refused because its comma belongs to no
    // call, with the same message as a missing parenthesis.
    for (const char* input : {"(1, 2)", "1, 2", "(1 + 2", "1 + 2)", "f(1", ")", "((1)"}) {
        try {
            InfixToPostfixTokenizer().Tokenize(input);
            // Reached only when the tokenizer accepts the input; the failure is not fatal, so the
            // remaining inputs still run.
            ADD_FAILURE() << input;
        } catch (const Sys::NotSupportedException& e) {
            EXPECT_STREQ(e.what(), "Unbalanced parenthesis in expression.") << input;
        }
    }
}

TEST(Postfix, ConstantsTakeTheirKinds)
{
    struct Case {
        const char* input;
        TypeCode kind;
        const char* text;
    };
    const Case cases[] = {
        {"5", TypeCode::Int32, "5"},
        {"1.5", TypeCode::Single, "1.5"},
        {"true", TypeCode::Boolean, "True"},
        {"'2024-05-01'", TypeCode::DateTime, "05/01/2024 00:00:00"},
        {"'abc'", TypeCode::String, "abc"},
        {"''", TypeCode::String, ""},
        // Quoted numbers stay texts; only bare values are parsed.
        {"'5'", TypeCode::String, "5"},
    };
    for (const Case& c : cases) {
        const auto tokens = InfixToPostfixTokenizer().Tokenize(c.input);
        // Fatal, unlike the checks below, because they index the first token.
        ASSERT_EQ(tokens.size(), 1u) << c.input;
        EXPECT_EQ(tokens[0].TokenType(), ExpressionTokenType::Constant) << c.input;
        // The text alone cannot tell 5 from '5', since both print as 5; the kind does.
        EXPECT_EQ(tokens[0].Value().TypeCode(), c.kind) << c.input;
        EXPECT_EQ(tokens[0].ToString(), c.text) << c.input;
    }
    EXPECT_EQ(ExpressionToken::True().Value().ToBoolean(), true);
    EXPECT_EQ(ExpressionToken::False().Value().ToBoolean(), false);
}

TEST(Postfix, KindsWithoutPostfixForm)
{
    for (EInfixToken kind : {EInfixToken::None, EInfixToken::CloseParenthesis, EInfixToken::Comma}) {
        InfixToken token(kind);
        token.Freeze();
        try {
            // The constructor itself must throw, and its message must be the name of the refused
            // kind.
            ExpressionToken converted(token);
            ADD_FAILURE();
        } catch (const Sys::NotSupportedException& e) {
            EXPECT_EQ(e.what(), EInfixTokenName(kind));
        }
    }
}
