/*
 * Keeps each object's position, rotation and scale relative to its parent and works out world
 * values by walking up the parents on every call, with nothing cached. The tree links themselves
 * live in SceneObject; a transform reaches them through its owner, so one without an owner acts as
 * a root with no children. SetParent and SetSiblingIndex change those links, then notify the
 * hierarchy and layout code. For rect transforms x and y of the local position are derived, so
 * code here reads it through localPosition() and not from the field.
 */
#include "Engine/Scene/Transform.h"

#include <algorithm>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

using Sys::Quaternion;
using Sys::Vector2;
using Sys::Vector3;

namespace {

// Componentwise division where a zero scale maps to zero (a collapsed axis has no inverse).
Vector3 DivideSafe(const Vector3& v, const Vector3& scale) noexcept
{
    // Only an exact zero is caught: (6, 4, 5) by (2, 0, 1) gives (3, 0, 5).
    return {scale.x != 0.0f ? v.x / scale.x : 0.0f, scale.y != 0.0f ? v.y / scale.y : 0.0f,
            scale.z != 0.0f ? v.z / scale.z : 0.0f};
}

} // namespace

Transform::Transform() noexcept : Transform(false) {}

Transform::Transform(bool isRect) noexcept : _isRect(isRect)
{
    MarkAsTransform();
}

Transform::~Transform() = default;

void Transform::OnCloneFrom(const Component& source, CloneContext&)
{
    // The cast is unchecked, so the source must be a Transform. The stored fields are copied as
    // they are, and parent links are left alone.
    const auto& other = static_cast<const Transform&>(source);
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
}

// Leaves z untouched; SetLocalPosition writes that itself.
void Transform::SetDerivedLocalPosition(const Vector2& value) noexcept
{
    _localPosition.x = value.x;
    _localPosition.y = value.y;
}

// ---- hierarchy ----

Transform* Transform::parent() const noexcept
{
    const SceneObject* object = sceneObject();
    // Null for a root, and also for a transform that has lost its owner, such as the one
    // ConvertToRect replaced.
    return object && object->_parent ? object->_parent->_transform : nullptr;
}

Transform& Transform::root() const noexcept
{
    // A transform without a parent is its own root.
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform&>(*t);
}

std::size_t Transform::childCount() const noexcept
{
    const SceneObject* object = sceneObject();
    return object ? object->_children.size() : 0;
}

Transform& Transform::GetChild(std::size_t index) const
{
    const SceneObject* object = sceneObject();
    if (!object || index >= object->_children.size())
        throw Sys::ArgumentOutOfRangeException("index", "Transform child out of bounds");
    return *object->_children[index]->_transform;
}

Transform* Transform::Find(std::string_view path) const
{
    const SceneObject* current = sceneObject();
    if (!current || path.empty())
        return nullptr;
    // Each round takes one name and looks only at direct children. "Body/Arm" first gives name
    // "Body" and path "Arm", then name "Arm" and an empty path, which ends the loop. The first
    // child with a matching name wins, inactive or not, and there is no going back: if a second
    // "Body" holds the "Arm", the result is null.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const auto& child : current->_children) {
            if (child->_name == name) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current->_transform;
}

bool Transform::IsChildOf(const Transform& ancestor) const noexcept
{
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

std::size_t Transform::GetSiblingIndex() const noexcept
{
    const SceneObject* object = sceneObject();
    const auto* siblings = object ? Detail::Hierarchy::Siblings(*object) : nullptr;
    // 0 therefore also means that there is no sibling list, not just first place.
    if (!siblings)
        return 0;
    for (std::size_t i = 0; i < siblings->size(); ++i) {
        if ((*siblings)[i].get() == object)
            return i;
    }
    return 0;
}

void Transform::SetSiblingIndex(std::ptrdiff_t index)
{
    SceneObject* object = sceneObject();
    auto* siblings = object ? Detail::Hierarchy::Siblings(*object) : nullptr;
    if (!siblings || siblings->empty())
        return;
    const auto last = static_cast<std::ptrdiff_t>(siblings->size()) - 1;
    // Out-of-range values are pulled in: among four siblings -1 becomes 0 and 99 becomes 3.
    const auto target = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, last));
    const std::size_t current = GetSiblingIndex();
    if (current == target)
        return;
    // A copy of the owning pointer, so that the erase cannot destroy the object. The target is the
    // final index: moving A to 2 in A B C D leaves B C D after the erase and B C A D after the
    // insert.
    auto keep = (*siblings)[current];
    siblings->erase(siblings->begin() + static_cast<std::ptrdiff_t>(current));
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(target), keep);
    if (SceneObject* parentObject = object->_parent) {
        Detail::Hierarchy::NotifyChildrenChanged(*parentObject);
        Detail::Hierarchy::ChildrenLayoutChanged(parentObject);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    SceneObject* self = sceneObject();
    if (!self || self->IsDestroyed() || self->_destroying)
        return;
    SceneObject* parentObject = newParent ? newParent->sceneObject() : nullptr;
    if (newParent && (!parentObject || parentObject->IsDestroyed() || parentObject->_destroying))
        return;
    // Asking for the current parent changes nothing, with one exception: a template root given a
    // null parent goes on and becomes a root of the active scene.
    if (parentObject == self->_parent && (parentObject || self->_scene))
        return;
    // Walks up from the new parent; meeting this object on the way would close the tree into a
    // loop, and the parent walks in this class would never end.
    for (const SceneObject* a = parentObject; a; a = a->_parent) {
        if (a == self) {
            Debug::LogError("'" + self->_name + "' cannot become a child of itself or of an object below it");
            return;
        }
    }
    Vector3 worldPosition;
    Quaternion worldRotation;
    Vector3 worldScale;
    // Must be read before Unlink, while the walk still goes through the old parents.
    if (worldPositionStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }
    SceneObject* oldParent = self->_parent;
    // keep holds ownership until the object is in its new list.
    auto keep = Detail::Hierarchy::Unlink(*self);
    Scene* scene;
    if (parentObject) {
        self->_parent = parentObject;
        parentObject->_children.push_back(keep);
        // Null under a template parent, so the moved object becomes part of the template.
        scene = parentObject->_scene;
    } else {
        scene = self->_scene ? self->_scene : &App::Current().activeScene();
        scene->_roots.push_back(keep);
    }
    if (scene != self->_scene)
        Detail::Hierarchy::SetScene(*self, scene);
    // The new links are in place by now, so these setters convert the saved world values into the
    // new parent's space. A world scale of 6 under a parent scale of 2 gives a local scale of 3;
    // an axis the parent scales to zero gets 0.
    if (worldPositionStays) {
        SetRotation(worldRotation);
        const Transform* p = parent();
        SetLocalScale(p ? DivideSafe(worldScale, p->lossyScale()) : worldScale);
        SetPosition(worldPosition);
    }
    if (RectTransform* rect = self->rectTransform())
        rect->SizeChanged();
    Detail::Hierarchy::NotifyParentChanged(*self);
    if (oldParent) {
        Detail::Hierarchy::NotifyChildrenChanged(*oldParent);
        Detail::Hierarchy::ChildrenLayoutChanged(oldParent);
    }
    if (parentObject) {
        Detail::Hierarchy::NotifyChildrenChanged(*parentObject);
        Detail::Hierarchy::ChildrenLayoutChanged(parentObject);
    }
    // Comes after all links are set, since the new parent or scene can change whether the object
    // is active.
    Detail::Lifecycle::RefreshActive(*self);
}

