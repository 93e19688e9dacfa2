/*
 * Turns raw pieces of formula text into infix tokens in two phases. Builder reads the raw tokens
 * once from left to right and joins pieces into operators, values, quoted texts and braced fields,
 * with the token it may still extend remembered in `_last`. Massage then settles what depends on
 * neighbours: which operators are unary or postfix, and which values are really names. It also
 * freezes the tokens, after which Append refuses further text.
 */
#include "Shared/Base/Runtime/Expressions/InfixTokenizer.h"

#include "Shared/Base/Sys/Core/Collation.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Time/DateTime.h"
#include "Shared/Base/Runtime/Expressions/ListReader.h"

namespace Platform::Expressions {

std::string EInfixTokenName(EInfixToken type)
{
    switch (type) {
    case EInfixToken::None: return "None";
    case EInfixToken::Operator: return "Operator";
    case EInfixToken::OpenParenthesis: return "OpenParenthesis";
    case EInfixToken::CloseParenthesis: return "CloseParenthesis";
    case EInfixToken::Function: return "Function";
    case EInfixToken::Comma: return "Comma";
    case EInfixToken::Field: return "Field";
    case EInfixToken::ValueString: return "ValueString";
    case EInfixToken::Value: return "Value";
    }
    // Reached for a number outside the enumerators, which is then shown as that number.
    return std::to_string(static_cast<int32_t>(type));
}

namespace {
[[noreturn]] void ThrowFrozen()
{
    throw Sys::InvalidOperationException("Cannot modify frozen token.");
}
} // namespace

void InfixToken::Append(const RawToken& rawToken)
{
    if (_frozen)
        ThrowFrozen();
    _value += rawToken.Value();
    _hasValue = true;
}

void InfixToken::Freeze()
{
    // Freezing twice is an error as well, so a token list can go through InfixTokenizer::Massage
    // only once.
    if (_frozen)
        ThrowFrozen();
    _frozen = true;
    // A pair of quotes with nothing between them is the empty text, not a missing one.
    if (_type == EInfixToken::ValueString)
        _hasValue = true;
}

bool InfixToken::IsNumber(std::string_view text)
{
    return Sys::IsDecimalNumber(text, NumberParseStyle);
}

bool InfixToken::IsBoolean(std::string_view text) noexcept
{
    return Sys::EqualsOrdinalIgnoreCase(text, "true") || Sys::EqualsOrdinalIgnoreCase(text, "false");
}

bool InfixToken::IsDate(std::string_view text)
{
    Sys::DateTime date;
    return Sys::DateTime::TryParse(text, date);
}

namespace {

using Index = std::ptrdiff_t;
// Means that no token is open for extension: at the start and after white space.
constexpr Index kNone = -1;

class Builder {
public:
    explicit Builder(const std::vector<RawToken>& raw) : _reader(raw) {}

    std::vector<InfixToken> Run()
    {
        while (!_reader.IsEnd()) {
            const RawToken& raw = _reader.Read();
            // Literals are looked up as well as symbols, so an operator spelled as a word is
            // recognised before it could become a value.
            const bool known = raw.TokenType != ERawToken::WhiteSpace && KnownOperators::IsKnown(raw.Value());
            if (raw.TokenType == ERawToken::WhiteSpace) {
                // Closing the open token is what makes spaces matter: in "a - -b" the two signs
                // stay separate and the second becomes a unary minus.
                _last = kNone;
            } else if (known && (raw.TokenType == ERawToken::Symbol || raw.TokenType == ERawToken::Literal)) {
                AddOperator(raw);
            } else if (raw.TokenType == ERawToken::Symbol) {
                _last = Symbol(raw);
            } else if (raw.TokenType == ERawToken::Literal) {
                // Consecutive literals grow one value; after any other kind of token a new value
                // begins.
                if (_last == kNone || At(_last).TokenType() != EInfixToken::Value)
                    _last = Add(EInfixToken::Value);
                At(_last).Append(raw);
            } else {
                throw Sys::NotSupportedException(
                    Sys::Format("Unsupported token type {0} at position {1}.", ERawTokenName(raw.TokenType), raw.Position));
            }
        }
        InfixTokenizer::Massage(_result);
        // The explicit move is needed because a member is not moved on return by itself. It
        // empties the builder, so Run serves one conversion.
        return std::move(_result);
    }

private:
    // Tokens are addressed by index because adding one may reallocate the vector and invalidate
    // references to earlier ones.
    InfixToken& At(Index index) { return _result[static_cast<size_t>(index)]; }

    Index Add(EInfixToken type)
    {
        _result.emplace_back(type);
        return static_cast<Index>(_result.size()) - 1;
    }

