#include "Engine/Scene/SceneManager.h"

#include <exception>
#include <vector>

#include "Engine/Runtime/App.h"
#include "Engine/Scene/Scene.h"
#include "Shared/Base/Rt/Core/Exceptions.h"

namespace Engine {

namespace {
SceneManager* g_current = nullptr;
} // namespace

SceneManager::SceneManager(App& app) : _app(app)
{
    if (g_current)
        throw Rt::InvalidOperationException("A scene manager already exists.");
    g_current = this;
}

SceneManager::~SceneManager() { g_current = nullptr; }

SceneManager* SceneManager::Current() noexcept { return g_current; }

void SceneManager::Register(std::string name, Builder builder)
{
    if (name.empty())
        throw Rt::ArgumentException("A scene needs a name.", "name");
    if (!builder)
        throw Rt::ArgumentException("A scene needs a builder.", "builder");
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const { return _builders.find(name) != _builders.end(); }

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const auto it = _builders.find(name);
    if (it == _builders.end())
        throw Rt::ArgumentException("No scene is registered as '" + std::string(name) + "'.", "name");
    const Builder builder = it->second; // a builder may register scenes

    Scene* previous = mode == LoadSceneMode::Additive ? &_app.activeScene() : nullptr;
    Scene& scene = _app.CreateScene(std::string(name));
    _app.SetActiveScene(scene);
    if (mode == LoadSceneMode::Single) {
        // The new scene is made (and active) first, so unloading the last old one leaves no
        // stand-in scene behind.
        for (Scene* other : _app.scenes()) {
            if (other != &scene && !other->isPersistent())
                UnloadScene(*other);
        }
    }
    try {
        builder(scene);
    } catch (...) {
        for (Scene* s : _app.scenes()) {
            if (s == &scene) {
                _app.UnloadScene(scene);
                break;
            }
        }
        throw;
    }
    if (previous) {
        // The builder may have unloaded the scene that was active.
        for (Scene* s : _app.scenes()) {
            if (s == previous) {
                _app.SetActiveScene(*previous);
                break;
            }
        }
    } else {
        _app.ResetSceneTime();
    }
    sceneLoaded.Invoke(scene, mode);
    return scene;
}

void SceneManager::UnloadScene(Scene& scene)
{
    const std::string name = scene.name();
    const std::int32_t handle = scene.handle();
    _app.UnloadScene(scene);
    sceneUnloaded.Invoke(name, handle);
}

} // namespace Engine
