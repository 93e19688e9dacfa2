#pragma once
// Scenes by name. A scene is registered with a builder that makes its root objects (code, or a
// template instantiated into it); loading runs the builder into a new scene:
//   Single    every other loaded scene (not the persistent one) is unloaded first, sceneUnloaded
//             is raised for each; the new scene becomes the active scene and the scene clock
//             (time since scene load) is reset
//   Additive  the new scene is added beside the loaded ones; the active scene and the scene
//             clock stay as they are
// Objects the builder makes with SceneObject::Create land in the new scene (it is the active
// scene while the builder runs). sceneLoaded is raised once the builder has returned. A builder
// that throws leaves no half-built scene behind: the scene is unloaded and the error rethrown.
//
// One SceneManager exists per App at a time; `SceneManager::Current()` reaches it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "Engine/Core/Event.h"
#include "Engine/EngineFwd.h"

namespace Engine {

enum class LoadSceneMode : std::uint8_t { Single, Additive };

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(App& app);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    static SceneManager* Current() noexcept;

    // Registers (or replaces) the builder of a scene. An empty name or builder is an
    // ArgumentException.
    void Register(std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;

    // Loads a registered scene now. An unknown name is an ArgumentException naming it.
    Scene& LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene (the App's rules: not the persistent scene), then raises
    // sceneUnloaded.
    void UnloadScene(Scene& scene);

    // The scene and how it was loaded.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    // The name and handle of a scene that was unloaded (the scene itself is gone).
    Event<const std::string&, std::int32_t> sceneUnloaded;

private:
    App& _app;
    std::map<std::string, Builder, std::less<>> _builders;
};

} // namespace Engine