// ---- placement ----

Vector3 Transform::localPosition() const noexcept
{
    if (!_isRect)
        return _localPosition;
    const Vector2 xy = DerivedLocalPosition();
    return {xy.x, xy.y, _localPosition.z};
}

void Transform::SetLocalPosition(const Vector3& value)
{
    if (_isRect) {
        SetDerivedLocalPosition(Vector2(value.x, value.y));
        _localPosition.z = value.z;
    } else {
        _localPosition = value;
    }
}

void Transform::SetLocalRotation(const Quaternion& value) { _localRotation = value; }

void Transform::SetLocalScale(const Vector3& value) { _localScale = value; }

Vector3 Transform::position() const noexcept
{
    const Transform* p = parent();
    // The local position is a point in the parent's space, so the parent converts it, not this
    // transform.
    return p ? p->TransformPoint(localPosition()) : localPosition();
}

void Transform::SetPosition(const Vector3& value)
{
    const Transform* p = parent();
    SetLocalPosition(p ? p->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const noexcept
{
    Quaternion result = _localRotation;
    // Parents multiply from the left: for grandparent G, parent P and own rotation S the result is
    // G * P * S.
    for (const Transform* p = parent(); p; p = p->parent())
        result = p->_localRotation * result;
    return result;
}

void Transform::SetRotation(const Quaternion& value)
{
    const Transform* p = parent();
    // Cancels the parent's world rotation, so that parent rotation times local rotation gives the
    // value again.
    SetLocalRotation(p ? Quaternion::Inverse(p->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const noexcept
{
    // A plain product per axis that ignores rotations, so it is only approximate below a rotated
    // parent with uneven scale.
    Vector3 result = _localScale;
    for (const Transform* p = parent(); p; p = p->parent())
        result = Vector3::Scale(p->_localScale, result);
    return result;
}

void Transform::Translate(const Vector3& translation, Space relativeTo)
{
    // A Self translation is turned by the world rotation but not scaled, so its length is in world
    // units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo)
{
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes.
    if (relativeTo == Space::Self)
        SetLocalRotation(_localRotation * turn);
    else
        SetRotation(turn * rotation());
}

// ---- conversions ----

Vector3 Transform::TransformPoint(const Vector3& localPoint) const noexcept
{
    Vector3 v = localPoint;
    // Each level scales, then rotates, then moves. With scale 2, no rotation and position (5, 0,
    // 0), the point (1, 0, 0) becomes (7, 0, 0).
    for (const Transform* t = this; t; t = t->parent())
        v = t->_localRotation * Vector3::Scale(v, t->_localScale) + t->localPosition();
    return v;
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const noexcept
{
    const Transform* p = parent();
    // The recursion undoes the outermost parent first and this transform last, in reverse order of
    // TransformPoint: (7 - 5) / 2 gives 1 again. A zero scale gives 0 on that axis, so such a
    // point does not survive the round trip.
    const Vector3 inParent = p ? p->InverseTransformPoint(worldPoint) : worldPoint;
    return DivideSafe(Quaternion::Inverse(_localRotation) * (inParent - localPosition()), _localScale);
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const noexcept
{
    // Rotation only: scale and position play no part, so the length is kept.
    return rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const noexcept
{
    return Quaternion::Inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const noexcept
{
    Vector3 v = localVector;
    // As TransformPoint but without the positions, which suits offsets: they scale and turn but do
    // not move.
    for (const Transform* t = this; t; t = t->parent())
        v = t->_localRotation * Vector3::Scale(v, t->_localScale);
    return v;
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const noexcept
{
    const Transform* p = parent();
    const Vector3 inParent = p ? p->InverseTransformVector(worldVector) : worldVector;
    return DivideSafe(Quaternion::Inverse(_localRotation) * inParent, _localScale);
}

} // namespace Engine

SYS_DEFINE_TYPE(Engine::Transform, "Engine.Transform")
{
    t.Base<Engine::Component>().Module("Engine");
}
