#pragma once
// Running statistics of one measured quantity: mean, extremes of the samples, and extremes of the
// running mean once enough samples (more than limitAvg) have made it meaningful. Extremes not yet
// set read as 0.

#include <cstdint>
#include <limits>
#include <string>

#include "Shared/Base/Runtime/Stats/Averager.h"

namespace Platform::Stats {

class StatValue {
public:
    explicit StatValue(std::int32_t limitAvg) noexcept : limitAvg_(limitAvg) { Reset(); }

    void Reset() noexcept;
    void Add(float x) noexcept;
    // Replaces everything with one summarised sample: count 1, the given mean and extremes.
    void Set(float min, float avg, float max) noexcept;
    void UpdateAvgMinMax() noexcept;

    float Avg() const noexcept { return avg_.Value(); }
    std::int32_t Count() const noexcept { return avg_.Count(); }
    float Max() const noexcept { return max_ == kLowest ? 0.0f : max_; }
    float Min() const noexcept { return min_ == kHighest ? 0.0f : min_; }
    float AvgMax() const noexcept { return avgMax_ == kLowest ? 0.0f : avgMax_; }
    float AvgMin() const noexcept { return avgMin_ == kHighest ? 0.0f : avgMin_; }

    // "count=3 value=(1/2/3/2/2)": count, min, mean, max, mean's min, mean's max, each with at most
    // two decimals.
    std::string ToString() const;

private:
    static constexpr float kLowest = std::numeric_limits<float>::lowest();
    static constexpr float kHighest = std::numeric_limits<float>::max();

    std::int32_t limitAvg_;
    AveragerFloat avg_;
    float max_ = kLowest;
    float min_ = kHighest;
    float avgMax_ = kLowest;
    float avgMin_ = kHighest;
};

} // namespace Platform::Stats
