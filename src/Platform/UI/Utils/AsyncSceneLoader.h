#pragma once
// Switching scenes: one entry point, a load routine hosted by the surviving Loader singleton (so
// the old scene going away does not stop it), the loaded scenes kept by name, and every newly
// loaded scene made the active one.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Engine/Core/Event.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/SceneManager.h"
#include "Platform/UI/Utils/EngineSingleton.h"

namespace Platform::Utils {

// A scene the loader loaded: its handle (the scene itself is looked up, it may be gone) and the
// load operation.
struct LoadedScene {
    std::int32_t handle = 0;
    Engine::SceneOperation operation;
    Engine::Scene* scene() const;
};

class Loader final : public EngineSingleton<Loader> {
    SYS_OBJECT(Loader)

public:
    // A name already registered is an ArgumentException naming it.
    void AddScene(const std::string& sceneName, LoadedScene scene);
    // Takes the record out when the name is registered; otherwise leaves `scene` as it is.
    void ObtainScene(const std::string& sceneName, LoadedScene& scene);
    const std::map<std::string, LoadedScene>& loadedScenes() const noexcept { return _loadedScenes; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode);
    void OnSceneUnloaded(const std::string& name, std::int32_t handle);

    std::map<std::string, LoadedScene> _loadedScenes;
    Engine::SceneManager* _manager = nullptr;
    Engine::Event<Engine::Scene&, Engine::LoadSceneMode>::ListenerId _loadedId = 0;
    Engine::Event<const std::string&, std::int32_t>::ListenerId _unloadedId = 0;
};

class AsyncSceneLoader {
public:
    // The scene files' extension, cut off scene paths to make their keys.
    static constexpr std::string_view kSceneFileExtension = ".scene";

    explicit AsyncSceneLoader(std::optional<std::string> sceneLoading = std::nullopt)
        : _sceneLoading(std::move(sceneLoading))
    {
    }

    static void Start(const std::string& sceneName, bool additive);
    void StartLoad(const std::string& sceneName, bool additive) const;
    // The load routine (a loading scene, when set, is loaded in place of the scene, which is left
    // in local storage under "NextScene").
    Engine::Routine Load(std::string sceneName, bool additive) const;
    static std::string AddressablesSceneName(std::string_view sceneName);

private:
    std::optional<std::string> _sceneLoading;
};

} // namespace Platform::Utils
