#pragma once
// Weighted random choice and the game's time constants.

#include <cstdint>
#include <span>

namespace Sys {
class IRandom;
} // namespace Sys

namespace Common {

class RandomUtils {
public:
    RandomUtils() = delete;

    // One float draw r in [0, weightTotal); the first index whose running sum of positive weights
    // (weights of 0 or below are skipped) reaches r. -1 when the walk ends first: every weight 0 or
    // below, or a total above the sum of the positive weights and r beyond it.
    static std::int32_t ChooseWeighted(Sys::IRandom& random, std::span<const float> weights, float weightTotal);
    // The same with the plain sum of all weights, negative ones included (summed in double
    // precision), as the total.
    static std::int32_t ChooseWeighted(Sys::IRandom& random, std::span<const float> weights);
};

struct GlobalConstants {
    static constexpr std::int32_t DayInSeconds = 86400;
    static constexpr std::int32_t TwoDaysInSeconds = 172800;
    static constexpr std::int32_t ThreeDaysInSeconds = 259200;
    static constexpr std::int32_t WeekInSeconds = 604800;
    static constexpr std::int32_t MonthInDays = 30;
    static constexpr std::int32_t MonthInSeconds = 2592000;
};

} // namespace Common
