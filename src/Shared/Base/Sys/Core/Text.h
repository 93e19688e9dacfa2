#pragma once
// Composite formatting as the runtime's String.Format does it, invariant culture:
//   Sys::Format("Deserialized in {0:F2}ms", elapsed)     -> "Deserialized in 12.35ms"
//   Sys::Format("{0}: {{", length)                        -> "2: {"
//   Sys::Format("#{0:X2}{1:X2}{2:X2}{3:X2}", r, g, b, a)
// A format item is {index[,alignment][:format]}: the alignment pads with blanks to that many UTF-16
// code units (right-aligned, or left-aligned when negative); the format string is that of
// NumberFormat.h for numbers and ignored for texts and flags. "{{" and "}}" stand for braces.
// Malformed composite text raises FormatException "Input string was not in a correct format.";
// an index without an argument raises FormatException "Index (zero based) must be greater than or
// equal to zero and less than the size of the argument list.".
//
// Arguments: integers keep their width (so "{0:X}" of an int16 -1 is FFFF), float prints with 7
// digits and double with 15, bool as "True"/"False", texts as they are, a char16_t or char as one
// character, nullptr as the empty text. Other types do not convert: pass their text.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Sys {

class FormatArg {
public:
    enum class Kind : unsigned char { Null, Bool, Signed, Unsigned, Single, Double, Text, Unit, CodePoint };

    FormatArg(std::nullptr_t) noexcept : _kind(Kind::Null) {}
    FormatArg(bool v) noexcept : _kind(Kind::Bool) { _u = v ? 1 : 0; }
    FormatArg(float v) noexcept : _kind(Kind::Single) { _f = v; }
    FormatArg(double v) noexcept : _kind(Kind::Double) { _d = v; }
    FormatArg(std::string_view v) noexcept : _kind(Kind::Text), _text(v) {}
    FormatArg(const std::string& v) noexcept : _kind(Kind::Text), _text(v) {}
    FormatArg(const char* v) noexcept : _kind(v ? Kind::Text : Kind::Null), _text(v ? std::string_view(v) : std::string_view()) {}
    FormatArg(char v) noexcept : _kind(Kind::Unit) { _u = static_cast<unsigned char>(v); }
    FormatArg(char16_t v) noexcept : _kind(Kind::Unit) { _u = v; }
    FormatArg(char32_t v) noexcept : _kind(Kind::CodePoint) { _u = v; }

    template <class T>
        requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char>) &&
                 (!std::same_as<T, char8_t>) && (!std::same_as<T, char16_t>) && (!std::same_as<T, char32_t>) &&
                 (!std::same_as<T, wchar_t>)
    FormatArg(T v) noexcept : _bytes(static_cast<unsigned char>(sizeof(T)))
    {
        if constexpr (std::is_signed_v<T>) {
            _kind = Kind::Signed;
            _i = v;
        } else {
            _kind = Kind::Unsigned;
            _u = v;
        }
    }

    // The argument's text under a format string (empty for the default).
    std::string ToString(std::string_view format) const;

private:
    Kind _kind;
    unsigned char _bytes = 0;
    union {
        std::int64_t _i;
        std::uint64_t _u;
        float _f;
        double _d;
    };
    std::string_view _text;
};

std::string FormatArgs(std::string_view format, const FormatArg* args, std::size_t count);
void AppendFormatArgs(std::string& out, std::string_view format, const FormatArg* args, std::size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(format, list, sizeof...(Args));
    }
}

template <class... Args>
void AppendFormat(std::string& out, std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        AppendFormatArgs(out, format, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        AppendFormatArgs(out, format, list, sizeof...(Args));
    }
}

} // namespace Sys
