/*
 * Builds keyframe curves, edits them and evaluates them. The constructors and factories sort their
 * keys by time, and the editing methods find their place by binary search and replace the whole
 * key array with a rebuilt one. That search relies on time order, whereas Evaluate scans from the
 * left and accepts keys in whatever order they are stored.
 */
#include "Shared/Base/Sys/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Sys {

namespace {

Array<Keyframe> SortedByTime(std::vector<Keyframe> keys)
{
    // Order among equal times matters to Evaluate: the last of them starts the segment that
    // follows.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    Array<Keyframe> sorted(keys.size());
    std::move(keys.begin(), keys.end(), sorted.begin());
    return sorted;
}

// `keys` with `key` inserted at `at`.
Array<Keyframe> Inserted(const Array<Keyframe>& keys, std::size_t at, const Keyframe& key)
{
    // `at` may equal the key count, in which case the second copy is empty and the key is
    // appended.
    Array<Keyframe> grown(keys.size() + 1);
    std::copy(keys.begin(), keys.begin() + at, grown.begin());
    grown[at] = key;
    std::copy(keys.begin() + at, keys.end(), grown.begin() + at + 1);
    return grown;
}

// `at` must be an existing index; the callers check it first, which also rules out an empty array,
// where size() - 1 would wrap.
Array<Keyframe> Removed(const Array<Keyframe>& keys, std::size_t at)
{
    Array<Keyframe> shrunk(keys.size() - 1);
    std::copy(keys.begin(), keys.begin() + at, shrunk.begin());
    std::copy(keys.begin() + at + 1, keys.end(), shrunk.begin() + at);
    return shrunk;
}

// The index at which a key of `time` goes to keep the keys in time order.
std::size_t LowerBound(const Array<Keyframe>& keys, float time)
{
    // Gives the first key not earlier than `time`: for keys at 0, 1 and 2, a time of 1.5 gives 2,
    // and a time of 1 gives 1.
    return static_cast<std::size_t>(
        std::lower_bound(keys.begin(), keys.end(), time, [](const Keyframe& k, float t) { return k.time < t; }) -
        keys.begin());
}

} // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys_) : keys(SortedByTime(keys_)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys_) : keys(SortedByTime(std::move(keys_))) {}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Equal times would divide by zero below, so the curve becomes a single key and valueEnd is
    // dropped.
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    // The slope is in value per unit of time: from (0, 0) to (2, 10) it is 5. Using it on both
    // inner sides makes the cubic a straight line.
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    // The two-argument Keyframe leaves both tangents at 0, which is what flattens the ends.
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value)
{
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

float AnimationCurve::Evaluate(float time) const noexcept
{
    if (keys.empty())
        return 0.0f;
    const Keyframe& first = keys[0];
    const Keyframe& last = keys[keys.size() - 1];
    if (time <= first.time)
        return first.value;
    if (time >= last.time)
        return last.value;
    // A scan rather than a binary search: stored keys need not be in time order, and the scan ends
    // at the last key at the latest (its time lies after `time`).
    std::size_t right = 1;
    // Passing over equal times makes the later key win at a jump: with keys at 0, 1, 1 and 2,
    // evaluating at 1 stops at the key at 2 and starts from the second key at 1.
    while (keys[right].time <= time)
        ++right;
    const Keyframe& k1 = keys[right];
    const Keyframe& k0 = keys[right - 1];
    const float dt = k1.time - k0.time;
    // An infinite tangent must not reach the sum below, where multiplying it by a zero weight
    // would give NaN.
    if (dt <= 0.0f || std::isinf(k0.outTangent) || std::isinf(k1.inTangent))
        return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes over time while s runs from 0 to 1, hence the factor dt. Easing from (0,
    // 0) to (1, 10) at 0.25 gives h01 = 0.15625 and so 1.5625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    const std::size_t at = LowerBound(keys, key.time);
    // The search stops at the first key not earlier than the new one, so with ordered keys this
    // one exact comparison finds a duplicate.
    if (at < keys.size() && keys[at].time == key.time)
        return -1;
    keys = Inserted(keys, at, key);
    return static_cast<int>(at);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= length())
        throw ArgumentOutOfRangeException("index");
    // The old key goes first so that the search and the returned index refer to the remaining
    // keys: moving index 0 of keys at 0, 1 and 2 to time 1.5 searches 1 and 2 and returns 1.
    keys = Removed(keys, static_cast<std::size_t>(index));
    const std::size_t at = LowerBound(keys, key.time);
    keys = Inserted(keys, at, key);
    return static_cast<int>(at);
}

const Keyframe& AnimationCurve::operator[](int index) const
{
    if (index < 0 || index >= length())
        throw ArgumentOutOfRangeException("index");
    return keys[static_cast<std::size_t>(index)];
}

void AnimationCurve::RemoveKey(int index)
{
    // This check must precede the cast, which would turn a negative index into a huge one.
    if (index < 0 || index >= length())
        throw ArgumentOutOfRangeException("index");
    keys = Removed(keys, static_cast<std::size_t>(index));
}

} // namespace Sys
