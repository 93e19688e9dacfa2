/*
 * Works out a rectangle from anchors, pivot and size delta, and turns requested sizes and
 * positions back into those fields. Nothing derived is cached: rect() asks parentRect(), which
 * asks the parent's rect(), so a query climbs until a parent has no rect transform. The anchor,
 * pivot and size delta setters end in SizeChanged() when the value differs; a change of anchored
 * position alone marks no layout dirty.
 */
#include "Engine/Scene/RectTransform.h"

#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Vector2;
using Sys::Vector3;

RectTransform::RectTransform() noexcept : Transform(true) {}

RectTransform::~RectTransform() = default;

void RectTransform::OnCloneFrom(const Component& source, CloneContext& context)
{
    // The cast relies on the source being a RectTransform. The fields are written directly, past
    // the setters, so SizeChanged() does not run for them.
    Transform::OnCloneFrom(source, context);
    const auto& other = static_cast<const RectTransform&>(source);
    _anchorMin = other._anchorMin;
    _anchorMax = other._anchorMax;
    _anchoredPosition = other._anchoredPosition;
    _sizeDelta = other._sizeDelta;
    _pivot = other._pivot;
}

void RectTransform::SizeChanged()
{
    const SceneObject* owner = sceneObject();
    if (!owner || owner->isTemplate())
        return;
    const SceneObject* parentObject = owner->parent();
    // Either flag is enough: the object's own or its direct parent's. Ancestors further up are not
    // looked at here.
    if (owner->_affectsLayout || (parentObject && parentObject->_affectsLayout))
        Detail::Lifecycle::MarkLayoutDirty(*this);
}

void RectTransform::SetAnchorMin(const Vector2& value)
{
    if (_anchorMin.Equals(value))
        return;
    _anchorMin = value;
    SizeChanged();
}

void RectTransform::SetAnchorMax(const Vector2& value)
{
    if (_anchorMax.Equals(value))
        return;
    _anchorMax = value;
    SizeChanged();
}

void RectTransform::SetPivot(const Vector2& value)
{
    if (_pivot.Equals(value))
        return;
    _pivot = value;
    SizeChanged();
}

void RectTransform::SetAnchoredPosition(const Vector2& value) { _anchoredPosition = value; }

Vector3 RectTransform::anchoredPosition3D() const noexcept
{
    return {_anchoredPosition.x, _anchoredPosition.y, storedLocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& value)
{
    _anchoredPosition = Vector2(value.x, value.y);
    // Read, change z, write back: the stored x and y must survive, as x and y of the value go to
    // the anchored position instead.
    Vector3 stored = storedLocalPosition();
    stored.z = value.z;
    SetStoredLocalPosition(stored);
}

void RectTransform::SetSizeDelta(const Vector2& value)
{
    if (_sizeDelta.Equals(value))
        return;
    _sizeDelta = value;
    SizeChanged();
}

Vector2 RectTransform::offsetMin() const noexcept { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const noexcept
{
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::one - _pivot);
}

void RectTransform::SetOffsetMin(const Vector2& value)
{
    // Taken before the fields change, since offsetMin() reads them. The opposite corner stays put:
    // with pivot 0.5, size 100 and position 0, a value of -70 gives offset -20, position -10 and
    // size 120, so the corners lie at -70 and 50.
    const Vector2 offset = value - offsetMin();
    _anchoredPosition += Vector2::Scale(offset, Vector2::one - _pivot);
    SetSizeDelta(_sizeDelta - offset);
}

void RectTransform::SetOffsetMax(const Vector2& value)
{
    const Vector2 offset = value - offsetMax();
    _anchoredPosition += Vector2::Scale(offset, _pivot);
    SetSizeDelta(_sizeDelta + offset);
}

Sys::Rect RectTransform::parentRect() const noexcept
{
    const SceneObject* owner = sceneObject();
    const SceneObject* parentObject = owner ? owner->parent() : nullptr;
    const RectTransform* parent = parentObject ? parentObject->rectTransform() : nullptr;
    return parent ? parent->rect() : Sys::Rect::zero;
}

Sys::Rect RectTransform::rect() const noexcept
{
    const Sys::Rect parent = parentRect();
    // With anchors 0 and 1, a parent 200 wide and size delta -20, the width is 180, and pivot 0.5
    // puts x at -90.
    const Vector2 size = Vector2::Scale(_anchorMax - _anchorMin, parent.size()) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Sys::Rect& parent) const noexcept
{
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.5 give 0.5, the
    // middle of the parent.
    const Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return parent.position() + Vector2::Scale(anchor, parent.size());
}

Vector2 RectTransform::DerivedLocalPosition() const noexcept { return AnchorReference(parentRect()) + _anchoredPosition; }

void RectTransform::SetDerivedLocalPosition(const Vector2& value) noexcept
{
    _anchoredPosition = value - AnchorReference(parentRect());
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const noexcept
{
    const Sys::Rect r = rect();
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const noexcept
{
    auto corners = GetLocalCorners();
    for (auto& corner : corners)
        corner = TransformPoint(corner);
    return corners;
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const noexcept
{
    const auto world = GetWorldCorners();
    for (int i = 0; i < 4; ++i)
        corners[i] = world[static_cast<std::size_t>(i)];
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size)
{
    const int i = static_cast<int>(axis);
    Vector2 sizeDelta = _sizeDelta;
    // Takes off what the anchors' span already gives: size 150 in a parent 200 wide with anchors
    // 0.25 and 0.75 needs a delta of 50.
    sizeDelta[i] = size - parentRect().size()[i] * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sizeDelta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size)
{
    const int axis = edge == RectEdge::Top || edge == RectEdge::Bottom ? 1 : 0;
    const bool fromEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 anchorMin = _anchorMin;
    Vector2 anchorMax = _anchorMax;
    anchorMin[axis] = anchor;
    anchorMax[axis] = anchor;
    SetAnchorMin(anchorMin);
    SetAnchorMax(anchorMax);
    Vector2 sizeDelta = _sizeDelta;
    // The anchors now coincide on this axis and span nothing, so the size delta is the whole size.
    sizeDelta[axis] = size;
    SetSizeDelta(sizeDelta);
    Vector2 anchored = _anchoredPosition;
    // Measured to the pivot: inset 10 from the right, size 50 and pivot 0.5 give -35, so the right
    // side ends at -10.
    anchored[axis] = fromEnd ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    _anchoredPosition = anchored;
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::RectTransform, "Engine.RectTransform")
{
    t.Base<Engine::Transform>().Module("Engine");
}
