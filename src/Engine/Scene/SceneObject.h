#pragma once
// A scene object: a named node of the scene tree with a transform (plain or rect) as its first
// component and any number of other components. It belongs to a scene (a root or below one), or
// to no scene at all: a template, which is never active, runs no callbacks, and serves as the
// original of copies (Instantiate). Objects in a scene are owned by the scene tree; a template's
// root is owned by whoever made it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Core/EngineFwd.h"
#include "Engine/Scene/Component.h"

namespace Sys {
class TypeInfo;
}

namespace Engine {

enum class TransformKind : std::uint8_t { Plain, Rect };

class SceneObject;

namespace Detail {
struct Lifecycle;
struct Hierarchy;
struct Cloner;
// Adds a made component to an object (the non-template part of AddComponent).
Component* AddMadeComponent(SceneObject& object, const std::shared_ptr<Component>& component);
// A rect transform takes the place of the plain one (AddComponent<RectTransform>).
RectTransform* AddRectTransform(SceneObject& object);
} // namespace Detail

class SceneObject final : public Object {
    SYS_OBJECT(SceneObject)

    class Passkey {
        Passkey() = default;
        friend class SceneObject;
    };

public:
    SceneObject(Passkey, std::string name, TransformKind kind);
    ~SceneObject() override;

    // A new object in the current App's active scene, or under `parent` (in its scene, or in its
    // template when the parent is a template object).
    static SceneObject* Create(std::string name = "New Object", Transform* parent = nullptr,
                               TransformKind kind = TransformKind::Plain);
    // A new object with a rect transform (a UI element).
    static SceneObject* CreateUI(std::string name, Transform* parent = nullptr)
    {
        return Create(std::move(name), parent, TransformKind::Rect);
    }
    // A template root in no scene; the caller owns it. Objects created under it are template
    // objects too.
    static std::shared_ptr<SceneObject> CreateTemplate(std::string name, TransformKind kind = TransformKind::Plain);

