/*
 * Hands out a scene's roots in list order as raw pointers, while the scene's list holds shared
 * ownership.
 */
#include "Engine/Scene/Scene.h"

#include "Engine/Scene/SceneObject.h"

namespace Engine {

Scene::Scene(App& app, std::string name, std::int32_t handle, bool persistent)
    : _app(&app), _name(std::move(name)), _handle(handle), _persistent(persistent)
{
}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootObjects() const
{
    // A separate list, so a caller's loop survives changes to _roots; the pointers keep no object
    // alive.
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& root : _roots)
        roots.push_back(root.get());
    return roots;
}

SceneObject* Scene::FindRoot(std::string_view name) const
{
    for (const auto& root : _roots) {
        if (root->name() == name)
            return root.get();
    }
    return nullptr;
}

} // namespace Engine
