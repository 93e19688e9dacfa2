#pragma once
// Formula texts that are plain numbers. Most cost, damage, streak and weight texts are one; read
// here, they skip the formula look-up that the many tests of a battle would otherwise pay.

#include <cstdint>
#include <string>

namespace Raid {

// A text that is a plain decimal number, without sign, spaces or a leading zero, and short enough
// for any int32. Its value is what evaluating it in any context gives; false for any other text.
inline bool ReadPlainNumber(const std::string& text, std::int32_t& value) noexcept
{
    if (text.empty() || text.size() > 9 || (text[0] == '0' && text.size() > 1))
        return false;
    std::int32_t read = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + (c - '0');
    }
    value = read;
    return true;
}

} // namespace Raid
