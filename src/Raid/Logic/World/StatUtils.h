#pragma once
// The clamp every stat change of fighters and players goes through.

#include <algorithm>
#include <cstdint>

#include "Platform/Logic/PInt.h"

namespace Raid {

class StatUtils {
public:
    StatUtils() = delete;

    // value + change, brought into [min, max]; the value is written only when it differs. The sum
    // is taken exactly, so a change near the 32-bit bounds clamps instead of wrapping around. The
    // result, new minus old, never exceeds the change in size.
    static std::int32_t ChangeStat(std::int32_t& value, std::int32_t change, std::int32_t min, std::int32_t max) noexcept
    {
        const std::int64_t wanted = static_cast<std::int64_t>(value) + change;
        const auto next = static_cast<std::int32_t>(std::clamp<std::int64_t>(wanted, min, std::max(min, max)));
        const std::int32_t applied = static_cast<std::int32_t>(static_cast<std::int64_t>(next) - value);
        if (next != value)
            value = next;
        return applied;
    }
    // The same on a protected number, which is always written.
    static std::int32_t ChangeStat(Platform::Logic::PInt& value, std::int32_t change, std::int32_t min,
                                   std::int32_t max) noexcept
    {
        std::int32_t plain = value;
        const std::int32_t applied = ChangeStat(plain, change, min, max);
        value = plain;
        return applied;
    }
};

} // namespace Raid
