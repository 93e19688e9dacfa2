#pragma once
// Number to text in the runtime's invariant culture, digit for digit as the runtime prints.
//
// Format strings follow the runtime's rules:
// - empty: the general form. float keeps 7 significant digits and double 15, in fixed notation
//   unless the decimal exponent is below -5 or not below the digit count, then "d.ddE+XX" with at
//   least two exponent digits: 0.3333333, 1E-05, 0.0001, 1.677722E+07, 1E+15.
// - standard: one letter and up to two digits: C c D d E e F f G g N n P p R r X x (D and X for
//   integers only). The invariant currency symbol is "¤"; percent is "n %".
// - anything else is a custom pattern: 0 # . , % ‰ E0 E+0 E-0 'literal' "literal" \c and up to
//   three ';' sections (positive; negative; zero).
// Floating values first keep 15 (double) or 7 (float) significant digits, rounded from the exact
// binary value with an exact half going away from zero (100000000000002.5 gives 100000000000003);
// "G16"/"G17" and "E15" up use 17 digits ("G8" and "E7" up use 9 for float). A format then rounds
// those decimal digits again, half away from zero: 2.675 "F2" gives 2.68, 0.125 "F2" gives 0.13,
// 2.5 "00" gives 03. A result that rounds to zero loses its sign ("0.00", never "-0.00"). NaN and
// the infinities print "NaN", "Infinity", "-Infinity" whatever the format.
// "R" prints the general form with 15 (7) digits when that reads back to the same value, else
// with 17 (9). A bad standard specifier raises FormatException "Format specifier was invalid.".

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace Sys {

std::string ToString(double value, std::string_view format = {});
std::string ToString(float value, std::string_view format = {});
// "True" / "False".
std::string ToString(bool value);

// The shortest digits that read back to the same value, laid out like "R" (general form with the
// exponent switch at 15 digits, or 17 when more than 15 digits are needed; 7 and 9 for float).
std::string ToShortestString(double value);
std::string ToShortestString(float value);

namespace Detail {
std::string FormatSigned(std::int64_t value, int bytes, std::string_view format);
std::string FormatUnsigned(std::uint64_t value, int bytes, std::string_view format);
} // namespace Detail

// Integers of every width; the width matters for "X" of negative values (-1 as int16 is FFFF).
// Character types are excluded on purpose: write them as text.
template <class T>
    requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char>) &&
             (!std::same_as<T, char8_t>) && (!std::same_as<T, char16_t>) && (!std::same_as<T, char32_t>) &&
             (!std::same_as<T, wchar_t>)
std::string ToString(T value, std::string_view format = {})
{
    if constexpr (std::is_signed_v<T>)
        return Detail::FormatSigned(static_cast<std::int64_t>(value), sizeof(T), format);
    else
        return Detail::FormatUnsigned(static_cast<std::uint64_t>(value), sizeof(T), format);
}

} // namespace Sys
