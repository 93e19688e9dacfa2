/*
 * Moves a content rectangle inside a view by writing its anchored position, with limits worked out
 * from both boxes in the view's local space. Pointer drags come in through FollowDrag, which
 * converts them and calls BeginDrag, Drag and EndDrag; wheel steps go to Scroll. LateUpdate runs
 * the glide or the spring back, samples the drag speed and reports movement. They share the
 * velocity and the dragging flag: a drag feeds the velocity, and its release lets LateUpdate spend
 * it.
 */
#include "Engine/UI/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "Engine/Runtime/Time.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Shared/Base/Sys/Math/Mathf.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Vector2;
using Sys::Vector3;

ScrollRect::ScrollRect() noexcept = default;
ScrollRect::~ScrollRect() = default;

RectTransform* ScrollRect::content() const noexcept { return Live(_content); }
void ScrollRect::SetContent(RectTransform* content) { _content = WeakOf(content); }
RectTransform* ScrollRect::viewport() const noexcept { return Live(_viewport); }
void ScrollRect::SetViewport(RectTransform* viewport) { _viewport = WeakOf(viewport); }

RectTransform* ScrollRect::viewRect() const noexcept
{
    RectTransform* view = viewport();
    return view ? view : rectTransform();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const
{
    const RectTransform* view = viewRect();
    if (!view)
        return {};
    const Sys::Rect r = view->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const
{
    const RectTransform* view = viewRect();
    const RectTransform* target = content();
    if (!view || !target)
        return {};
    // Starts inside out, so the first corner sets both ends. Taking the corners in view space
    // gives the enclosing box even if the content is rotated or scaled.
    Bounds bounds{Vector2(Sys::Mathf::Infinity, Sys::Mathf::Infinity),
                  Vector2(Sys::Mathf::NegativeInfinity, Sys::Mathf::NegativeInfinity)};
    for (const Vector3& corner : target->GetWorldCorners()) {
        const Vector3 local = view->InverseTransformPoint(corner);
        bounds.min = Vector2::Min(bounds.min, Vector2(local.x, local.y));
        bounds.max = Vector2::Max(bounds.max, Vector2(local.x, local.y));
    }
    // Content smaller than the view counts as the view's size, kept around the content's pivot.
    const Bounds viewBounds = ViewBounds();
    const Vector2 pivot = target->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Content 60 wide in a view 100 wide has excess 40; with pivot 0.25 the box grows by 10 at
        // the minimum and 30 at the maximum. It then matches the view, so nothing is left to
        // scroll.
        const float excess = viewBounds.size()[axis] - bounds.size()[axis];
        if (excess > 0.0f) {
            bounds.min[axis] -= excess * pivot[axis];
            bounds.max[axis] += excess * (1.0f - pivot[axis]);
        }
    }
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(const Bounds& view, const Bounds& content, const Vector2& delta) const
{
    Vector2 offset{};
    if (_movementType == MovementType::Unrestricted)
        return offset;
    const Vector2 min = content.min + delta;
    const Vector2 max = content.max + delta;
    const bool scrolls[2] = {_horizontal, _vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!scrolls[axis])
            continue;
        // With a view of 0 to 100 and content of 0 to 300, a delta of 20 gives -20, and a delta of
        // -250 puts the maximum at 50 and gives 50. ContentBounds is at least view-sized, so both
        // ends do not gape at once.
        if (min[axis] > view.min[axis])
            offset[axis] = view.min[axis] - min[axis];
        else if (max[axis] < view.max[axis])
            offset[axis] = view.max[axis] - max[axis];
    }
    return offset;
}

float ScrollRect::GetNormalized(int axis) const
{
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden = content.size()[axis] - view.size()[axis];
    // Nothing is hidden when the content fits, and there is nothing to divide by; the answer is
    // then 1 or 0 by which side the content sits on.
    if (hidden <= 0.0f)
        return view.min[axis] > content.min[axis] ? 1.0f : 0.0f;
    // View 0 to 100 and content -50 to 250: 200 is hidden, 50 of it before the view, so 0.25.
    return (view.min[axis] - content.min[axis]) / hidden;
}

void ScrollRect::SetNormalized(float value, int axis)
{
    RectTransform* target = content();
    if (!target)
        return;
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    const float hidden = content.size()[axis] - view.size()[axis];
    // The inverse of GetNormalized: 0.25 with 200 hidden wants the content's minimum 50 before the
    // view's. The value is not clamped, so 1.5 goes past the end.
    const float wantedMin = view.min[axis] - value * hidden;
    Vector2 anchored = target->anchoredPosition();
    const float moved = anchored[axis] + wantedMin - content.min[axis];
    // Moves of a hundredth of a unit or less are dropped. A real move stops the glide on this
    // axis, which would otherwise carry the content off again.
    if (std::fabs(anchored[axis] - moved) > 0.01f) {
        anchored[axis] = moved;
        target->SetAnchoredPosition(anchored);
        _velocity[axis] = 0.0f;
    }
}

Vector2 ScrollRect::normalizedPosition() const { return {GetNormalized(0), GetNormalized(1)}; }

void ScrollRect::SetNormalizedPosition(const Vector2& value)
{
    SetNormalized(value.x, 0);
    SetNormalized(value.y, 1);
}

float ScrollRect::horizontalNormalizedPosition() const { return GetNormalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalized(value, 0); }
float ScrollRect::verticalNormalizedPosition() const { return GetNormalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalized(value, 1); }

void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    RectTransform* target = content();
    if (!target)
        return;
    const Vector2 current = target->anchoredPosition();
    // A locked axis keeps its present value, whatever Drag, Scroll or LateUpdate worked out for
    // it. SetNormalized writes directly and is not held by this.
    if (!_horizontal)
        position.x = current.x;
    if (!_vertical)
        position.y = current.y;
    if (!position.Equals(current))
        target->SetAnchoredPosition(position);
}

