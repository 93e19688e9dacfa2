/*
 * Samples are fed to StatValue and the Averager types, and their running means are compared after
 * each stage. StatValue also keeps the extremes of the samples and, once the count exceeds the
 * constructor's limit, the extremes of the mean itself. Its text form lists min, mean, max, lowest
 * mean and highest mean, in that order.
 */
#include <gtest/gtest.h>

#include "Shared/Base/Runtime/Stats/Averager.h"
#include "Shared/Base/Runtime/Stats/StatValue.h"

using Platform::Stats::AveragerFloat;
using Platform::Stats::AveragerVec2;
using Platform::Stats::AveragerVec3;
using Platform::Stats::StatValue;

TEST(StatValue, TracksTheMeansExtremesOnlyPastTheLimit)
{
    // The means run 1, 1.5, 2. With a limit of 2 the first two are ignored, so 1.5 never becomes
    // the lowest mean.
    StatValue stat(2);
    stat.Add(1.0f);
    stat.Add(2.0f);
    stat.Add(3.0f);
    EXPECT_EQ(stat.Count(), 3);
    EXPECT_EQ(stat.Avg(), 2.0f);
    EXPECT_EQ(stat.Min(), 1.0f);
    EXPECT_EQ(stat.Max(), 3.0f);
    // Only the third mean (2) was past the limit of 2 samples.
    EXPECT_EQ(stat.AvgMin(), 2.0f);
    EXPECT_EQ(stat.AvgMax(), 2.0f);
    EXPECT_EQ(stat.ToString(), "count=3 value=(1/2/3/2/2)");

    const StatValue copy(stat);
    // Resetting the original must leave the copy's numbers alone.
    stat.Reset();
    EXPECT_EQ(stat.ToString(), "count=0 value=(0/0/0/0/0)");
    EXPECT_EQ(copy.ToString(), "count=3 value=(1/2/3/2/2)");
}

TEST(StatValue, UnsetExtremesReadAsZero)
{
    StatValue fresh(0);
    EXPECT_EQ(fresh.ToString(), "count=0 value=(0/0/0/0/0)");
    EXPECT_EQ(fresh.Max(), 0.0f);
    EXPECT_EQ(fresh.Min(), 0.0f);

    // Negative samples only: the maximum is a real value, not the sentinel.
    StatValue negative(5);
    negative.Add(-4.0f);
    negative.Add(-2.0f);
    EXPECT_EQ(negative.Max(), -2.0f);
    EXPECT_EQ(negative.Min(), -4.0f);
    // Two samples do not pass the limit of 5, so the extremes of the mean are still unset and read
    // as 0.
    EXPECT_EQ(negative.AvgMax(), 0.0f);
    EXPECT_EQ(negative.ToString(), "count=2 value=(-4/-3/-2/0/0)");
}

TEST(StatValue, SetSummarisesAsOneSample)
{
    StatValue tracked(0);
    // The arguments are min, mean and max. One sample already exceeds a limit of 0, so the mean
    // fills both of its extremes; the text rounds to two decimals, 2.675 to 2.68 and 4.004 to 4.
    tracked.Set(1.5f, 2.675f, 4.004f);
    EXPECT_EQ(tracked.Count(), 1);
    EXPECT_EQ(tracked.ToString(), "count=1 value=(1.5/2.68/4/2.68/2.68)");

    StatValue untracked(1);
    untracked.Set(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(untracked.ToString(), "count=1 value=(1/2/3/0/0)");
    untracked.Add(4.0f); // mean (2 + 4) / 2 = 3, now past the limit
    EXPECT_EQ(untracked.ToString(), "count=2 value=(1/3/4/3/3)");
}

TEST(Averager, RunningMeanPerComponent)
{
    AveragerFloat f;
    for (float x : {1.0f, 2.0f, 4.0f})
        f.Add(x);
    EXPECT_EQ(f.Count(), 3);
    // 1.5 + (4 - 1.5) / 3 in single precision.
    EXPECT_EQ(f.Value(), 1.5f + 2.5f / 3.0f);
    // Set installs a mean together with its weight, so the next sample counts as the tenth: 10 +
    // (20 - 10) / 10 = 11.
    f.Set(10.0f, 9);
    f.Add(20.0f);
    EXPECT_EQ(f.Value(), 11.0f);
    f.Reset();
    EXPECT_EQ(f.Count(), 0);
    EXPECT_EQ(f.Value(), 0.0f);

    AveragerVec3 v3;
    v3.Add({1, 2, 3});
    v3.Add({3, 2, 1});
    EXPECT_TRUE(v3.Value().Equals({2, 2, 2}));
    v3.Value().y = 7.0f; // the mean is adjustable in place
    // A third sample with y = 7 keeps the adjusted mean at 7, which shows that the edit feeds into
    // later additions.
    v3.Add({2, 7, 2});
    EXPECT_TRUE(v3.Value().Equals({2, 7, 2}));

    AveragerVec2 v2;
    v2.Add({-1, 4});
    v2.Add({1, 0});
    EXPECT_TRUE(v2.Value().Equals({0, 2}));
}
