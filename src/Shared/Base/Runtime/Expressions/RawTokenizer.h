#pragma once
// First pass over a formula: cuts the text into runs of white space, single symbols and runs of
// literal characters. A backslash makes the next character literal, so quotes, parentheses and
// blanks can be part of names and strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Expressions {

enum class ERawToken : int32_t {
    None = 0,
    WhiteSpace = 1,
    Symbol = 2,
    Literal = 3,
};

std::string ERawTokenName(ERawToken type);

class RawToken {
public:
    // Position is the index of the token's first character in the input, in UTF-16 code units.
    RawToken(ERawToken tokenType, int32_t position) : TokenType(tokenType), Position(position) {}

    void Append(char32_t character);
    // Appends the other token's text; nothing for none.
    void Append(const RawToken* other);

    const std::string& Value() const noexcept { return ValueBuilder; }
    const std::string& ToString() const noexcept { return ValueBuilder; }

    ERawToken TokenType;
    int32_t Position;
    std::string ValueBuilder; // UTF-8
};

class RawTokenizer {
public:
    // + - * / = % ^ , < > & | ! ( ) { } [ ] " ' ~
    static constexpr std::u32string_view DefaultSymbols = U"+-*/=%^,<>&|!(){}[]\"'~";

    static std::vector<RawToken> Tokenize(std::string_view input, std::u32string_view symbols = DefaultSymbols);
};

} // namespace Platform::Expressions
