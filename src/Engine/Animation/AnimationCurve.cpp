/*
 * Evaluates a curve through keyframes by cubic Hermite interpolation and edits its keys. The
 * constructors sort the keys by time, and every insertion picks its place by binary search, so the
 * list stays ordered. Evaluate and the insertions rely on that order.
 */
#include "Engine/Animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "Shared/Base/Sys/Core/Exceptions.h"

namespace Engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

void AnimationCurve::Sort()
{
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Equal times would divide by zero below, so the curve shrinks to its start key and `valueEnd`
    // is dropped.
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The slope goes on the inner sides, the only tangents Evaluate reads between two keys. From
    // (0, 0) to (2, 4) it is 2, and time 0.5 gives 0.5625 + 0.625 - 0.1875 = 1, exactly on the
    // line.
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    if (timeStart == timeEnd)
        return AnimationCurve({Keyframe(timeStart, valueStart)});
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
    if (_keys.empty())
        return 0.0f;
    // Outside the keys the end values hold. These two returns also cover a single key and leave
    // `time` strictly between the first and last key, so the search below has a neighbour on both
    // sides.
    if (time <= _keys.front().time)
        return _keys.front().value;
    if (time >= _keys.back().time)
        return _keys.back().value;
    // The segment whose right key is the first key after `time`.
    const auto right = std::upper_bound(_keys.begin(), _keys.end(), time,
                                        [](float t, const Keyframe& key) { return t < key.time; });
    const Keyframe& k1 = *right;
    const Keyframe& k0 = *(right - 1);
    const float dt = k1.time - k0.time;
    // An infinite tangent on either side makes the segment a step: it holds the left value until
    // the right key's time is reached.
    if (dt <= 0.0f || std::isinf(k0.outTangent) || std::isinf(k1.inTangent))
        return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // The tangents are slopes per unit of time, while `s` runs from 0 to 1, hence the factor `dt`.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key)
{
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    // One key per time: a duplicate is refused with -1 and the curve stays unchanged.
    if (at != _keys.end() && at->time == key.time)
        return -1;
    const auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key)
{
    if (index < 0 || index >= length())
        throw Sys::ArgumentOutOfRangeException("index");
    // Removed before the search, so the returned index counts without the old key: with times 0,
    // 1, 2, moving key 0 to 1.5 returns 1. Unlike AddKey, a time already taken is accepted, and
    // the moved key lands before its equal.
    _keys.erase(_keys.begin() + index);
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                                     [](const Keyframe& k, float t) { return k.time < t; });
    const auto newIndex = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(newIndex);
}

const Keyframe& AnimationCurve::operator[](int index) const
{
    if (index < 0 || index >= length())
        throw Sys::ArgumentOutOfRangeException("index");
    return _keys[static_cast<std::size_t>(index)];
}

void AnimationCurve::RemoveKey(int index)
{
    if (index < 0 || index >= length())
        throw Sys::ArgumentOutOfRangeException("index");
    _keys.erase(_keys.begin() + index);
}

} // namespace Engine
