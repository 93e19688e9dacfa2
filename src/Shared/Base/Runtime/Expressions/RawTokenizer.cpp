#include "Shared/Base/Runtime/Expressions/RawTokenizer.h"

#include "Shared/Base/Sys/Core/Utf.h"

namespace Platform::Expressions {

namespace {
// The next code point, keeping count of the UTF-16 code units passed.
char32_t DecodeNext(std::string_view input, size_t& offset, int32_t& position)
{
    const char32_t c = Sys::DecodeUtf8(input, offset);
    position += c >= 0x10000 ? 2 : 1;
    return c;
}
} // namespace

std::string ERawTokenName(ERawToken type)
{
    switch (type) {
    case ERawToken::None: return "None";
    case ERawToken::WhiteSpace: return "WhiteSpace";
    case ERawToken::Symbol: return "Symbol";
    case ERawToken::Literal: return "Literal";
    }
    return std::to_string(static_cast<int32_t>(type));
}

void RawToken::Append(char32_t character)
{
    Sys::AppendUtf8(ValueBuilder, character);
}

void RawToken::Append(const RawToken* other)
{
    if (other)
        ValueBuilder += other->ValueBuilder;
}

std::vector<RawToken> RawTokenizer::Tokenize(std::string_view input, std::u32string_view symbols)
{
    std::vector<RawToken> result;
    size_t offset = 0;
    int32_t position = 0; // in UTF-16 code units, as positions are reported to content authors
    while (offset < input.size()) {
        const int32_t start = position;
        char32_t c = DecodeNext(input, offset, position);
        ERawToken kind = Sys::IsWhiteSpace(c)                            ? ERawToken::WhiteSpace
                         : symbols.find(c) != std::u32string_view::npos ? ERawToken::Symbol
                                                                          : ERawToken::Literal;
        if (result.empty() || kind == ERawToken::Symbol || result.back().TokenType != kind)
            result.emplace_back(kind, start);
        if (c == U'\\' && offset < input.size())
            c = DecodeNext(input, offset, position);
        result.back().Append(c);
    }
    return result;
}

} // namespace Platform::Expressions