    const std::string& name() const override { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const noexcept { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const noexcept { return _tag == tag; }
    std::int32_t layer() const noexcept { return _layer; }
    // With `recursive`, every object below gets the layer too, inactive ones included.
    void SetLayer(std::int32_t layer, bool recursive = false);
    std::uint32_t hideFlags() const noexcept { return _hideFlags; }
    void SetHideFlags(std::uint32_t flags) noexcept { _hideFlags = flags; }

    bool activeSelf() const noexcept { return _activeSelf; }
    // Active itself, every parent active, and in a scene.
    bool activeInHierarchy() const noexcept { return _activeInHierarchy; }
    void SetActive(bool active);

    Transform& transform() const noexcept { return *_transform; }
    RectTransform* rectTransform() const noexcept;
    // Null for a template object.
    Scene* scene() const noexcept { return _scene; }
    bool isTemplate() const noexcept { return _scene == nullptr; }

    // Moves the object's root to the persistent scene, which scene changes leave alone.
    void MarkSurviveSceneChange();
    bool survivesSceneChange() const noexcept;

    // ---- components ----

    // Adds a new T (Awake and OnEnable run at once on an active object). Null when it cannot be
    // added: a second transform, or a destroyed object. A rect transform added to an object with a
    // plain one replaces it, keeping its placement and children.
    template <class T>
    T* AddComponent();
    // Adds a component of a registered component type (by type metadata); null when the type is
    // not a default-constructible component class.
    Component* AddComponent(const Sys::TypeInfo& type);

    std::span<const std::shared_ptr<Component>> components() const noexcept { return _components; }
    // The first component that is a T (a class or an interface).
    template <class T>
    T* GetComponent() const;
    template <class T>
    bool TryGetComponent(T*& result) const
    {
        result = GetComponent<T>();
        return result != nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& results) const;
    // Self first, then the children depth-first in sibling order. Without includeInactive only
    // objects active in the hierarchy are searched (for a template object: all of them).
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& results, bool includeInactive = false) const;
    // Self first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // ---- hierarchy (also through the transform) ----

    SceneObject* parent() const noexcept { return _parent; }
    std::size_t childCount() const noexcept { return _children.size(); }
    SceneObject* child(std::size_t index) const noexcept
    {
        return index < _children.size() ? _children[index].get() : nullptr;
    }

private:
    friend class Transform;
    friend class Component;
    friend class Scene;
    friend struct Detail::Lifecycle;
    friend struct Detail::Hierarchy;
    friend struct Detail::Cloner;

    friend Component* Detail::AddMadeComponent(SceneObject&, const std::shared_ptr<Component>&);
    friend RectTransform* Detail::AddRectTransform(SceneObject&);

    static std::shared_ptr<SceneObject> Make(std::string name, TransformKind kind);
    template <class T>
    bool VisitInChildren(bool includeInactive, const T& visit) const;
    void AttachComponent(const std::shared_ptr<Component>& component);
    RectTransform* ConvertToRect();

    std::string _name;
    std::string _tag = "Untagged";
    std::int32_t _layer = 0;
    std::uint32_t _hideFlags = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _destroying = false;
    bool _affectsLayout = false;
    Scene* _scene = nullptr;
    SceneObject* _parent = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::shared_ptr<SceneObject>> _children;
    std::vector<std::shared_ptr<Component>> _components; // [0] is the transform

    friend class RectTransform;
};

namespace Detail {
// A component as a T: a component class or an interface one implements.
template <class T>
T* CastComponent(const std::shared_ptr<Component>& component) noexcept
{
    return dynamic_cast<T*>(component.get());
}
} // namespace Detail

template <class T>
T* SceneObject::AddComponent()
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent adds components");
    if constexpr (std::is_same_v<T, RectTransform>) {
        return Detail::AddRectTransform(*this);
    } else {
        static_assert(!std::is_base_of_v<Transform, T>, "an object has exactly one transform");
        auto component = MakeObject<T>();
        return static_cast<T*>(Detail::AddMadeComponent(*this, component));
    }
}

template <class T>
T* SceneObject::GetComponent() const
{
    for (const auto& component : _components) {
        if (T* match = Detail::CastComponent<T>(component))
            return match;
    }
    return nullptr;
}

template <class T>
void SceneObject::GetComponents(std::vector<T*>& results) const
{
    for (const auto& component : _components) {
        if (T* match = Detail::CastComponent<T>(component))
            results.push_back(match);
    }
}

template <class T>
bool SceneObject::VisitInChildren(bool includeInactive, const T& visit) const
{
    if (!includeInactive && !isTemplate() && !_activeInHierarchy)
        return false;
    if (visit(*this))
        return true;
    for (const auto& child : _children) {
        if (child->VisitInChildren(includeInactive, visit))
            return true;
    }
    return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const
{
    T* result = nullptr;
    VisitInChildren(includeInactive, [&result](const SceneObject& object) {
        result = object.GetComponent<T>();
        return result != nullptr;
    });
    return result;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& results, bool includeInactive) const
{
    VisitInChildren(includeInactive, [&results](const SceneObject& object) {
        object.GetComponents<T>(results);
        return false;
    });
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const
{
    for (const SceneObject* object = this; object; object = object->_parent) {
        if (!includeInactive && !object->isTemplate() && !object->_activeInHierarchy)
            continue;
        if (T* match = object->GetComponent<T>())
            return match;
    }
    return nullptr;
}

// ---- Component's member templates (declared in Component.h) ----

template <class T>
T* Component::GetComponent() const
{
    return _owner ? _owner->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return _owner ? _owner->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
void Component::GetComponents(std::vector<T*>& results) const
{
    results.clear();
    if (_owner)
        _owner->GetComponents<T>(results);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& results, bool includeInactive) const
{
    results.clear();
    if (_owner)
        _owner->GetComponentsInChildren<T>(results, includeInactive);
}

} // namespace Engine

// AddComponent<RectTransform> needs the class.
#include "Engine/Scene/Transform.h"
