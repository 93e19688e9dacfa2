/*
 * Builds tweens for plain values, transforms and rects, and hands back handles that are already
 * running. Each factory pairs a getter with a setter in a Tweener, and Make puts it in the current
 * App's list, so a caller can chain settings on the result before its first step. Guarded adds a
 * tie to the object written to, which is what lets the lambdas hold a plain pointer to it. Motions
 * that are not a straight line replace the Tweener's interpolation through SetEvaluate, and those
 * that depend on where they begin prepare their data in SetStartup, once the delay is over. Start,
 * the kill functions and the queries at the end go to the same list.
 */
#include "Engine/Tweens/Tweens.h"

#include <algorithm>
#include <cmath>

#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Tweens/TweenManager.h"
#include "Shared/Base/Sys/Math/Mathf.h"
#include "Shared/Base/Sys/Random/IRandom.h"

namespace Engine::Tweens {

using Sys::Quaternion;
using Sys::Vector2;
using Sys::Vector3;

namespace {

void Register(const TweenPtr& tween)
{
    // The frame count tells the manager which frame the tween was made in. Time starts with the
    // next one, which leaves the caller the rest of this frame to chain setters.
    App& app = App::Current();
    app.impl().tweens->Add(tween, app.time().frameCount);
}

// T is named by the caller while G and S are deduced, so lambdas can be passed as they are and
// become std::function inside the Tweener.
template <class T, class G, class S>
std::shared_ptr<Tweener<T>> Make(G getter, S setter, T end, float duration)
{
    auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(end),
                                              SecondsToDuration(duration));
    Register(tween);
    return tween;
}

// A tween that writes to `target`: found by it, and killed unrendered once it is destroyed.
template <class T, class G, class S>
std::shared_ptr<Tweener<T>> Guarded(const Object& target, G getter, S setter, T end, float duration)
{
    auto tween = Make<T>(std::move(getter), std::move(setter), std::move(end), duration);
    // The two calls do different work: the guard is a Ref that makes TargetGone() true once the
    // object is destroyed, while the target is a plain pointer that Kill and IsTweening search by.
    // Setting them after registration is early enough, as the tween is not stepped in the frame it
    // was made in.
    tween->SetGuard(&target);
    tween->SetTarget(&target);
    return tween;
}

// These overloads have to stand before MaybeSnap: float has no namespace to be looked up in, and
// the vectors' namespace is Sys, so a Snap declared further down would not be found when the
// template is instantiated.
float Snap(float v) { return Sys::Mathf::Round(v); }
Vector2 Snap(const Vector2& v) { return {Snap(v.x), Snap(v.y)}; }
Vector3 Snap(const Vector3& v) { return {Snap(v.x), Snap(v.y), Snap(v.z)}; }

// T needs a Snap overload above. Rounding comes last in Tweener::Apply, after any custom path, so
// it also covers the end value: a snapped move to 2.4 finishes at 2.
template <class T>
void MaybeSnap(Tweener<T>& tween, bool snapping)
{
    if (snapping)
        tween.SetSnapping([](const T& v) { return Snap(v); });
}

// Tweens one component of the position, with axis 0, 1 or 2 for x, y or z; `local` picks the local
// position over the world one for reading and writing alike.
TweenPtr MoveAxis(Transform& transform, int axis, float end, float duration, bool snapping, bool local)
{
    Transform* t = &transform;
    auto tween = Guarded<float>(
        transform,
        [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; },
        [t, axis, local](float v) {
            // The whole vector is read again at each write and one component replaced, so an x
            // tween and a y tween can run on the same transform without undoing each other.
            Vector3 p = local ? t->localPosition() : t->position();
            p[axis] = v;
            local ? t->SetLocalPosition(p) : t->SetPosition(p);
        },
        end, duration);
    MaybeSnap(*tween, snapping);
    return tween;
}

// Works like MoveAxis, on the local scale: the other two components are taken fresh at each write.
TweenPtr ScaleAxis(Transform& transform, int axis, float end, float duration)
{
    Transform* t = &transform;
    return Guarded<float>(
        transform, [t, axis] { return t->localScale()[axis]; },
        [t, axis](float v) {
            Vector3 s = t->localScale();
            s[axis] = v;
            t->SetLocalScale(s);
        },
        end, duration);
}

// The Tweener interpolates a quaternion, but the modes also need Euler angles, because a
// quaternion can't tell 90 degrees from 450. Those angles are kept beside the tween in State.
TweenPtr RotateTween(Transform& transform, const Vector3& euler, float duration, RotateMode mode, bool local)
{
    struct State {
        Vector3 startEuler;
        Vector3 endEuler;
    };
    // Shared because two lambdas need the same data: the startup one fills it and the evaluate one
    // reads it. Captured by value, each would have its own copy.
    auto state = std::make_shared<State>();
    Transform* t = &transform;
    auto tween = Guarded<Quaternion>(
        transform, [t, local] { return local ? t->localRotation() : t->rotation(); },
        [t, local](const Quaternion& q) { local ? t->SetLocalRotation(q) : t->SetRotation(q); },
        Quaternion::Euler(euler), duration);
    // The relative flag is known for certain only at startup, since SetRelative may be chained
    // after the factory returns. Relative angles add per component: a start of (0, 30, 0) with
    // euler (0, 90, 0) ends at (0, 120, 0).
    tween->SetStartup([state, euler](const Quaternion& start, bool relative) {
        state->startEuler = start.eulerAngles();
        state->endEuler = relative ? state->startEuler + euler : euler;
    });
    tween->SetEvaluate([state, euler, mode](const Quaternion& start, const Quaternion&, float e) {
        switch (mode) {
        case RotateMode::Fast:
            // At exactly 1 the end rotation is returned as it is, free of the interpolation's
            // rounding. Whole turns are lost in this mode, as the end is reduced to an orientation
            // before the slerp.
            return e == 1.0f ? Quaternion::Euler(state->endEuler)
                             : Quaternion::SlerpUnclamped(start, Quaternion::Euler(state->endEuler), e);
        // Interpolates the angles and not the orientations, so whole turns survive: from 0 to 720
        // degrees, e = 0.5 gives 360 and the object turns twice.
        case RotateMode::FastBeyond360:
            return Quaternion::Euler(Vector3::LerpUnclamped(state->startEuler, state->endEuler, e));
        // The two add modes ignore the stored angles and the relative flag; they turn by a growing
        // share of euler, 45 degrees at e = 0.5 for 90. Multiplying on the left turns about the
        // axes of the space the rotation is given in (the parent's for a local tween), on the
        // right about the object's own axes.
        case RotateMode::WorldAxisAdd:
            return Quaternion::Euler(euler * e) * start;
        case RotateMode::LocalAxisAdd:
            return start * Quaternion::Euler(euler * e);
        }
        // Reached when mode holds none of the four values; the rotation then stays at its start.
        return start;
    });
    return tween;
}

// The punch's offset at eased progress e: `vibrato` oscillations fading out linearly; swings to
// the other side are scaled by the elasticity.
float PunchWave(float e, int vibrato, float elasticity)
{
    // An exact zero at and beyond both ends lets the callers return the untouched start value, so
    // a punch leaves nothing behind, even with an ease that overshoots.
    if (e <= 0.0f || e >= 1.0f)
        return 0.0f;
    const int oscillations = std::max(1, vibrato);
    const double wave = std::sin(2.0 * 3.14159265358979323846 * oscillations * e);
    // Elasticity 0 removes the swings to the other side and 1 keeps them at full size. With
    // vibrato 1 and elasticity 0.5, e = 0.25 gives 1 × 0.75 = 0.75, and e = 0.75 gives -1 × 0.5 ×
    // 0.25 = -0.125.
    const double side = wave < 0.0 ? wave * std::clamp(elasticity, 0.0f, 1.0f) : wave;
    return static_cast<float>(side * (1.0 - e));
}

// A punch has no end value of its own: the zero passed to Guarded is ignored by the evaluate
// function, which swings around the start and comes back to it. `scale` selects the local scale,
// otherwise the local position is used.
TweenPtr PunchVector(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity,
                     bool snapping, bool scale)
{
    Transform* t = &transform;
    auto tween = Guarded<Vector3>(
        transform, [t, scale] { return scale ? t->localScale() : t->localPosition(); },
        [t, scale](const Vector3& v) { scale ? t->SetLocalScale(v) : t->SetLocalPosition(v); }, Vector3::zero,
        duration);
    tween->SetEvaluate([punch, vibrato, elasticity](const Vector3& start, const Vector3&, float e) {
        const float w = PunchWave(e, vibrato, elasticity);
        return w == 0.0f ? start : start + punch * w;
    });
    MaybeSnap(*tween, snapping);
    return tween;
}

// The points a shake visits, as offsets from its start; the last is the start itself.
std::vector<Vector3> ShakePoints(float duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut)
{
    Sys::IRandom& random = App::Current().Random();
    // vibrato counts points per second, truncated: 10 over 0.55 seconds makes 5. At least one
    // point is made, however short the shake.
    const int count = std::max(1, static_cast<int>(static_cast<float>(vibrato) * duration));
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(count) + 1);
    // The first direction is free; later ones turn by 180 degrees plus or minus up to
    // `randomness`, so the shake keeps crossing its centre. With 0 it goes back and forth on one
    // line in the xy plane, with 90 a turn lies between 90 and 270 degrees.
    double angle = random.NextDouble() * 360.0;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            angle += 180.0 + (random.NextDouble() * 2.0 - 1.0) * randomness;
        const double radians = angle * 3.14159265358979323846 / 180.0;
        // The angle covers x and y alone; z gets an independent random share of its strength.
        const float depth = static_cast<float>(random.NextDouble() * 2.0 - 1.0);
        // Falls in equal steps and stays above zero: 5 points get 1, 0.8, 0.6, 0.4 and 0.2. The
        // return to rest comes from the extra point after the loop.
        const float fade = fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
        const Vector3 direction(static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), depth);
        // Strength applies per component, so a zero there keeps that axis still.
        points.push_back(Vector3::Scale(direction, strength) * fade);
    }
    points.push_back(Vector3::zero);
    return points;
}

