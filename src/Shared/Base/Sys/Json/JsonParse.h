#pragma once
// The one way JSON text from outside (files, downloads, the network) becomes a document.
//
// The JSON library parses with a stack of its own, but copying a document, writing it out and
// every reader that walks it recurse once per level, so a few kilobytes of brackets can exhaust
// a thread's stack. ParseJson refuses text that opens an array or object deeper than
// kMaxJsonDepth before the library parses it, so no document built from outside is ever deeper.
// The refusal is the library's own parse_error, which every reader already turns into its own
// format error. Heavy header: include it only where JSON is read.

#include <cstddef>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace Sys {

// Far deeper than any document the system ships or its writers produce from real data (the JSON
// world form spends up to three levels on each value nested in a value), shallow enough that
// every recursive walk over a document fits in a thread's stack with room to spare.
inline constexpr int kMaxJsonDepth = 512;

namespace Detail {

// Throws nlohmann::json::parse_error at the first bracket that opens level kMaxJsonDepth + 1.
// Brackets count outside strings only, as the parser's lexer delimits them; so wherever the
// parser could get to, this count equals its nesting (a text that is not JSON fails the parse
// no later than it would fail here).
template <std::forward_iterator It>
void CheckJsonDepth(It first, It last)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t at = 0;
    for (; first != last; ++first, ++at) {
        const auto c = static_cast<char>(*first);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw nlohmann::json::parse_error::create(
                    101, at + 1, "the document is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels",
                    nullptr);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

} // namespace Detail

// JsonT::parse of a text (a string or string view) or of a first/last range of its characters or
// UTF-8 bytes, refusing deeper nesting with JsonT::parse_error
// "... parse error at byte <n>: the document is nested deeper than 512 levels".
template <class JsonT, class Text>
[[nodiscard]] JsonT ParseJson(const Text& text)
{
    Detail::CheckJsonDepth(std::begin(text), std::end(text));
    return JsonT::parse(text);
}

template <class JsonT, std::forward_iterator It>
[[nodiscard]] JsonT ParseJson(It first, It last)
{
    Detail::CheckJsonDepth(first, last);
    return JsonT::parse(first, last);
}

} // namespace Sys
