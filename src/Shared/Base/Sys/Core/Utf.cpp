#include "Shared/Base/Sys/Core/Utf.h"

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) noexcept { return (b & 0xC0) == 0x80; }

// Calls sink(codeUnit) for each UTF-16 code unit of the text.
template <class Sink>
void ForEachUtf16Unit(std::string_view utf8, Sink&& sink)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t c = DecodeUtf8(utf8, pos);
        if (c >= 0x10000) {
            c -= 0x10000;
            if (!sink(static_cast<char16_t>(0xD800 + (c >> 10))))
                return;
            if (!sink(static_cast<char16_t>(0xDC00 + (c & 0x3FF))))
                return;
        } else if (!sink(static_cast<char16_t>(c))) {
            return;
        }
    }
}

} // namespace

char32_t DecodeUtf8(std::string_view s, std::size_t& pos) noexcept
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int need;
    char32_t c;
    // Valid range of the second byte narrows for E0, ED, F0 and F4 (no overlongs, no surrogates,
    // nothing above U+10FFFF), so a bad second byte ends the subsequence after the lead byte.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        ++pos;
        return kReplacement;
    }
    ++pos;
    for (int i = 0; i < need; ++i) {
        if (pos >= s.size())
            return kReplacement;
        const auto b = static_cast<unsigned char>(s[pos]);
        if (i == 0 ? (b < lo || b > hi) : !IsContinuation(b))
            return kReplacement;
        c = (c << 6) | (b & 0x3F);
        ++pos;
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = kReplacement;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ToUtf8(char32_t codePoint)
{
    std::string out;
    AppendUtf8(out, codePoint);
    return out;
}

std::u16string ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    ForEachUtf16Unit(utf8, [&](char16_t u) {
        out += u;
        return true;
    });
    return out;
}

std::string ToUtf8(std::u16string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        AppendUtf8(out, c); // a lone surrogate becomes U+FFFD here
    }
    return out;
}

std::size_t Utf16Length(std::string_view utf8)
{
    std::size_t n = 0;
    std::size_t pos = 0;
    while (pos < utf8.size())
        n += DecodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
    return n;
}

char16_t Utf16CodeUnitAt(std::string_view utf8, std::size_t index)
{
    std::size_t i = 0;
    char16_t found = 0;
    bool hit = false;
    ForEachUtf16Unit(utf8, [&](char16_t u) {
        if (i++ == index) {
            found = u;
            hit = true;
            return false;
        }
        return true;
    });
    if (!hit)
        throw IndexOutOfRangeException();
    return found;
}

std::size_t Utf8OffsetOfUtf16Index(std::string_view utf8, std::size_t index)
{
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const std::size_t width = DecodeUtf8(utf8, pos) >= 0x10000 ? 2 : 1;
        if (index < units + width)
            return start;
        units += width;
    }
    if (index == units)
        return utf8.size();
    throw ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than "
                                               "or equal to the size of the collection.");
}

std::string Utf16Substring(std::string_view utf8, std::size_t startIndex)
{
    const std::size_t length = Utf16Length(utf8);
    if (startIndex > length)
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    return Utf16Substring(utf8, startIndex, length - startIndex);
}

std::string Utf16Substring(std::string_view utf8, std::size_t startIndex, std::size_t length)
{
    const std::size_t total = Utf16Length(utf8);
    if (startIndex > total)
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    if (length > total - startIndex)
        throw ArgumentOutOfRangeException("length", "Index and length must refer to a location within the string.");
    std::u16string units;
    units.reserve(length);
    std::size_t i = 0;
    ForEachUtf16Unit(utf8, [&](char16_t u) {
        if (i >= startIndex + length)
            return false;
        if (i >= startIndex)
            units += u;
        ++i;
        return true;
    });
    return ToUtf8(units);
}

bool IsWhiteSpace(char32_t c) noexcept
{
    if (c <= 0xFF)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

std::string_view TrimStart(std::string_view s) noexcept
{
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t next = pos;
        if (!IsWhiteSpace(DecodeUtf8(s, next)))
            break;
        pos = next;
    }
    return s.substr(pos);
}

std::string_view TrimEnd(std::string_view s) noexcept
{
    std::size_t end = s.size();
    while (end > 0) {
        // Step back to the lead byte of the last sequence; a stray continuation byte is never
        // white space, and white-space sequences are at most three bytes long.
        std::size_t start = end - 1;
        while (start > 0 && end - start < 3 && IsContinuation(static_cast<unsigned char>(s[start])))
            --start;
        std::size_t next = start;
        const char32_t c = DecodeUtf8(s, next);
        if (next != end || !IsWhiteSpace(c))
            break;
        end = start;
    }
    return s.substr(0, end);
}

std::string_view Trim(std::string_view s) noexcept { return TrimEnd(TrimStart(s)); }

std::u16string_view TrimStart(std::u16string_view s) noexcept
{
    std::size_t pos = 0;
    while (pos < s.size() && IsWhiteSpace(s[pos]))
        ++pos;
    return s.substr(pos);
}

std::u16string_view TrimEnd(std::u16string_view s) noexcept
{
    std::size_t end = s.size();
    while (end > 0 && IsWhiteSpace(s[end - 1]))
        --end;
    return s.substr(0, end);
}

std::u16string_view Trim(std::u16string_view s) noexcept { return TrimEnd(TrimStart(s)); }

bool IsWhiteSpaceOnly(std::string_view s) noexcept { return TrimStart(s).empty(); }

} // namespace Sys
