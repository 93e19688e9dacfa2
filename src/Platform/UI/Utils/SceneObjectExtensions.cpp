/*
 * Sets layers and searches an object or transform hierarchy for a component type or a name. The
 * transform version of the layer call goes through the object version, which leaves the work to
 * the engine.
 */
#include "Platform/UI/Utils/SceneObjectExtensions.h"

#include <vector>

#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Utils {

void SceneObjectExtensions::SetLayer(Engine::SceneObject& object, std::int32_t layer, bool setRecursively)
{
    object.SetLayer(layer, setRecursively);
}

bool SceneObjectExtensions::TryGetComponentWithChildren(const Engine::SceneObject& object, const Sys::TypeInfo& type,
                                                        Engine::Component*& result)
{
    // Cleared first, so after a failed search the caller holds null and not an older pointer.
    result = nullptr;
    std::vector<Engine::Component*> found;
    object.GetComponents(found);
    object.GetComponentsInChildren(found);
    for (Engine::Component* component : found) {
        // A component of a type derived from the requested one matches too, and the first match in
        // list order wins.
        if (component->GetType().IsAssignableTo(type)) {
            result = component;
            return true;
        }
    }
    return false;
}

void TransformExtensions::SetLayer(Engine::Transform& transform, std::int32_t layer, bool setRecursively)
{
    SceneObjectExtensions::SetLayer(*transform.sceneObject(), layer, setRecursively);
}

Engine::Transform* TransformExtensions::FindRecursively(const Engine::Transform& transform, std::string_view name)
{
    // Asked before descending, so a direct child wins over a deeper one: with children a (holding
    // its own b) and b, a search for "b" gives the direct child, not the one inside a.
    if (Engine::Transform* direct = transform.Find(name))
        return direct;
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        if (Engine::Transform* found = FindRecursively(transform.GetChild(i), name))
            return found;
    }
    return nullptr;
}

} // namespace Platform::Utils
