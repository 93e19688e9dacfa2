/*
 * Converts numbers to and from Roman numerals and formats a number of seconds as a clock text.
 * Writing takes values greedily from a descending table, while reading makes one pass that
 * compares each digit with the one before. Reading accepts more spellings than writing produces,
 * so a text that is read and written again may come back different: "IIII" becomes "IV".
 */
#include "Platform/UI/Utils/TextUtils.h"

#include <array>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"

namespace Platform::Utils {

namespace {

// The order must stay descending, with the subtractive pairs between the plain digits, because the
// loop in To takes the first value that fits. If 1 stood before 4, the number 4 would come out as
// "IIII".
constexpr std::array<std::pair<std::int32_t, std::string_view>, 13> kNumerals{{{1000, "M"},
                                                                             {900, "CM"},
                                                                             {500, "D"},
                                                                             {400, "CD"},
                                                                             {100, "C"},
                                                                             {90, "XC"},
                                                                             {50, "L"},
                                                                             {40, "XL"},
                                                                             {10, "X"},
                                                                             {9, "IX"},
                                                                             {5, "V"},
                                                                             {4, "IV"},
                                                                             {1, "I"}}};

std::int32_t DigitValue(char digit)
{
    switch (digit) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default:
        throw Sys::KeyNotFoundException("The given key '" + std::string(1, digit) +
                                        "' was not present in the dictionary.");
    }
}

} // namespace

std::string RomanNumbers::To(std::int32_t number)
{
    std::string text;
    for (const auto& [value, numeral] : kNumerals) {
        // For 1994 this takes M (994 left), CM (94 left), XC (4 left) and IV, giving "MCMXCIV".
        while (number >= value) {
            text += numeral;
            number -= value;
        }
    }
    return text;
}

std::int32_t RomanNumbers::From(std::string_view roman)
{
    // 64-bit while summing: a long numeral from outside must not overflow; the result saturates.
    std::int64_t result = 0;
    std::int32_t previous = 0;
    for (const char digit : roman) {
        const std::int32_t value = DigitValue(digit);
        result += previous != 0 && previous < value ? value - 2 * previous : value;
        previous = value;
        // Tested after each digit, so the sum stops at most 1000 above the 32-bit limit and the
        // cast below always fits. An empty text skips the loop and gives 0.
        if (result > INT32_MAX)
            throw Sys::OverflowException("The Roman numeral is too large for a 32-bit number.");
    }
    return static_cast<std::int32_t>(result);
}

std::string TimeUtils::FormatTimeHHMMSS(std::uint32_t seconds)
{
    // 3725 seconds give 1 hour, 62 % 60 = 2 minutes and 5 seconds: "01:02:05". 125 seconds have no
    // hour part and give "02:05".
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t minutes = seconds / 60 % 60;
    const std::uint32_t rest = seconds % 60;
    std::string text = hours > 0 ? Sys::Format("{0:00}:", hours) : std::string();
    return text + Sys::Format("{0:00}:{1:00}", minutes, rest);
}

} // namespace Platform::Utils
