#pragma once
// Second pass over a formula: groups raw tokens into operators, parentheses, commas, function
// names, field names, quoted strings and plain values, and decides for each "+", "-", "++" and
// "--" whether it is unary, prefix or postfix. Every token it returns is frozen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Base/Sys/Core/NumberParse.h"
#include "Shared/Base/Runtime/Expressions/KnownOperators.h"
#include "Shared/Base/Runtime/Expressions/RawTokenizer.h"

namespace Platform::Expressions {

enum class EInfixToken : int32_t {
    None = 0,
    Operator = 1,
    OpenParenthesis = 2,
    CloseParenthesis = 3,
    Function = 4,
    Comma = 5,
    Field = 6,
    ValueString = 7,
    Value = 8,
};

std::string EInfixTokenName(EInfixToken type);

class InfixToken {
public:
    explicit InfixToken(EInfixToken type) : _type(type) {}

    // Both fail with "Cannot modify frozen token." once the token is frozen.
    void Append(const RawToken& rawToken);
    void Freeze();
    bool IsFrozen() const noexcept { return _frozen; }

    // The frozen text, or while open the text received so far. A token that never received text
    // has none: HasValue is false and Value is empty.
    bool HasValue() const noexcept { return _hasValue; }
    std::string_view Value() const noexcept { return _value; }

    EInfixToken TokenType() const noexcept { return _type; }
    void ChangeType(EInfixToken type) noexcept { _type = type; }

    Expressions::OperatorType OperatorType() const noexcept { return _operatorType; }
    void OperatorType(Expressions::OperatorType type) noexcept { _operatorType = type; }

    // What a number may look like: white space and a sign at either end, a decimal point, group
    // separators and the currency symbol, but no exponent ("1e5" is a name).
    static constexpr Sys::NumberStyles NumberParseStyle = Sys::NumberStyles::Number | Sys::NumberStyles::AllowCurrencySymbol;

    // A decimal number in the invariant culture, by NumberParseStyle.
    static bool IsNumber(std::string_view text);
    // "true" or "false" in any letter case.
    static bool IsBoolean(std::string_view text) noexcept;
    // The date parser accepts the text.
    static bool IsDate(std::string_view text);

private:
    EInfixToken _type;
    std::string _value; // UTF-8; the raw text while open, the final text once frozen
    bool _hasValue = false;
    bool _frozen = false;
    Expressions::OperatorType _operatorType = Expressions::OperatorType::None;
};

class InfixTokenizer {
public:
    static std::vector<InfixToken> Tokenize(std::string_view input);
    // The same over raw tokens made elsewhere.
    static std::vector<InfixToken> Tokenize(const std::vector<RawToken>& rawTokens);
    // The final pass: operator types from context, then freezing and the value/field decision.
    // Tokenize ends with it; it is public for tokens built by other means.
    static void Massage(std::vector<InfixToken>& tokens);
};

} // namespace Platform::Expressions