// Spreads the points evenly over the progress. Segment k runs from point k - 1, or from rest for
// the first, to point k. With 6 points, e = 0.25 gives position 1.5: segment 1, halfway from
// points[0] to points[1].
Vector3 ShakeOffset(const std::vector<Vector3>& points, float e)
{
    if (points.empty() || e <= 0.0f || e >= 1.0f)
        return Vector3::zero;
    const float position = e * static_cast<float>(points.size());
    // For e just below 1 the product can round up to the number of points; the min keeps the index
    // on the last one.
    const auto segment = std::min(static_cast<std::size_t>(position), points.size() - 1);
    const float f = position - static_cast<float>(segment);
    const Vector3 from = segment == 0 ? Vector3::zero : points[segment - 1];
    return Vector3::LerpUnclamped(from, points[segment], f);
}

TweenPtr ShakeVector(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                     bool snapping, bool fadeOut, bool scale)
{
    // Both lambdas share this vector. It is empty until startup fills it, and as startup runs
    // once, the loops of one tween repeat the same shake.
    auto points = std::make_shared<std::vector<Vector3>>();
    Transform* t = &transform;
    auto tween = Guarded<Vector3>(
        transform, [t, scale] { return scale ? t->localScale() : t->localPosition(); },
        [t, scale](const Vector3& v) { scale ? t->SetLocalScale(v) : t->SetLocalPosition(v); }, Vector3::zero,
        duration);
    // The random numbers are drawn when the delay is over, not when the factory is called, which
    // matters to whoever relies on the order of draws from the App's generator.
    tween->SetStartup([points, duration, strength, vibrato, randomness, fadeOut](const Vector3&, bool) {
        *points = ShakePoints(duration, strength, vibrato, randomness, fadeOut);
    });
    tween->SetEvaluate([points](const Vector3& start, const Vector3&, float e) {
        return e >= 1.0f || e <= 0.0f ? start : start + ShakeOffset(*points, e);
    });
    MaybeSnap(*tween, snapping);
    return tween;
}