void ScrollRect::BeginDrag(const Vector2& localPointer)
{
    RectTransform* target = content();
    if (!target)
        return;
    _dragging = true;
    _velocity = Vector2::zero;
    // Drag works from these two starting points rather than from step to step, so rounding and the
    // elastic damping do not pile up over a long drag.
    _pointerStart = localPointer;
    _contentStart = target->anchoredPosition();
}

namespace {
// Pulling content past its end moves it less and less (the elastic edge).
float RubberDelta(float overStretching, float viewSize)
{
    if (viewSize == 0.0f)
        return 0.0f;
    // Rises from 0 towards 1 as the pull grows, so the result stays below the view size: 100 past
    // the end of a 100-unit view gives 1 - 1/1.55 of it, about 35 units.
    const float pull = 1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f);
    return pull * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}
} // namespace

void ScrollRect::Drag(const Vector2& localPointer)
{
    RectTransform* target = content();
    if (!_dragging || !target)
        return;
    Vector2 position = _contentStart + (localPointer - _pointerStart);
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    // Measured at the wanted position, so adding it puts the content exactly on the edge. The
    // elastic case then gives part back: an offset of -100 in a 100-unit view ends about 35 past
    // the edge.
    const Vector2 offset = CalculateOffset(view, content, position - target->anchoredPosition());
    position += offset;
    if (_movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f)
                position[axis] -= RubberDelta(offset[axis], view.size()[axis]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::EndDrag() { _dragging = false; }

void ScrollRect::FollowDrag(DragPhase phase, const PointerEventData& data)
{
    // Handled before the lookups below, so a drag ends even when the view is gone or the pointer's
    // ray misses its plane.
    if (phase == DragPhase::End) {
        EndDrag();
        return;
    }
    RectTransform* view = viewRect();
    if (!view)
        return;
    const Canvas* canvas = GetComponentInParent<Canvas>();
    Vector2 local{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, data.position,
                                                                  canvas ? canvas->eventCamera() : nullptr, local))
        return;
    if (phase == DragPhase::Begin)
        BeginDrag(local);
    else
        Drag(local);
}

void ScrollRect::Scroll(const Vector2& delta)
{
    RectTransform* target = content();
    if (!target)
        return;
    Vector2 step(delta.x, -delta.y);
    if (_vertical && !_horizontal) {
        // A one-axis view takes the stronger component: a vertical one given (3, 1) has step (3,
        // -1) and so moves by 3 along y, before sensitivity.
        if (std::fabs(step.x) > std::fabs(step.y))
            step.y = step.x;
        step.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(step.y) > std::fabs(step.x))
            step.x = step.y;
        step.y = 0.0f;
    }
    Vector2 position = target->anchoredPosition() + step * _scrollSensitivity;
    if (_movementType == MovementType::Clamped)
        position += CalculateOffset(ViewBounds(), ContentBounds(), position - target->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate()
{
    RectTransform* target = content();
    if (!target)
        return;
    const float dt = Time::unscaledDeltaTime();
    const Bounds view = ViewBounds();
    const Bounds bounds = ContentBounds();
    const Vector2 offset = CalculateOffset(view, bounds, Vector2::zero);
    if (!_dragging && dt > 0.0f && (!offset.Equals(Vector2::zero) || !_velocity.Equals(Vector2::zero))) {
        Vector2 position = target->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if (_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                // Springs towards the edge, with offset as the remaining distance and speed
                // updated by the call. Slow speeds are cut to 0, but a remaining offset starts the
                // spring again next frame.
                position[axis] = Sys::Mathf::SmoothDamp(position[axis], position[axis] + offset[axis], speed,
                                                       _elasticity, Sys::Mathf::Infinity, dt);
                if (std::fabs(speed) < 1.0f)
                    speed = 0.0f;
                _velocity[axis] = speed;
            } else if (_inertia) {
                // The power makes the decay independent of frame rate: at the default 0.135, a
                // speed of 1000 is down to 135 after one second, in however many frames.
                _velocity[axis] *= std::pow(_decelerationRate, dt);
                if (std::fabs(_velocity[axis]) < 1.0f)
                    _velocity[axis] = 0.0f;
                position[axis] += _velocity[axis] * dt;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (_movementType == MovementType::Clamped)
            position += CalculateOffset(view, bounds, position - target->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        // Needs the last frame's position, so it must run before that is overwritten below. The
        // blend smooths uneven pointer steps: at 0.02 s a frame, the velocity goes a fifth of the
        // way to the new reading.
        const Vector2 velocity = (target->anchoredPosition() - _previousPosition) / dt;
        _velocity = Vector2::Lerp(_velocity, velocity, dt * 10.0f);
    }
    const Vector2 now = target->anchoredPosition();
    if (!_hasPrevious || !now.Equals(_previousPosition)) {
        // The first pass after enabling only records the position. It is stored before the event
        // is raised, so a move made by a listener is noticed on the next frame.
        const bool report = _hasPrevious;
        _previousPosition = now;
        _hasPrevious = true;
        if (report)
            onValueChanged.Invoke(normalizedPosition());
    }
}

void ScrollRect::OnEnable()
{
    _hasPrevious = false;
    _velocity = Vector2::zero;
}

void ScrollRect::OnDisable() { _dragging = false; }

void ScrollRect::OnCloneFrom(const Component& source, CloneContext& context)
{
    const auto& other = static_cast<const ScrollRect&>(source);
    // Only the settings and the two references are carried over; drag, velocity and last position
    // are not, so a copy does not inherit a movement under way.
    _content = context.Remap(other._content);
    _viewport = context.Remap(other._viewport);
    _horizontal = other._horizontal;
    _vertical = other._vertical;
    _movementType = other._movementType;
    _elasticity = other._elasticity;
    _inertia = other._inertia;
    _decelerationRate = other._decelerationRate;
    _scrollSensitivity = other._scrollSensitivity;
}

SYS_DEFINE_TYPE_OF(MovementType, "Engine.MovementType")
{
    t.Module("Engine");
    t.Member("Unrestricted", MovementType::Unrestricted).Member("Elastic", MovementType::Elastic);
    t.Member("Clamped", MovementType::Clamped);
}

} // namespace Engine

namespace {
std::shared_ptr<Engine::RectTransform> Shared(Engine::RectTransform* rect)
{
    return Engine::Ref<Engine::RectTransform>(rect).Lock();
}
} // namespace

SYS_DEFINE_TYPE(Engine::ScrollRect, "Engine.ScrollRect")
{
    using S = Engine::ScrollRect;
    using R = std::shared_ptr<Engine::RectTransform>;
    t.Base<Engine::Component>().Module("Engine");
    // The setters keep only a weak reference, so assigning these properties does not keep the
    // rectangle alive.
    t.Property("content", +[](S& s) { return Shared(s.content()); }).Setter(+[](S& s, R r) { s.SetContent(r.get()); });
    t.Property("viewport", +[](S& s) { return Shared(s.viewport()); }).Setter(+[](S& s, R r) { s.SetViewport(r.get()); });
    t.Property("horizontal", &S::horizontal).Setter(&S::SetHorizontal);
    t.Property("vertical", &S::vertical).Setter(&S::SetVertical);
    t.Property("movementType", &S::movementType).Setter(&S::SetMovementType);
    t.Property("elasticity", &S::elasticity).Setter(&S::SetElasticity);
    t.Property("inertia", &S::inertia).Setter(&S::SetInertia);
    t.Property("decelerationRate", &S::decelerationRate).Setter(&S::SetDecelerationRate);
    t.Property("scrollSensitivity", &S::scrollSensitivity).Setter(&S::SetScrollSensitivity);
}
