#pragma once
// Copying and destroying scene objects.
//
// Instantiate makes a deep copy of an object and everything below it: objects (name, tag, layer,
// own active flag, hide flags), components of the same exact types, and their state. A component's
// state is its type table's fields (every registered instance field that is not NonSerialized,
// of its class and each registered base below Engine::Component), then whatever OnCloneFrom adds
// (the engine's own components copy themselves there). A reference field (std::weak_ptr,
// std::shared_ptr or Sys::Box, also inside structures, lists, arrays and optional values) that points
// at an object or component inside the copied tree points at its copy; one that points outside
// keeps pointing there. Every component type of the tree must be registered (SYS_OBJECT and a table)
// and default-constructible; an unregistered one is an InvalidOperationException naming it, before
// anything is made. The copy's root is named "<original's name>(Clone)".
//
// The copy is placed under `parent` (or as a root of the App's active scene) and then activated:
// Awake and OnEnable run in tree order, before Instantiate returns.
//
// Destroy queues an object or component for destruction at the end of the frame (the Destroy
// phase), or after a delay of scaled time; until then it stays fully alive. DestroyImmediate
// destroys at once: OnDisable of every enabled component of the subtree (parents first), then
// OnDestroy of every awoken one, then the tree lets go of it and every handle reads as none.
// A transform cannot be destroyed on its own (logged and ignored).

#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Shared/Base/Sys/Math/Quaternion.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Types/Box.h"

namespace Engine {

class SceneObject;
class Transform;

class CloneContext {
public:
    // The copy of an object or component of the copied tree, or null.
    const std::shared_ptr<Sys::Object>* FindCopy(const Sys::Object* original) const noexcept;

    template <class T>
    T* Remap(T* original) const noexcept
    {
        if (!original)
            return nullptr;
        const Sys::Object* key = SysObjectOf(original);
        const auto* copy = key ? FindCopy(key) : nullptr;
        return copy ? dynamic_cast<T*>(copy->get()) : original;
    }
    template <class T>
    std::shared_ptr<T> Remap(const std::shared_ptr<T>& original) const noexcept
    {
        if (!original)
            return nullptr;
        const Sys::Object* key = SysObjectOf(original.get());
        const auto* copy = key ? FindCopy(key) : nullptr;
        if (!copy)
            return original;
        T* cast = dynamic_cast<T*>(copy->get());
        return cast ? std::shared_ptr<T>(*copy, cast) : original;
    }
    template <class T>
    std::weak_ptr<T> Remap(const std::weak_ptr<T>& original) const noexcept
    {
        auto locked = original.lock();
        if (!locked)
            return original;
        return Remap(locked);
    }
    // A reference box pointing into the copied tree points at the copy; anything else is kept.
    Sys::Box Remap(const Sys::Box& original) const;

    void Add(const Sys::Object* original, std::shared_ptr<Sys::Object> copy);

private:
    template <class T>
    static const Sys::Object* SysObjectOf(T* pointer) noexcept
    {
        if constexpr (std::is_base_of_v<Sys::Object, T>)
            return static_cast<const Sys::Object*>(pointer);
        else
            return dynamic_cast<const Sys::Object*>(pointer);
    }
    std::unordered_map<const Sys::Object*, std::shared_ptr<Sys::Object>> _copies;
};

// A copy of `original` under `parent`; with worldPositionStays the copy keeps the original's world
// placement, otherwise its local one.
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
// A copy placed at a world position and rotation.
SceneObject* Instantiate(const SceneObject& original, const Sys::Vector3& position, const Sys::Quaternion& rotation,
                         Transform* parent = nullptr);

namespace Detail {
// Instantiate, and the copy of `original`'s component `component`.
Sys::Object* InstantiateFor(const Sys::Object& component, Transform* parent, bool worldPositionStays);
} // namespace Detail

// Copies the component's object and gives the copy's counterpart of the component.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false)
{
    return dynamic_cast<T*>(Detail::InstantiateFor(component, parent, worldPositionStays));
}

// The engine's asynchronous instantiation: the copy is made in the Update phase of the next frame
// (after the Update callbacks), and the task completes there with the copy (a list of one object;
// empty when the original or the parent was destroyed meanwhile).
Sys::Task<std::vector<Ref<SceneObject>>> InstantiateAsync(const SceneObject& original, Transform* parent = nullptr,
                                                         bool worldPositionStays = false);

void Destroy(Object* object, float delaySeconds = 0.0f);
void DestroyImmediate(Object* object);

} // namespace Engine
