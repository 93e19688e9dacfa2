#pragma once
// Whole numbers read from JSON documents that come from outside.
//
// The JSON library converts any number to the type asked for: it cuts a fraction, wraps a value
// out of the target's range (an unsigned number above the signed 64-bit range reads as a negative
// one), and converting a float beyond the target's range is undefined behaviour. Every reader of
// an integer field asks here instead and refuses what is not a whole number within its type.

#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

namespace Sys {

// The number `value` holds as an I, or nothing when it is not an integer within I's range (a
// float, even one with no fraction, is not: the writers of these documents write integers).
template <class I, class JsonT>
std::optional<I> JsonWholeNumber(const JsonT& value)
{
    static_assert(std::is_integral_v<I> && !std::is_same_v<I, bool>);
    if (value.is_number_unsigned()) {
        const auto number = value.template get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
            return static_cast<I>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.template get<std::int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (number >= std::numeric_limits<I>::min() && number <= std::numeric_limits<I>::max())
                return static_cast<I>(number);
        } else if (number >= 0 && static_cast<std::uint64_t>(number) <= std::numeric_limits<I>::max()) {
            return static_cast<I>(number);
        }
    }
    return std::nullopt;
}

} // namespace Sys
