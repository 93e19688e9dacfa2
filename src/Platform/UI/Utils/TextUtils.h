#pragma once
// Roman numerals (item upgrade levels) and clock texts of durations.

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Utils {

class RomanNumbers {
public:
    RomanNumbers() = delete;
    // Zero and negative numbers give an empty text; there is no upper bound (4000 is "MMMM").
    static std::string To(std::int32_t number);
    // Additive reading with one subtractive step ("IIII" is 4, "IXI" 10). A character that is not
    // a Roman digit (lower case too) is a KeyNotFoundException naming it.
    static std::int32_t From(std::string_view roman);
};

class TimeUtils {
public:
    TimeUtils() = delete;
    // "mm:ss", or "hh:mm:ss" from one hour on (hours with two or more digits).
    static std::string FormatTimeHHMMSS(std::uint32_t seconds);
};

} // namespace Platform::Utils
