/*
 * Checks the steps that turn formula text into operators and operands, along with the operator
 * table and the list reader. RawTokenizer cuts the text into literals, symbols and white space
 * with positions; InfixTokenizer then sorts these into values, fields, functions and operators and
 * freezes the result. Most tests print the tokens as one line of text and compare that, so a
 * failure shows the whole token sequence. Tokens built by hand cover states and errors that
 * ordinary input does not produce.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Runtime/Expressions/InfixTokenizer.h"
#include "Shared/Base/Runtime/Expressions/KnownOperators.h"
#include "Shared/Base/Runtime/Expressions/ListReader.h"
#include "Shared/Base/Runtime/Expressions/RawTokenizer.h"

using namespace Platform::Expressions;

namespace {

// Raw tokens as "kind:text" joined by " | ", kinds abbreviated W, S, L.
std::string RawText(std::string_view input)
{
    std::string out;
    for (const RawToken& token : RawTokenizer::Tokenize(input)) {
        if (!out.empty())
            out += " | ";
        // Any kind other than white space or symbol prints as L, so an unexpected kind would look
        // like a literal here.
        out += token.TokenType == ERawToken::WhiteSpace ? "W" : token.TokenType == ERawToken::Symbol ? "S" : "L";
        // The position is where the token starts: in "owner.health*2" the first literal fills 0 to
        // 11 and the star is at 12.
        out += ":" + token.Value() + "@" + std::to_string(token.Position);
    }
    return out;
}

// Infix tokens as "Kind(text)", operators by their operator type.
std::string InfixText(std::string_view input)
{
    std::string out;
    for (const InfixToken& token : InfixTokenizer::Tokenize(input)) {
        if (!out.empty())
            out += " ";
        // Operators print by type because their text is not enough: "-" may be Subtraction or
        // UnaryMinus.
        if (token.TokenType() == EInfixToken::Operator)
            out += OperatorTypeName(token.OperatorType());
        else
            out += EInfixTokenName(token.TokenType()) + "(" + std::string(token.Value()) + ")";
    }
    return out;
}

} // namespace

TEST(RawTokenizer, CutsRunsAndSymbols)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // In the no-break space case the literal is split before "b", since a hex escape would
    // otherwise take the b as one more digit.
    const Case cases[] = {
        {"owner.health*2", "L:owner.health@0 | S:*@12 | L:2@13"},
        // Symbols never merge; white space and literal runs do.
        {"a  ((b", "L:a@0 | W:  @1 | S:(@3 | S:(@4 | L:b@5"},
        {"a::b 3.5", "L:a::b@0 | W: @4 | L:3.5@5"},
        // A backslash makes the next character literal, even a quote, a parenthesis or a blank.
        {"it\\'s", "L:it's@0"},
        {"a\\ b", "L:a b@0"},
        {"\\(x", "L:(x@0"},
        {"a\\\\", "L:a\\@0"},
        // A backslash at the very end stays itself.
        {"a\\", "L:a\\@0"},
        // Positions count UTF-16 code units: U+1F600 takes two.
        {"\xF0\x9F\x98\x80+b", "L:\xF0\x9F\x98\x80@0 | S:+@2 | L:b@3"},
        // Unicode white space (no-break space) is white space.
        {"a\xC2\xA0" "b", "L:a@0 | W:\xC2\xA0@1 | L:b@2"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RawText(c.input), c.expected) << c.input;
}

TEST(RawTokenizer, TakesOtherSymbolSets)
{
    // The given set replaces the default one: the dot now cuts, while "+" becomes ordinary literal
    // text and "b+c" stays whole.
    const auto tokens = RawTokenizer::Tokenize("a.b+c", U".");
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0].Value(), "a");
    EXPECT_EQ(tokens[1].TokenType, ERawToken::Symbol);
    EXPECT_EQ(tokens[2].Value(), "b+c");
}

TEST(InfixTokenizer, TokenKinds)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    // The token before an operator decides its role. After a value, a field or a closing
    // parenthesis "-" subtracts; at the start, after another operator or after a comma it negates.
    // The longest operator is taken first, so "x+++y" reads as x++ + y.
    const Case cases[] = {
        {"max(hp, 3) - -x",
         "Function(max) OpenParenthesis() Field(hp) Comma() Value(3) CloseParenthesis() Subtraction UnaryMinus Field(x)"},
        {"a==b", "Field(a) Equal Field(b)"},
        // Operators separated by blanks never combine.
        {"a = = b", "Field(a) Assignment Assignment Field(b)"},
        {"a<=b!=c&&d||e", "Field(a) LessThanOrEqual Field(b) NotEqual Field(c) LogicalAnd Field(d) LogicalOr Field(e)"},
        {"a += 1", "Field(a) AdditionAssignment Value(1)"},
        {"x++", "Field(x) PostIncrement"},
        {"++x", "PreIncrement Field(x)"},
        {"x--", "Field(x) PostDecrement"},
        // A braced field before "++" leaves it prefix: only plain values take postfix operators.
        {"{x}++", "Field(x) PreIncrement"},
        {"x++ + 1", "Field(x) PostIncrement Addition Value(1)"},
        {"x+++y", "Field(x) PostIncrement Addition Field(y)"},
        {"-1", "UnaryMinus Value(1)"},
        {"2*-3", "Value(2) Multiplication UnaryMinus Value(3)"},
        {"(a)-b", "OpenParenthesis() Field(a) CloseParenthesis() Subtraction Field(b)"},
        {"f(a, -b)", "Function(f) OpenParenthesis() Field(a) Comma() UnaryMinus Field(b) CloseParenthesis()"},
        {"+a", "UnaryPlus Field(a)"},
        {"a AND b", "Field(a) LogicalAnd Field(b)"},
        {"a OR b", "Field(a) LogicalOr Field(b)"},
        {"a and b", "Field(a) Field(and) Field(b)"},
        {"!a", "LogicalNegation Field(a)"},
        {"'it\\'s'", "ValueString(it's)"},
        {"\"a  b\"", "ValueString(a  b)"},
        {"\"\"", "ValueString()"},
        {"'a(b, c)'", "ValueString(a(b, c))"},
        // An unclosed quote takes the rest of the input.
        {"'abc + 1", "ValueString(abc + 1)"},
        {"{buff value} * 2", "Field(buff value) Multiplication Value(2)"},
        // A blank before "(" makes a group, not a call.
        {"f (x)", "Field(f) OpenParenthesis() Field(x) CloseParenthesis()"},
        {"owner.health", "Field(owner.health)"},
        {"node::id", "Field(node::id)"},
        {"1.5", "Value(1.5)"},
        {"1e5", "Field(1e5)"},
        {"true FALSE", "Value(true) Value(FALSE)"},
        // Caret, tilde and brackets vanish, so the literals on either side join.
        {"a^b", "Field(ab)"},
        {"a[b]", "Field(ab)"},
        {"~a", "Field(a)"},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InfixText(c.input), c.expected) << c.input;
}

TEST(InfixTokenizer, TokensAreFrozenWithTheirValues)
{
    // Gives four tokens: the function name, the opening parenthesis, the value and the closing
    // parenthesis.
    const auto tokens = InfixTokenizer::Tokenize("f(1)");
    ASSERT_EQ(tokens.size(), 4u);
    for (const auto& token : tokens)
        EXPECT_TRUE(token.IsFrozen());
    EXPECT_TRUE(tokens[0].HasValue());
    EXPECT_FALSE(tokens[1].HasValue()); // a parenthesis never receives text
}

TEST(InfixToken, TestsOfNumbersFlagsAndDates)
{
    // Surrounding blanks, group commas, a trailing sign and a currency sign are all accepted. The
    // last entry is U+00A4 in UTF-8 followed by 5, split so that the digit is not read as part of
    // the hex escape.
    for (const char* number : {"1", "1.5", ".5", "5.", " 7 ", "1,000", "1-", "+2", "\xC2\xA4" "5"})
        EXPECT_TRUE(InfixToken::IsNumber(number)) << number;
    // Exponents and hex notation are not numbers here, which is why the tokenizer makes "1e5" a
    // field.
    for (const char* other : {"1e5", "abc", "", ".", "1.2.3", "0x10"})
        EXPECT_FALSE(InfixToken::IsNumber(other)) << other;
    // Letter case does not matter for flags, unlike for the operator words AND and OR.
    EXPECT_TRUE(InfixToken::IsBoolean("true"));
    EXPECT_TRUE(InfixToken::IsBoolean("FaLsE"));
    EXPECT_FALSE(InfixToken::IsBoolean("yes"));
    EXPECT_TRUE(InfixToken::IsDate("2024-05-01"));
    EXPECT_TRUE(InfixToken::IsDate("2024-05-01 10:30:00"));
    EXPECT_TRUE(InfixToken::IsDate("5/1/2024"));
    EXPECT_FALSE(InfixToken::IsDate("abc"));
}

TEST(InfixToken, FrozenTokensRefuseChanges)
{
    InfixToken token(EInfixToken::Value);
    RawToken raw(ERawToken::Literal, 0);
    raw.Append(U'a');
    token.Append(raw);
    EXPECT_EQ(token.Value(), "a");
    // Freezing works once and cannot be undone: after it both Append and a second Freeze throw.
    token.Freeze();
    try {
        token.Append(raw);
        // Reached only when Append did not throw; FAIL records a fatal failure and leaves the
        // test.
        FAIL();
    } catch (const Sys::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Cannot modify frozen token.");
    }
    EXPECT_THROW(token.Freeze(), Sys::InvalidOperationException);
}

TEST(InfixTokenizer, ErrorsOfTokensBuiltElsewhere)
{
    std::vector<RawToken> raw;
    // emplace_back returns a reference to the new token, so text can be added in the same
    // statement.
    raw.emplace_back(ERawToken::Literal, 0).Append(U'a');
    // The message reports this token's own position, 3, and not its index in the list, which is 1.
    raw.emplace_back(ERawToken::None, 3);
    try {
        InfixTokenizer::Tokenize(raw);
        FAIL();
    } catch (const Sys::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Unsupported token type None at position 3.");
    }

    std::vector<InfixToken> tokens;
    RawToken text(ERawToken::Symbol, 0);
    text.Append(U'^');
    tokens.emplace_back(EInfixToken::Operator).Append(text);
    try {
        // Massage is called directly with a caret operator, because Tokenize drops carets from
        // text, as in "a^b" giving the field ab.
        InfixTokenizer::Massage(tokens);
        FAIL();
    } catch (const Sys::NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Operator ^ is not supported.");
    }
}

TEST(KnownOperators, Table)
{
    EXPECT_EQ(KnownOperators::TryMap("AND"), OperatorType::LogicalAnd);
    // Operator words match in upper case, so "and" stays an ordinary field name.
    EXPECT_EQ(KnownOperators::TryMap("and"), OperatorType::None);
    // The table knows "++" only as the prefix form; PostIncrement comes from where the token
    // stands.
    EXPECT_EQ(KnownOperators::TryMap("++"), OperatorType::PreIncrement);
    EXPECT_EQ(KnownOperators::TryMap("+"), OperatorType::Addition);
    EXPECT_EQ(KnownOperators::TryMap("^"), OperatorType::None);
    EXPECT_FALSE(KnownOperators::IsKnown("=>"));
    EXPECT_EQ(KnownOperators::DefaultMap().size(), 26u);
    // A higher number binds tighter: with Modulus at 85 and Subtraction at 80, a - b % c takes the
    // remainder first. Assignments come near the bottom at 20.
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::PostIncrement), 100);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::UnaryMinus), 90);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::Modulus), 85);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::Subtraction), 80);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::GreaterThanOrEqual), 75);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::NotEqual), 70);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::BitwiseOr), 65);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::LogicalOr), 60);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::ModulusAssignment), 20);
    EXPECT_EQ(KnownOperators::GetPrecedence(OperatorType::None), 0);
    // A code without a precedence of its own gets 0, the same as None.
    EXPECT_EQ(KnownOperators::GetPrecedence(static_cast<OperatorType>(29)), 0);
    for (int code = 0; code <= 30; ++code) {
        // Right-associative are codes 3 to 7 and 23 to 28; the rest of the range, 0 included,
        // counts as left. The test uses the raw numbers, so renumbering OperatorType breaks it.
        const bool right = (code >= 3 && code <= 7) || (code >= 23 && code <= 28);
        EXPECT_EQ(KnownOperators::IsLeftAssociative(static_cast<OperatorType>(code)), !right) << code;
    }
    EXPECT_EQ(OperatorTypeName(OperatorType::Assignment), "Assignment");
}

TEST(ListReader, ReadsPeeksAndRangeTests)
{
    const std::vector<int> items{10, 20, 30};
    ListReader<int> reader(items);
    EXPECT_EQ(reader.Read(), 10);
    // Peek takes an offset from the next unread item and does not move the reader. After one read,
    // -1 is the item just read (10) and the default is the next one (20).
    EXPECT_EQ(reader.Peek(-1), 10);
    EXPECT_EQ(reader.Peek(), 20);
    EXPECT_EQ(reader.Read(), 20);
    EXPECT_EQ(reader.Read(), 30);
    EXPECT_TRUE(reader.IsEnd());
    // Past the end both Read and Peek throw instead of returning a default value.
    EXPECT_THROW(reader.Read(), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW(reader.Peek(), Sys::ArgumentOutOfRangeException);
    // A position equal to the size is valid and means the end; one more, or a negative one, is
    // refused.
    reader.Position(3);
    try {
        reader.Position(4);
        FAIL();
    } catch (const Sys::ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "value");
    }
    EXPECT_THROW(reader.Position(-1), Sys::ArgumentOutOfRangeException);
    try {
        // The typed null selects the constructor that takes a pointer, which must refuse a missing
        // list by name.
        ListReader<int> none(static_cast<const std::vector<int>*>(nullptr));
        FAIL();
    } catch (const Sys::ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "list");
    }
}
