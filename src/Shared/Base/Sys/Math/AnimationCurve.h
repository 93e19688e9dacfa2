#pragma once
// A keyframed curve y = f(t): keys of (time, value, in tangent, out tangent) joined by cubic
// Hermite segments. Before the first key and after the last the curve holds the end values
// (clamped ends). An infinite tangent makes its segment a step (the left key's value).
//
// One type serves the engine (tweens ease along a curve) and the data assets that store curves
// (the raid's encounter options). Its data form is registered with the other math types
// (Sys/Types/MathTypes.h): "Engine.Keyframe" with the fields time, value, inTangent, outTangent,
// and "Engine.AnimationCurve" with the one field keys, an array of them, as stored data has it.

#include <initializer_list>
#include <vector>

#include "Shared/Base/Sys/Collections/Array.h"

namespace Sys {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() noexcept = default;
    constexpr Keyframe(float time_, float value_) noexcept : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_) noexcept
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_)
    {
    }
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) noexcept = default;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // The keys in time order (a stable sort: keys of equal time keep their order).
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line between two keys.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends (an ease in and out).
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // The value at `time`; 0 for a curve without keys. The segment is the one that ends at the
    // first key, in key order, lying after `time`.
    float Evaluate(float time) const noexcept;

    // Inserts in time order; -1 (and nothing changes) when a key at that time exists.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at `index` (which may move in the order); gives its new index.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);
    int length() const noexcept { return static_cast<int>(keys.size()); }
    // Sys::ArgumentOutOfRangeException("index") outside the keys.
    const Keyframe& operator[](int index) const;
    // The first and last key times (0 without keys).
    float firstTime() const noexcept { return keys.empty() ? 0.0f : keys[0].time; }
    float lastTime() const noexcept { return keys.empty() ? 0.0f : keys[keys.size() - 1].time; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

    // The keys as the stored form holds them. The constructors and the editing operations keep
    // them in time order; keys assigned here or read from data are kept as they come.
    Array<Keyframe> keys;
};

} // namespace Sys
