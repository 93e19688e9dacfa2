#pragma once
// Operations on engine objects and their transforms: layers, component lookup, creation and search
// by name; and adding a sequence to a set.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "Engine/Scene/SceneObject.h"
#include "Engine/Scene/Transform.h"

namespace Sys {
class TypeInfo;
}

namespace Platform::Utils {

class SceneObjectExtensions {
public:
    SceneObjectExtensions() = delete;

    // With `setRecursively`, every object below too, inactive ones included.
    static void SetLayer(Engine::SceneObject& object, std::int32_t layer, bool setRecursively);

    // A new object with a T, under `parent` when there is one; null when the T cannot be found.
    template <class T>
    static T* CreateSceneObject(std::string name, Engine::Transform* parent)
    {
        Engine::SceneObject* object = Engine::SceneObject::Create(std::move(name), parent);
        object->AddComponent<T>();
        return object->GetComponent<T>();
    }

    // On the object itself, else the first in its children by the engine's child search.
    template <class T>
    static bool TryGetComponentWithChildren(const Engine::SceneObject& object, T*& result)
    {
        result = object.GetComponent<T>();
        if (!result)
            result = object.GetComponentInChildren<T>();
        return result != nullptr;
    }
    static bool TryGetComponentWithChildren(const Engine::SceneObject& object, const Sys::TypeInfo& type,
                                            Engine::Component*& result);
};

class TransformExtensions {
public:
    TransformExtensions() = delete;

    static void SetLayer(Engine::Transform& transform, std::int32_t layer, bool setRecursively);
    // The direct lookup of `name` (a child name or a "a/b" path) first, then each child's own
    // search in order; null when nothing matches.
    static Engine::Transform* FindRecursively(const Engine::Transform& transform, std::string_view name);
};

class HashSetExtensions {
public:
    HashSetExtensions() = delete;

    // True when at least one item was not yet in the set.
    template <class Set, class Range>
    static bool AddRange(Set& set, const Range& items)
    {
        bool added = false;
        for (const auto& item : items)
            added = set.Add(item) || added;
        return added;
    }
};

} // namespace Platform::Utils
