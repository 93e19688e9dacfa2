/*
 * Builds scene objects, links them into a scene or a template, and adds their components. Both
 * Create and CreateTemplate go through Make, so the transform sits in slot 0 of _components before
 * anything else can be added. Create sets the parent and scene links first and refreshes the
 * active state last, because that state follows from the links. Owning pointers live in _children,
 * _components and the scene's _roots; _parent, _scene and _transform are plain pointers into that
 * tree.
 */
#include "Engine/Scene/SceneObject.h"

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/RectTransform.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

std::shared_ptr<SceneObject> SceneObject::Make(std::string name, TransformKind kind)
{
    auto object = MakeObject<SceneObject>(Passkey{}, std::move(name), kind);
    std::shared_ptr<Transform> transform;
    if (kind == TransformKind::Rect)
        transform = MakeObject<RectTransform>();
    else
        transform = MakeObject<Transform>();
    // Attached before any other component, since ConvertToRect replaces index 0 as the transform.
    // _transform does not own it; the entry in _components keeps it alive.
    object->AttachComponent(transform);
    object->_transform = transform.get();
    return object;
}

// The kind is unused here because Make attaches the transform afterwards. Only SceneObject can
// make a Passkey, so other code cannot call this constructor although it is public.
SceneObject::SceneObject(Passkey, std::string name, TransformKind) : _name(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent, TransformKind kind)
{
    auto object = Make(std::move(name), kind);
    SceneObject* parentObject = parent ? parent->sceneObject() : nullptr;
    // A null parent, or one whose object is destroyed, gives a root in the active scene instead.
    // Under a template parent the copied _scene is null, which makes the child a template object
    // too.
    if (parentObject && !parentObject->IsDestroyed()) {
        object->_parent = parentObject;
        object->_scene = parentObject->_scene;
        parentObject->_children.push_back(object);
        Detail::Hierarchy::NotifyChildrenChanged(*parentObject);
        Detail::Hierarchy::ChildrenLayoutChanged(parentObject);
    } else {
        Scene& scene = App::Current().activeScene();
        object->_scene = &scene;
        scene._roots.push_back(object);
    }
    Detail::Lifecycle::RefreshActive(*object);
    return object.get();
}

std::shared_ptr<SceneObject> SceneObject::CreateTemplate(std::string name, TransformKind kind)
{
    return Make(std::move(name), kind);
}

void SceneObject::SetLayer(std::int32_t layer, bool recursive)
{
    _layer = layer;
    if (recursive) {
        for (auto& child : _children)
            child->SetLayer(layer, true);
    }
}

void SceneObject::SetActive(bool active)
{
    if (_activeSelf == active || IsDestroyed())
        return;
    _activeSelf = active;
    Detail::Lifecycle::RefreshActive(*this);
    Detail::Hierarchy::ChildrenLayoutChanged(_parent);
}

RectTransform* SceneObject::rectTransform() const noexcept
{
    // The isRect() test is what makes the static_cast valid.
    return _transform && _transform->isRect() ? static_cast<RectTransform*>(_transform) : nullptr;
}

void SceneObject::MarkSurviveSceneChange()
{
    // The whole tree moves: called on a grandchild, this still takes the root and everything below
    // it.
    SceneObject* root = this;
    while (root->_parent)
        root = root->_parent;
    if (!root->_scene) {
        Debug::LogError("a template object cannot survive scene changes ('" + _name + "')");
        return;
    }
    Scene& persistent = root->_scene->app().persistentScene();
    if (root->_scene == &persistent)
        return;
    // keep owns the root between leaving its old list and joining the persistent one.
    auto keep = Detail::Hierarchy::Unlink(*root);
    persistent._roots.push_back(keep);
    Detail::Hierarchy::SetScene(*root, &persistent);
}

bool SceneObject::survivesSceneChange() const noexcept { return _scene && _scene->isPersistent(); }

void SceneObject::AttachComponent(const std::shared_ptr<Component>& component)
{
    component->_owner = this;
    _components.push_back(component);
    if (component->AffectsLayout())
        _affectsLayout = true;
}

Component* SceneObject::AddComponent(const Sys::TypeInfo& type)
{
    if (!type.IsAssignableTo(Sys::TypeOf<Component>()) || !type.CanCreate())
        return nullptr;
    // Must stay ahead of the Transform test below, which a rect transform would pass as well: this
    // type converts the existing transform, while other transform types are refused.
    if (&type == &Sys::TypeOf<RectTransform>())
        return Detail::AddRectTransform(*this);
    if (type.IsAssignableTo(Sys::TypeOf<Transform>()))
        return nullptr;
    auto component = std::dynamic_pointer_cast<Component>(type.Create().GetObject());
    if (!component)
        return nullptr;
    Detail::ObjectAccess::Adopt(component);
    return Detail::AddMadeComponent(*this, component);
}

RectTransform* SceneObject::ConvertToRect()
{
    if (RectTransform* rect = rectTransform())
        return rect;
    const std::shared_ptr<Component> keep = _components[0]; // the old transform, until it is marked
    Transform* old = _transform;
    const Sys::Vector3 position = old->localPosition();
    auto rect = MakeObject<RectTransform>();
    rect->_owner = this;
    rect->SetLocalRotation(old->localRotation());
    rect->SetLocalScale(old->localScale());
    // The owning slot and the plain pointer switch together, or _transform would still name the
    // old component. AttachComponent would not do here, as it appends instead of replacing index
    // 0.
    _components[0] = rect;
    _transform = rect.get();
    rect->SetLocalPosition(position);
    old->_owner = nullptr;
    Detail::ObjectAccess::MarkDestroyed(*old);
    return rect.get();
}

namespace Detail {

Component* AddMadeComponent(SceneObject& object, const std::shared_ptr<Component>& component)
{
    if (object.IsDestroyed() || object._destroying)
        return nullptr;
    object.AttachComponent(component);
    // Activation runs Awake and OnEnable, which may destroy the new component; that is why
    // IsDestroyed is asked again below and the result can be null.
    if (object._activeInHierarchy)
        Lifecycle::ActivateComponent(*component);
    if (Lifecycle::AffectsLayout(*component) && !component->IsDestroyed()) {
        if (RectTransform* rect = object.rectTransform())
            Lifecycle::MarkLayoutDirty(*rect);
    }
    return component->IsDestroyed() ? nullptr : component.get();
}

RectTransform* AddRectTransform(SceneObject& object)
{
    // An existing rect transform gives null here, whereas ConvertToRect would return it.
    if (object.IsDestroyed() || object.rectTransform())
        return nullptr;
    return object.ConvertToRect();
}

} // namespace Detail

} // namespace Engine

SYS_DEFINE_TYPE(Engine::SceneObject, "Engine.SceneObject")
{
    t.Base<Engine::Object>().Module("Engine");
}
