/*
 * Draws once and walks the running sum to pick an index; the overload without a total sums the
 * weights first and delegates.
 */
#include "Common/Logic/Scripts/RandomUtils.h"

#include "Shared/Base/Runtime/MathUtils/RandomExtensions.h"

namespace Common {

std::int32_t RandomUtils::ChooseWeighted(Sys::IRandom& random, std::span<const float> weights, float weightTotal)
{
    const float r = Platform::MathUtils::RandomExtensions::Range(random, 0.0f, weightTotal);
    float sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // Skipped before the comparison: with weights 0, 2 and r = 0, the test 0 <= 0 would
        // otherwise pick index 0.
        if (weights[i] <= 0)
            continue;
        sum += weights[i];
        if (r <= sum)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

std::int32_t RandomUtils::ChooseWeighted(Sys::IRandom& random, std::span<const float> weights)
{
    double total = 0;
    for (float weight : weights)
        total += weight;
    return ChooseWeighted(random, weights, static_cast<float>(total));
}

} // namespace Common
