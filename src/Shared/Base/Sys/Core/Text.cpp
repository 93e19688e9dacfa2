#include "Shared/Base/Sys/Core/Text.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/NumberFormat.h"
#include "Shared/Base/Sys/Core/Utf.h"

namespace Sys {

namespace {

// The runtime stops reading an index or alignment once it reaches this size.
constexpr int kNumberLimit = 1000000;

[[noreturn]] void FormatError() { throw FormatException("Input string was not in a correct format."); }

} // namespace

std::string FormatArg::ToString(std::string_view format) const
{
    switch (_kind) {
    case Kind::Null:
        return {};
    case Kind::Bool:
        return Sys::ToString(_u != 0);
    case Kind::Signed:
        return Detail::FormatSigned(_i, _bytes, format);
    case Kind::Unsigned:
        return Detail::FormatUnsigned(_u, _bytes, format);
    case Kind::Single:
        return Sys::ToString(_f, format);
    case Kind::Double:
        return Sys::ToString(_d, format);
    case Kind::Text:
        return std::string(_text);
    case Kind::Unit:
        return ToUtf8(std::u16string(1, static_cast<char16_t>(_u)));
    case Kind::CodePoint:
        return ToUtf8(static_cast<char32_t>(_u));
    }
    return {};
}

void AppendFormatArgs(std::string& out, std::string_view format, const FormatArg* args, std::size_t count)
{
    const std::size_t len = format.size();
    std::size_t pos = 0;
    char ch = '\0';
    for (;;) {
        while (pos < len) {
            ch = format[pos++];
            if (ch == '}') {
                if (pos < len && format[pos] == '}')
                    ++pos;
                else
                    FormatError();
            } else if (ch == '{') {
                if (pos < len && format[pos] == '{') {
                    ++pos;
                } else {
                    --pos;
                    break;
                }
            }
            out += ch;
        }
        if (pos == len)
            return;

        // A format item: {index[,alignment][:format]}
        ++pos;
        if (pos == len || (ch = format[pos]) < '0' || ch > '9')
            FormatError();
        int index = 0;
        do {
            index = index * 10 + (ch - '0');
            if (++pos == len)
                FormatError();
            ch = format[pos];
        } while (ch >= '0' && ch <= '9' && index < kNumberLimit);
        if (static_cast<std::size_t>(index) >= count)
            throw FormatException("Index (zero based) must be greater than or equal to zero and less than the size "
                                  "of the argument list.");
        while (pos < len && (ch = format[pos]) == ' ')
            ++pos;
        bool leftJustify = false;
        int width = 0;
        if (ch == ',') {
            ++pos;
            while (pos < len && format[pos] == ' ')
                ++pos;
            if (pos == len)
                FormatError();
            ch = format[pos];
            if (ch == '-') {
                leftJustify = true;
                if (++pos == len)
                    FormatError();
                ch = format[pos];
            }
            if (ch < '0' || ch > '9')
                FormatError();
            do {
                width = width * 10 + (ch - '0');
                if (++pos == len)
                    FormatError();
                ch = format[pos];
            } while (ch >= '0' && ch <= '9' && width < kNumberLimit);
        }
        while (pos < len && (ch = format[pos]) == ' ')
            ++pos;
        std::string itemFormat;
        if (ch == ':') {
            ++pos;
            for (;;) {
                if (pos == len)
                    FormatError();
                ch = format[pos++];
                if (ch == '{') {
                    if (pos < len && format[pos] == '{')
                        ++pos;
                    else
                        FormatError();
                } else if (ch == '}') {
                    if (pos < len && format[pos] == '}') {
                        ++pos;
                    } else {
                        --pos;
                        break;
                    }
                }
                itemFormat += ch;
            }
        }
        if (ch != '}')
            FormatError();
        ++pos;

        const std::string text = args[index].ToString(itemFormat);
        const std::size_t units = Utf16Length(text);
        const std::size_t pad = static_cast<std::size_t>(width) > units ? width - units : 0;
        if (!leftJustify)
            out.append(pad, ' ');
        out += text;
        if (leftJustify)
            out.append(pad, ' ');
    }
}

std::string FormatArgs(std::string_view format, const FormatArg* args, std::size_t count)
{
    std::string out;
    out.reserve(format.size() + 16 * count);
    AppendFormatArgs(out, format, args, count);
    return out;
}

} // namespace Sys