// A path measured by length: the points it passes, and the length up to each sample.
struct PathState {
    PathType type = PathType::CatmullRom;
    // Samples per curved segment. More of them bring the measured length closer to the curve's; a
    // Linear path doesn't use it.
    int resolution = 10;
    std::vector<Vector3> points;  // the start, then the waypoints
    // Runs parallel to params: Measure fills both together, and the same index in each describes
    // the same sample.
    std::vector<float> lengths;   // cumulative length at each sample
    std::vector<float> params;    // the path parameter (segment index + fraction) of each sample

    // The whole part of the parameter picks the segment and the fraction the place in it: 1.25 is
    // a quarter of the way from points[1] to points[2]. There must be at least one point, or
    // `last` wraps around.
    Vector3 At(float parameter) const
    {
        const std::size_t last = points.size() - 1;
        if (parameter <= 0.0f)
            return points.front();
        // Catching the end here keeps points[i + 1] within range below.
        if (parameter >= static_cast<float>(last))
            return points.back();
        const auto i = static_cast<std::size_t>(parameter);
        const float f = parameter - static_cast<float>(i);
        const Vector3& p1 = points[i];
        const Vector3& p2 = points[i + 1];
        if (type == PathType::Linear)
            return Vector3::LerpUnclamped(p1, p2, f);
        // The ends continue the path by mirroring their neighbour.
        const Vector3 p0 = i == 0 ? p1 + (p1 - p2) : points[i - 1];
        const Vector3 p3 = i + 2 > last ? p2 + (p2 - p1) : points[i + 2];
        const float f2 = f * f;
        const float f3 = f2 * f;
        // The uniform Catmull-Rom polynomial. At f = 0 it reduces to p1 and at f = 1 to p2, so the
        // curve passes through the waypoints; p0 and p3 just shape the tangents.
        return 0.5f * ((2.0f * p1) + (p2 - p0) * f + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * f2 +
                       (3.0f * p1 - p0 - 3.0f * p2 + p3) * f3);
    }

