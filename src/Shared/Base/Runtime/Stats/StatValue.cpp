/*
 * Folds each sample into the running mean before the mean's own extremes are updated, so these see
 * a mean that already includes it.
 */
#include "Shared/Base/Runtime/Stats/StatValue.h"

#include "Shared/Base/Sys/Core/NumberFormat.h"

namespace Platform::Stats {

void StatValue::Reset() noexcept
{
    avg_.Reset();
    max_ = kLowest;
    min_ = kHighest;
    avgMax_ = kLowest;
    avgMin_ = kHighest;
}

void StatValue::Add(float x) noexcept
{
    avg_.Add(x);
    if (x > max_)
        max_ = x;
    // Not an else branch: the first sample after a reset must replace both sentinels.
    if (x < min_)
        min_ = x;
    UpdateAvgMinMax();
}

void StatValue::Set(float min, float avg, float max) noexcept
{
    max_ = max;
    min_ = min;
    avg_.Set(avg, 1);
    UpdateAvgMinMax();
}

void StatValue::UpdateAvgMinMax() noexcept
{
    // With limitAvg_ 2, samples 1, 2, 3 give means 1, 1.5, 2; only the third passes, setting both
    // extremes to 2.
    if (avg_.Count() <= limitAvg_)
        return;
    const float mean = avg_.Value();
    if (mean > avgMax_)
        avgMax_ = mean;
    if (mean < avgMin_)
        avgMin_ = mean;
}

std::string StatValue::ToString() const
{
    return "count=" + Sys::ToString(Count()) + " value=(" + Sys::ToString(Min(), "0.##") + "/" +
           Sys::ToString(Avg(), "0.##") + "/" + Sys::ToString(Max(), "0.##") + "/" + Sys::ToString(AvgMin(), "0.##") +
           "/" + Sys::ToString(AvgMax(), "0.##") + ")";
}

} // namespace Platform::Stats
