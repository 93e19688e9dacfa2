/*
 * Checks evaluation and key editing of Sys::AnimationCurve against values worked out by hand.
 * Curves built from keys or through AddKey and MoveKey stay sorted by time, whereas assigning the
 * keys field directly bypasses sorting, and Evaluate has to cope with both.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Math/AnimationCurve.h"

using Sys::AnimationCurve;
using Sys::Keyframe;

TEST(AnimationCurve, HermiteSegmentsWithClampedEnds)
{
    const AnimationCurve linear = AnimationCurve::Linear(1.0f, 10.0f, 3.0f, 20.0f);
    // The slope is (20 - 10) / (3 - 1) = 5, so time 2 gives 10 + 5 * 1 = 15.
    EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 15.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.5f), 17.5f);
    EXPECT_EQ(linear.Evaluate(0.0f), 10.0f) << "before the first key";
    EXPECT_EQ(linear.Evaluate(9.0f), 20.0f) << "after the last key";

    // Flat tangents: the smooth step 3s^2 - 2s^3.
    const AnimationCurve flat = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);

    // Keys given out of order are sorted; tangents shape the segment between them.
    const AnimationCurve shaped{Keyframe(1.0f, 0.0f, 0.0f, 0.0f), Keyframe(0.0f, 0.0f, 0.0f, 4.0f)};
    EXPECT_EQ(shaped.firstTime(), 0.0f);
    EXPECT_FLOAT_EQ(shaped.Evaluate(0.5f), 0.5f); // h10(0.5) * 1 * 4 = 0.125 * 4
    EXPECT_EQ(shaped.Evaluate(1.0f), 0.0f);

    // An infinite tangent turns the segment into a step: the left value holds until the next key's
    // time is reached.
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve stepped{Keyframe(0.0f, 1.0f, 0.0f, inf), Keyframe(1.0f, 5.0f)};
    EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.Evaluate(1.0f), 5.0f);

    // No keys evaluate to 0, and a single key gives its value at every time.
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    EXPECT_EQ(AnimationCurve({Keyframe(2.0f, 7.0f)}).Evaluate(-5.0f), 7.0f);
}

TEST(AnimationCurve, EditingKeysKeepsThemInTimeOrder)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 1.0f), 0);
    // AddKey returns the index where the key lands: time 0 goes in front of time 1, so it is 0
    // again.
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 2.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 3.0f), -1) << "one key per time";
    // The key at time 0 moves behind those at 0.5 and 1, so its index changes from 0 to 2.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 4.0f)), 2);
    EXPECT_EQ(curve[2].value, 4.0f);
    EXPECT_EQ(curve.lastTime(), 2.0f);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_THROW(curve.RemoveKey(5), Sys::ArgumentOutOfRangeException);
    EXPECT_THROW((void)curve[-1], Sys::ArgumentOutOfRangeException);
    EXPECT_EQ(curve.keys, (Sys::Array<Keyframe>{Keyframe(1.0f, 1.0f), Keyframe(2.0f, 4.0f)}));
}

TEST(AnimationCurve, StoredKeysAreKeptAsTheyCome)
{
    // Data assets assign the keys as stored; nothing sorts them, and evaluating stays defined: the
    // segment ends at the first key, in key order, after the time.
    AnimationCurve curve;
    curve.keys = {Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(2.0f, 2.0f, 1.0f, 1.0f), Keyframe(1.0f, 9.0f)};
    EXPECT_EQ(curve.keys[1].time, 2.0f);
    // The segment runs from time 0 to time 2 with slope 1 at both ends, so the value equals the
    // time.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(curve.Evaluate(1.0f), 9.0f) << "at or after the last key: its value";
    EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
}