    // Adds up straight distances between samples as an approximation of the curve's length. Has to
    // run again whenever points, type or resolution change, as AtFraction relies on its tables.
    void Measure()
    {
        lengths.clear();
        params.clear();
        if (points.size() < 2)
            return;
        // A straight segment is measured exactly by its two ends, so one step is enough.
        const int steps = type == PathType::Linear ? 1 : std::max(1, resolution);
        const std::size_t segments = points.size() - 1;
        // The entry for the start makes the tables one longer than the number of steps, 21 for 3
        // points at resolution 10, and gives AtFraction a lower neighbour for its first sample.
        lengths.push_back(0.0f);
        params.push_back(0.0f);
        Vector3 previous = points.front();
        for (std::size_t s = 0; s < segments; ++s) {
            for (int k = 1; k <= steps; ++k) {
                const float parameter = static_cast<float>(s) + static_cast<float>(k) / static_cast<float>(steps);
                const Vector3 p = At(parameter);
                lengths.push_back(lengths.back() + Vector3::Distance(previous, p));
                params.push_back(parameter);
                previous = p;
            }
        }
    }

    // Turns a share of the length into a point, so speed along the path doesn't depend on how far
    // apart the waypoints lie. For a Linear path with lengths 0, 1, 4, e = 0.5 looks for 2: that
    // is a third of the way from 1 to 4, so the parameter is 1.33.
    Vector3 AtFraction(float e) const
    {
        // Progress outside 0 to 1 is held at the ends, so an overshooting ease doesn't leave the
        // path. Without waypoints the start is the one point, and the object stays there.
        if (points.size() < 2 || e <= 0.0f)
            return points.empty() ? Vector3::zero : points.front();
        if (e >= 1.0f)
            return points.back();
        const float target = lengths.back() * e;
        const auto it = std::lower_bound(lengths.begin(), lengths.end(), target);
        // When all points coincide the target length is 0 and the search stops at the first entry;
        // index 1 keeps i - 1 valid. The span is then 0, which the next lines handle without
        // dividing.
        const auto i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, it - lengths.begin()));
        const float span = lengths[i] - lengths[i - 1];
        const float f = span > 0.0f ? (target - lengths[i - 1]) / span : 0.0f;
        return At(params[i - 1] + (params[i] - params[i - 1]) * f);
    }
};