    // Adjacent operator characters combine while the combination is itself an operator, so "=="
    // and "<=" are single tokens while "= =" stays two.
    void AddOperator(const RawToken& raw)
    {
        if (_last != kNone && At(_last).TokenType() == EInfixToken::Operator) {
            // Tried on a copy, so that the existing operator is unchanged when the longer text is
            // not an operator.
            std::string combined(At(_last).Value());
            combined += raw.Value();
            if (KnownOperators::IsKnown(combined)) {
                At(_last).Append(raw);
                return;
            }
        }
        _last = Add(EInfixToken::Operator);
        At(_last).Append(raw);
    }

    Index Symbol(const RawToken& raw)
    {
        const std::string& text = raw.Value();
        if (text == ",")
            return Add(EInfixToken::Comma);
        if (text == "(") {
            // Only a value that touches the parenthesis becomes a function: "max(" is a call,
            // while in "max (" the space has cleared `_last` and the name stays a value.
            if (_last != kNone && At(_last).TokenType() == EInfixToken::Value)
                At(_last).ChangeType(EInfixToken::Function);
            return Add(EInfixToken::OpenParenthesis);
        }
        if (text == ")")
            return Add(EInfixToken::CloseParenthesis);
        if (text == "{")
            return ReadUpTo(EInfixToken::Field, "}");
        if (text == "\"")
            return ReadUpTo(EInfixToken::ValueString, "\"");
        if (text == "'")
            return ReadUpTo(EInfixToken::ValueString, "'");
        // Other symbols vanish: a literal that follows continues the value before them.
        return _last;
    }

    // Everything up to the closing symbol is kept exactly; an unclosed quote or brace takes the
    // rest of the input.
    Index ReadUpTo(EInfixToken type, std::string_view closing)
    {
        const Index token = Add(type);
        while (!_reader.IsEnd()) {
            const RawToken& raw = _reader.Read();
            // Only the matching symbol ends the text, so white space, operators and the other kind
            // of quote are kept inside it. There is no escape: the first matching symbol closes it
            // and is itself dropped.
            if (raw.TokenType == ERawToken::Symbol && raw.Value() == closing)
                break;
            At(token).Append(raw);
        }
        return token;
    }

    ListReader<RawToken> _reader;
    std::vector<InfixToken> _result;
    Index _last = kNone;
};

bool IsPostfix(OperatorType type)
{
    return type == OperatorType::PostIncrement || type == OperatorType::PostDecrement;
}

} // namespace

std::vector<InfixToken> InfixTokenizer::Tokenize(std::string_view input)
{
    // The raw list is a temporary that lives until this call returns; the infix tokens hold their
    // own copy of the text.
    return Tokenize(RawTokenizer::Tokenize(input));
}

std::vector<InfixToken> InfixTokenizer::Tokenize(const std::vector<RawToken>& rawTokens)
{
    return Builder(rawTokens).Run();
}

// The order of the two loops matters. Names are still of kind Value during the first, which is
// what lets the "++" in "a++" be seen as postfix; the second then turns such names into fields.
void InfixTokenizer::Massage(std::vector<InfixToken>& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        InfixToken& token = tokens[i];
        if (token.TokenType() != EInfixToken::Operator)
            continue;
        const std::string_view text = token.Value();
        OperatorType type = KnownOperators::TryMap(text);
        if (type == OperatorType::None)
            throw Sys::NotSupportedException(Sys::Format("Operator {0} is not supported.", text));
        const InfixToken* previous = i > 0 ? &tokens[i - 1] : nullptr;
        if (text == "++" || text == "--") {
            if (previous && previous->TokenType() == EInfixToken::Value)
                type = text == "++" ? OperatorType::PostIncrement : OperatorType::PostDecrement;
        } else if (text == "+" || text == "-") {
            // A sign is unary where an operand is still due: at the start, after an opening
            // parenthesis or comma, or after an operator that is not postfix. So the minus in "a *
            // -b" is unary, while in "a++ - b" it stays binary. This reads the previous operator's
            // final type, so the loop must run from left to right.
            const bool unary = !previous || previous->TokenType() == EInfixToken::OpenParenthesis ||
                               previous->TokenType() == EInfixToken::Comma ||
                               (previous->TokenType() == EInfixToken::Operator && !IsPostfix(previous->OperatorType()));
            if (unary)
                type = text == "+" ? OperatorType::UnaryPlus : OperatorType::UnaryMinus;
        }
        token.OperatorType(type);
    }
    for (InfixToken& token : tokens) {
        token.Freeze();
        // Quoted texts have their own kind and are not tested, so a quoted 12 stays a text. Of the
        // unquoted ones, 12 and true remain values, while health, being no number, flag or date,
        // becomes a field.
        if (token.TokenType() == EInfixToken::Value) {
            const std::string_view text = token.Value();
            if (!InfixToken::IsNumber(text) && !InfixToken::IsBoolean(text) && !InfixToken::IsDate(text))
                token.ChangeType(EInfixToken::Field);
        }
    }
}

} // namespace Platform::Expressions
