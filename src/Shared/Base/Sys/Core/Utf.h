#pragma once
// Text is stored as UTF-8 everywhere, but the game's rules count and index text the way the
// managed runtime does: in UTF-16 code units. These helpers bridge the two without ICU.
//
// Malformed UTF-8 decodes to U+FFFD, one replacement per maximal ill-formed subsequence (the
// Unicode recommendation); a lone surrogate in UTF-16 encodes as U+FFFD (EF BF BD), as the
// runtime's UTF-8 encoder does. So every conversion is total and never throws.

#include <cstddef>
#include <string>
#include <string_view>

namespace Sys {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// One code point as UTF-8 (a surrogate or a value above U+10FFFF gives U+FFFD).
std::string ToUtf8(char32_t codePoint);
void AppendUtf8(std::string& out, char32_t codePoint);

// Number of UTF-16 code units the text has in the runtime (its string length).
std::size_t Utf16Length(std::string_view utf8);

// The code unit at a UTF-16 index; IndexOutOfRangeException when index >= Utf16Length(utf8).
char16_t Utf16CodeUnitAt(std::string_view utf8, std::size_t index);

// Byte offset in utf8 where the code unit at a UTF-16 index begins; Utf16Length maps to
// utf8.size(). An index inside a surrogate pair maps to the start of the pair's sequence.
// ArgumentOutOfRangeException("index") when index > Utf16Length(utf8).
std::size_t Utf8OffsetOfUtf16Index(std::string_view utf8, std::size_t index);

// The runtime's Substring(startIndex[, length]) with UTF-16 positions, with its argument errors.
// Cutting through a surrogate pair leaves a lone surrogate, which becomes U+FFFD in UTF-8.
std::string Utf16Substring(std::string_view utf8, std::size_t startIndex);
std::string Utf16Substring(std::string_view utf8, std::size_t startIndex, std::size_t length);

// Decodes the code point at utf8[pos], advancing pos past it; malformed input yields U+FFFD and
// advances past the maximal ill-formed subsequence. Requires pos < utf8.size().
char32_t DecodeUtf8(std::string_view utf8, std::size_t& pos) noexcept;

// The runtime's char.IsWhiteSpace: U+0009-U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F and U+3000. (Not U+200B, U+180E or U+FEFF.)
bool IsWhiteSpace(char32_t c) noexcept;

// The runtime's String.Trim/TrimStart/TrimEnd with the white-space set above. The result views the
// argument.
std::string_view Trim(std::string_view utf8) noexcept;
std::string_view TrimStart(std::string_view utf8) noexcept;
std::string_view TrimEnd(std::string_view utf8) noexcept;
std::u16string_view Trim(std::u16string_view utf16) noexcept;
std::u16string_view TrimStart(std::u16string_view utf16) noexcept;
std::u16string_view TrimEnd(std::u16string_view utf16) noexcept;

// String.IsNullOrWhiteSpace for a present text: empty or only white space.
bool IsWhiteSpaceOnly(std::string_view utf8) noexcept;

} // namespace Sys