TweenPtr PathTween(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type, int resolution,
                   bool local)
{
    auto state = std::make_shared<PathState>();
    state->type = type;
    state->resolution = resolution;
    Transform* t = &transform;
    // Serves as the Tweener's end value only; the motion itself comes from the measured points.
    const Vector3 end = waypoints.empty() ? Vector3::zero : waypoints.back();
    auto tween = Guarded<Vector3>(
        transform, [t, local] { return local ? t->localPosition() : t->position(); },
        [t, local](const Vector3& v) { local ? t->SetLocalPosition(v) : t->SetPosition(v); }, end, duration);
    // The path begins wherever the transform is when the delay is over, so it can't be measured
    // earlier. Waypoints are taken as positions, not offsets, whether or not the tween is
    // relative.
    tween->SetStartup([state, waypoints = std::move(waypoints)](const Vector3& start, bool) {
        state->points.clear();
        state->points.push_back(start);
        state->points.insert(state->points.end(), waypoints.begin(), waypoints.end());
        state->Measure();
    });
    tween->SetEvaluate([state](const Vector3&, const Vector3&, float e) { return state->AtFraction(e); });
    return tween;
}

} // namespace

// ---- values ----

TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration)
{
    // The wrapping lambda is itself a non-empty function, so the Tweener's own test for a missing
    // setter would pass; the empty case has to be tested here. A missing getter makes the tween
    // start from 0.
    return Make<float>(std::move(getter), [setter = std::move(setter)](const float& v) { if (setter) setter(v); }, end,
                       duration);
}

TweenPtr To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter, Vector2 end, float duration)
{
    // The functions are moved in as they are, so an empty one stays empty: without a getter the
    // start is T{}, without a setter nothing is written. The overloads below behave the same way.
    return Make<Vector2>(std::move(getter), std::move(setter), end, duration);
}

TweenPtr To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter, Vector3 end, float duration)
{
    return Make<Vector3>(std::move(getter), std::move(setter), end, duration);
}

TweenPtr To(std::function<Sys::Vector4()> getter, std::function<void(const Sys::Vector4&)> setter, Sys::Vector4 end,
            float duration)
{
    return Make<Sys::Vector4>(std::move(getter), std::move(setter), end, duration);
}

TweenPtr To(std::function<Sys::Color()> getter, std::function<void(const Sys::Color&)> setter, Sys::Color end,
            float duration)
{
    return Make<Sys::Color>(std::move(getter), std::move(setter), end, duration);
}

TweenPtr ToAlpha(std::function<Sys::Color()> getter, std::function<void(const Sys::Color&)> setter, float endAlpha,
                 float duration)
{
    // Shared because both lambdas call the getter: one for the starting alpha, the other at each
    // write for the current colour, so changes made to the other channels meanwhile are kept.
    auto get = std::make_shared<std::function<Sys::Color()>>(std::move(getter));
    return Make<float>([get] { return *get ? (*get)().a : 0.0f; },
                       [get, setter = std::move(setter)](const float& alpha) {
                           Sys::Color c = *get ? (*get)() : Sys::Color();
                           c.a = alpha;
                           if (setter)
                               setter(c);
                       },
                       endAlpha, duration);
}

TweenPtr Virtual(float from, float to, float duration, std::function<void(float)> onUpdate)
{
    // The getter returns a constant, so there is no outside state to read. With SetRelative `to`
    // becomes an offset: from 2 and to 3 end at 5.
    return Make<float>([from] { return from; },
                       [onUpdate = std::move(onUpdate)](const float& v) {
                           if (onUpdate)
                               onUpdate(v);
                       },
                       to, duration);
}

TweenPtr DelayedCall(float delay, std::function<void()> callback, TimeMode mode)
{
    // A tween of zero duration with nothing to read or write, so all that remains is its delay and
    // its completion. Killing it without completing drops the callback. It is tied to no object; a
    // callback that uses one needs SetLink or must be killed in time.
    auto tween = Make<float>(std::function<float()>(), std::function<void(const float&)>(), 0.0f, 0.0f);
    tween->SetDelay(delay).SetUpdate(mode).OnComplete(std::move(callback));
    return tween;
}

SequencePtr NewSequence()
{
    // Goes into the running list while still empty; its items have to be added before it starts.
    auto sequence = std::make_shared<Sequence>();
    Register(sequence);
    return sequence;
}

// ---- transforms ----

