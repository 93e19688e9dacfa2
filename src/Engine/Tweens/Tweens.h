#pragma once
// Making tweens (they run in the current App) and finding them again. Every factory returns a
// running tween with the default ease (kDefaultEase), one loop, scaled time; configure it with the
// chained setters of Tween. The transform and rect factories set the component as the tween's
// target and tie the tween to it (see Tween.h); so do the UI's own (a canvas group's Fade in
// UI/CanvasGroup.h, the widgets' in UI/Widgets/WidgetTweens.h), built on ToTarget.

#include <functional>
#include <vector>

#include "Engine/Core/EngineFwd.h"
#include "Engine/Runtime/Time.h"
#include "Engine/Tweens/Tween.h"
#include "Shared/Base/Sys/Math/Color.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Vector.h"

namespace Engine {

enum class RotateMode : std::uint8_t {
    // The shortest way to the target rotation.
    Fast,
    // Euler angles straight from the start to the end values (turns beyond 360 degrees).
    FastBeyond360,
    // Turns by the given Euler angles about the world axes.
    WorldAxisAdd,
    // Turns by the given Euler angles about the object's own axes.
    LocalAxisAdd,
};

enum class PathType : std::uint8_t { Linear, CatmullRom };

namespace Tweens {

// ---- values through a getter and a setter ----

TweenPtr To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
TweenPtr To(std::function<Sys::Vector2()> getter, std::function<void(const Sys::Vector2&)> setter, Sys::Vector2 end,
            float duration);
TweenPtr To(std::function<Sys::Vector3()> getter, std::function<void(const Sys::Vector3&)> setter, Sys::Vector3 end,
            float duration);
TweenPtr To(std::function<Sys::Vector4()> getter, std::function<void(const Sys::Vector4&)> setter, Sys::Vector4 end,
            float duration);
TweenPtr To(std::function<Sys::Color()> getter, std::function<void(const Sys::Color&)> setter, Sys::Color end,
            float duration);
// Only the alpha of a colour; the other channels are read back on every step, so they may change.
TweenPtr ToAlpha(std::function<Sys::Color()> getter, std::function<void(const Sys::Color&)> setter, float endAlpha,
                 float duration);
// A float from `from` to `to` handed to `onUpdate` on every step, with no target of its own.
TweenPtr Virtual(float from, float to, float duration, std::function<void(float)> onUpdate);
// Calls `callback` after `delay` seconds (a tween of no duration).
TweenPtr DelayedCall(float delay, std::function<void()> callback, TimeMode mode = TimeMode::Scaled);
SequencePtr NewSequence();

// ---- transforms ----

TweenPtr Move(Transform& transform, const Sys::Vector3& end, float duration, bool snapping = false);
TweenPtr MoveX(Transform& transform, float end, float duration, bool snapping = false);
TweenPtr MoveY(Transform& transform, float end, float duration, bool snapping = false);
TweenPtr MoveZ(Transform& transform, float end, float duration, bool snapping = false);
TweenPtr LocalMove(Transform& transform, const Sys::Vector3& end, float duration, bool snapping = false);
TweenPtr LocalMoveX(Transform& transform, float end, float duration, bool snapping = false);
TweenPtr LocalMoveY(Transform& transform, float end, float duration, bool snapping = false);
TweenPtr LocalMoveZ(Transform& transform, float end, float duration, bool snapping = false);
// Local scale.
TweenPtr Scale(Transform& transform, const Sys::Vector3& end, float duration);
TweenPtr Scale(Transform& transform, float end, float duration);
TweenPtr ScaleX(Transform& transform, float end, float duration);
TweenPtr ScaleY(Transform& transform, float end, float duration);
// World and local rotation to (or, for the Add modes and relative, by) Euler angles in degrees.
TweenPtr Rotate(Transform& transform, const Sys::Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
TweenPtr LocalRotate(Transform& transform, const Sys::Vector3& euler, float duration,
                     RotateMode mode = RotateMode::Fast);
TweenPtr LocalRotate(Transform& transform, const Sys::Quaternion& end, float duration);
// Hops to `end` (local position) in `jumps` arcs of height `power`.
TweenPtr LocalJump(Transform& transform, const Sys::Vector3& end, float power, int jumps, float duration,
                   bool snapping = false);
// Through the waypoints, starting where the transform is. Catmull-Rom paths are measured with
// `resolution` samples per segment so that the eased progress is a fraction of the length.
TweenPtr Path(Transform& transform, std::vector<Sys::Vector3> waypoints, float duration,
              PathType type = PathType::CatmullRom, int resolution = 10);
TweenPtr LocalPath(Transform& transform, std::vector<Sys::Vector3> waypoints, float duration,
                   PathType type = PathType::CatmullRom, int resolution = 10);

// Out along `punch` and back, oscillating `vibrato` times with falling strength; `elasticity`
// (0..1) is how far it swings past the start the other way. Ends exactly at the start.
TweenPtr PunchScale(Transform& transform, const Sys::Vector3& punch, float duration, int vibrato = 10,
                    float elasticity = 1.0f);
TweenPtr PunchPosition(Transform& transform, const Sys::Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f, bool snapping = false);
TweenPtr PunchRotation(Transform& transform, const Sys::Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
// Local position shaken around where it is: `vibrato` shakes per second towards random points
// within `strength` (per axis), each turned by up to `randomness` degrees from the reverse of the
// last one, shrinking to nothing with fadeOut; ends exactly at the start. The points are drawn from
// the App's cosmetic generator when the shake starts.
TweenPtr ShakePosition(Transform& transform, float duration, const Sys::Vector3& strength, int vibrato = 10,
                       float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
TweenPtr ShakeScale(Transform& transform, float duration, const Sys::Vector3& strength, int vibrato = 10,
                    float randomness = 90.0f, bool fadeOut = true);

// ---- rect transforms ----

TweenPtr AnchorPos(RectTransform& rect, const Sys::Vector2& end, float duration, bool snapping = false);
TweenPtr AnchorPosX(RectTransform& rect, float end, float duration, bool snapping = false);
TweenPtr AnchorPosY(RectTransform& rect, float end, float duration, bool snapping = false);
TweenPtr SizeDelta(RectTransform& rect, const Sys::Vector2& end, float duration, bool snapping = false);

// ---- tweens of other components (widgets build their shortcuts on these) ----

// Starts a tween made outside the factories; gives it back.
TweenPtr Start(TweenPtr tween);

// A value tween that writes to `target`: found by it (Kill, IsTweening) and killed unrendered once
// it is destroyed, like the factories' own.
template <class T, class G, class S>
std::shared_ptr<Tweener<T>> ToTarget(const Object& target, G getter, S setter, T end, float duration)
{
    auto tween = std::make_shared<Tweener<T>>(std::move(getter), std::move(setter), std::move(end),
                                              SecondsToDuration(duration));
    tween->SetGuard(&target);
    tween->SetTarget(&target);
    Start(tween);
    return tween;
}

// ---- finding tweens ----

// Kills the running tweens whose target is `target` (those in sequences go with their sequence);
// returns how many.
int Kill(const Object& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);
int ActiveCount();

} // namespace Tweens

} // namespace Engine