TweenPtr Move(Transform& transform, const Vector3& end, float duration, bool snapping)
{
    Transform* t = &transform;
    auto tween = Guarded<Vector3>(
        transform, [t] { return t->position(); }, [t](const Vector3& v) { t->SetPosition(v); }, end, duration);
    MaybeSnap(*tween, snapping);
    return tween;
}

// The three world-space variants differ in the axis index; the last argument, false, selects the
// world position.
TweenPtr MoveX(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 0, end, duration, snapping, false);
}
TweenPtr MoveY(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 1, end, duration, snapping, false);
}
TweenPtr MoveZ(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 2, end, duration, snapping, false);
}

TweenPtr LocalMove(Transform& transform, const Vector3& end, float duration, bool snapping)
{
    Transform* t = &transform;
    auto tween = Guarded<Vector3>(
        transform, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end,
        duration);
    MaybeSnap(*tween, snapping);
    return tween;
}

// As for the world variants, with true selecting the local position.
TweenPtr LocalMoveX(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 0, end, duration, snapping, true);
}
TweenPtr LocalMoveY(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 1, end, duration, snapping, true);
}
TweenPtr LocalMoveZ(Transform& transform, float end, float duration, bool snapping)
{
    return MoveAxis(transform, 2, end, duration, snapping, true);
}

TweenPtr Scale(Transform& transform, const Vector3& end, float duration)
{
    Transform* t = &transform;
    return Guarded<Vector3>(
        transform, [t] { return t->localScale(); }, [t](const Vector3& v) { t->SetLocalScale(v); }, end, duration);
}

TweenPtr Scale(Transform& transform, float end, float duration)
{
    // The three components start from their own values, so a scale of (1, 2, 1) sent to 3 evens
    // out on the way.
    return Scale(transform, Vector3(end, end, end), duration);
}

TweenPtr ScaleX(Transform& transform, float end, float duration) { return ScaleAxis(transform, 0, end, duration); }
TweenPtr ScaleY(Transform& transform, float end, float duration) { return ScaleAxis(transform, 1, end, duration); }

TweenPtr Rotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode)
{
    return RotateTween(transform, euler, duration, mode, false);
}

TweenPtr LocalRotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode)
{
    return RotateTween(transform, euler, duration, mode, true);
}

TweenPtr LocalRotate(Transform& transform, const Quaternion& end, float duration)
{
    Transform* t = &transform;
    auto tween = Guarded<Quaternion>(
        transform, [t] { return t->localRotation(); }, [t](const Quaternion& q) { t->SetLocalRotation(q); }, end,
        duration);
    // Replaces the Tweener's own interpolation by a slerp. The exact finish at 1 avoids rounding,
    // while an ease that passes 1 carries on beyond it.
    tween->SetEvaluate([](const Quaternion& start, const Quaternion& finish, float e) {
        return e == 1.0f ? finish : Quaternion::SlerpUnclamped(start, finish, e);
    });
    return tween;
}

TweenPtr LocalJump(Transform& transform, const Vector3& end, float power, int jumps, float duration, bool snapping)
{
    Transform* t = &transform;
    auto tween = Guarded<Vector3>(
        transform, [t] { return t->localPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, end,
        duration);
    // Fewer than one jump counts as one, so there is a hop even for 0.
    const int count = std::max(1, jumps);
    tween->SetEvaluate([power, count](const Vector3& start, const Vector3& finish, float e) {
        // Holds the object at its landing point when an ease overshoots; otherwise another hop
        // would begin.
        if (e >= 1.0f)
            return finish;
        Vector3 p = Vector3::LerpUnclamped(start, finish, e);
        const float hop = e * static_cast<float>(count);
        // The fraction runs from 0 to 1 within a hop, and 4f(1 - f) is a parabola that is 0 at
        // both ends and 1 in the middle. With 2 jumps, e = 0.25 gives hop 0.5, so y is raised by
        // the full power.
        const float f = hop - std::floor(hop);
        // For an ease that dips below 0 the floor would still yield a positive fraction, and so a
        // hop before the jump; the test leaves just the straight line there.
        if (e > 0.0f)
            p.y += power * 4.0f * f * (1.0f - f);
        return p;
    });
    MaybeSnap(*tween, snapping);
    return tween;
}

TweenPtr Path(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type, int resolution)
{
    return PathTween(transform, std::move(waypoints), duration, type, resolution, false);
}

TweenPtr LocalPath(Transform& transform, std::vector<Vector3> waypoints, float duration, PathType type, int resolution)
{
    return PathTween(transform, std::move(waypoints), duration, type, resolution, true);
}

TweenPtr PunchScale(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    return PunchVector(transform, punch, duration, vibrato, elasticity, false, true);
}

TweenPtr PunchPosition(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity,
                       bool snapping)
{
    return PunchVector(transform, punch, duration, vibrato, elasticity, snapping, false);
}

TweenPtr PunchRotation(Transform& transform, const Vector3& punch, float duration, int vibrato, float elasticity)
{
    Transform* t = &transform;
    auto tween = Guarded<Quaternion>(
        transform, [t] { return t->localRotation(); }, [t](const Quaternion& q) { t->SetLocalRotation(q); },
        Quaternion::identity, duration);
    // The punch is in Euler degrees, scaled by the wave: (0, 0, 30) at 0.75 turns by 22.5.
    // Multiplied on the right, it turns about the object's own axes, and the identity given as end
    // value is ignored.
    tween->SetEvaluate([punch, vibrato, elasticity](const Quaternion& start, const Quaternion&, float e) {
        const float w = PunchWave(e, vibrato, elasticity);
        return w == 0.0f ? start : start * Quaternion::Euler(punch * w);
    });
    return tween;
}

TweenPtr ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut)
{
    return ShakeVector(transform, duration, strength, vibrato, randomness, snapping, fadeOut, false);
}

TweenPtr ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                    bool fadeOut)
{
    return ShakeVector(transform, duration, strength, vibrato, randomness, false, fadeOut, true);
}

// ---- rect transforms ----

TweenPtr AnchorPos(RectTransform& rect, const Vector2& end, float duration, bool snapping)
{
    RectTransform* r = &rect;
    auto tween = Guarded<Vector2>(
        rect, [r] { return r->anchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, end,
        duration);
    MaybeSnap(*tween, snapping);
    return tween;
}

namespace {
// The counterpart of MoveAxis for the anchored position; axis is 0 or 1, and the other component
// is read fresh at each write.
TweenPtr AnchorAxis(RectTransform& rect, int axis, float end, float duration, bool snapping)
{
    RectTransform* r = &rect;
    auto tween = Guarded<float>(
        rect, [r, axis] { return r->anchoredPosition()[axis]; },
        [r, axis](float v) {
            Vector2 p = r->anchoredPosition();
            p[axis] = v;
            r->SetAnchoredPosition(p);
        },
        end, duration);
    MaybeSnap(*tween, snapping);
    return tween;
}
} // namespace

TweenPtr AnchorPosX(RectTransform& rect, float end, float duration, bool snapping)
{
    return AnchorAxis(rect, 0, end, duration, snapping);
}

TweenPtr AnchorPosY(RectTransform& rect, float end, float duration, bool snapping)
{
    return AnchorAxis(rect, 1, end, duration, snapping);
}

TweenPtr SizeDelta(RectTransform& rect, const Vector2& end, float duration, bool snapping)
{
    RectTransform* r = &rect;
    auto tween = Guarded<Vector2>(
        rect, [r] { return r->sizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, end, duration);
    MaybeSnap(*tween, snapping);
    return tween;
}

TweenPtr Start(TweenPtr tween)
{
    // Null, killed, started and nested tweens are handed back unregistered. A nested one is
    // stepped by its sequence, so a place in the list as well would move it twice.
    if (tween && tween->IsActive() && !tween->HasStarted() && !tween->IsInSequence())
        Register(tween);
    return tween;
}

// ---- finding tweens ----

int Kill(const Object& target, bool complete) { return App::Current().impl().tweens->Kill(&target, complete); }

// Like the factories, this and the functions around it need a current App, and act on that App's
// tweens.
int KillAll(bool complete) { return App::Current().impl().tweens->KillAll(complete); }

bool IsTweening(const Object& target) { return App::Current().impl().tweens->IsTweening(&target); }

int ActiveCount() { return App::Current().impl().tweens->ActiveCount(); }

} // namespace Engine::Tweens
