/*
 * Loads scenes in a routine that runs on the Loader singleton and reports its start, errors and
 * duration to the log. A finished load is stored in the Loader under its short key, together with
 * the scene's handle. The Loader also listens to the scene manager: a loaded scene is made active,
 * and an unloaded one loses its record. The routine and the listeners meet only in that map of
 * records.
 */
#include "Platform/UI/Utils/AsyncSceneLoader.h"

#include <algorithm>

#include "Engine/Scene/Scene.h"
#include "Platform/Utils/Storage/LocalStorage.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Utils {

namespace {
const char* ModeName(Engine::LoadSceneMode mode)
{
    return mode == Engine::LoadSceneMode::Additive ? "Additive" : "Single";
}

// The parameters are taken by value because the routine goes on after the call that made it has
// returned. With "Scenes/Level.scene" and the loading scene "Scenes/Wait.scene", it stores
// "Scenes/Level.scene" under "NextScene" and loads the key "Wait".
Engine::Routine LoadRoutine(std::string sceneName, bool additive, std::optional<std::string> sceneLoading)
{
    const std::int32_t start = Sys::TickCount();
    Core::Log::Message(Sys::Format("start: {0} (additive={1}){2}", sceneName, additive,
                                   sceneLoading ? " [loading: " + *sceneLoading + "]" : std::string()));
    std::string toLoad = sceneName;
    if (sceneLoading) {
        Storage::LocalStorage::SetString("NextScene", sceneName);
        toLoad = *sceneLoading;
        // The loading scene replaces what is there, even when the caller asked for an additive
        // load.
        additive = false;
    }
    const std::string key = AsyncSceneLoader::AddressablesSceneName(toLoad);
    Engine::SceneManager* manager = Engine::SceneManager::Current();
    if (!manager)
        throw Sys::InvalidOperationException("No scene manager is running (scene '" + key + "').");
    Engine::SceneOperation op =
        manager->LoadSceneAsync(key, additive ? Engine::LoadSceneMode::Additive : Engine::LoadSceneMode::Single);
    // Named, not a temporary in the co_await operand: g++ 12 destroys such a lambda twice, which
    // releases the operation's state while the loader still keeps a handle to it.
    Engine::WaitUntil loaded([op] { return op.IsDone(); });
    co_await std::move(loaded);
    const std::exception_ptr error = op.OperationException();
    // A failed load is logged and not thrown on, and it leaves no record. Instance() gives null
    // while the application is quitting, and then a successful load is not recorded either.
    if (error) {
        Core::Log::Error(error, "load error: " + Sys::ExceptionFullText(error));
    } else if (Loader* loader = Loader::Instance()) {
        LoadedScene record;
        record.handle = op.sceneHandle();
        record.operation = op;
        loader->AddScene(key, std::move(record));
    }
    // Subtracting as unsigned keeps the duration right when the tick count wraps: from 2147483640
    // to -2147483640 gives 16 ms.
    const std::string finish =
        Sys::Format("finish: {0} //{1}ms", toLoad, static_cast<std::int32_t>(static_cast<std::uint32_t>(Sys::TickCount()) - static_cast<std::uint32_t>(start)));
    if (error)
        Core::Log::Error(finish);
    else
        Core::Log::Message(finish);
}
} // namespace

// Looks the scene up by handle on each call, so a scene that has gone gives null instead of a
// dangling pointer.
Engine::Scene* LoadedScene::scene() const
{
    Engine::SceneManager* manager = Engine::SceneManager::Current();
    return manager ? manager->FindScene(handle) : nullptr;
}

void Loader::AddScene(const std::string& sceneName, LoadedScene scene)
{
    // An existing record is kept as it was; emplace inserts nothing when the key is taken.
    if (!_loadedScenes.emplace(sceneName, std::move(scene)).second)
        throw Sys::ArgumentException("An item with the same key has already been added. Key: " + sceneName);
}

// The caller becomes the owner of the record. After that, unloading the scene finds nothing here
// to erase.
void Loader::ObtainScene(const std::string& sceneName, LoadedScene& scene)
{
    auto it = _loadedScenes.find(sceneName);
    if (it == _loadedScenes.end())
        return;
    scene = std::move(it->second);
    _loadedScenes.erase(it);
}

void Loader::Awake()
{
    _manager = Engine::SceneManager::Current();
    if (!_manager)
        return;
    // The listeners hold a checked reference instead of a bare this, so an event that arrives
    // after the loader has gone does nothing.
    Engine::Ref<Loader> self(this);
    _loadedId = _manager->sceneLoaded.AddListener([self](Engine::Scene& scene, Engine::LoadSceneMode mode) {
        if (self)
            self->OnSceneLoaded(scene, mode);
    });
    _unloadedId = _manager->sceneUnloaded.AddListener([self](const std::string& name, std::int32_t handle) {
        if (self)
            self->OnSceneUnloaded(name, handle);
    });
}

void Loader::OnDestroy()
{
    // The manager may have ended before the loader (the App's teardown); only a live one is told.
    if (_manager && Engine::SceneManager::Current() == _manager) {
        _manager->sceneLoaded.RemoveListener(_loadedId);
        _manager->sceneUnloaded.RemoveListener(_unloadedId);
    }
    _manager = nullptr;
    // The base clears the singleton slot, which lets a later Instance() call make a new loader.
    EngineSingleton::OnDestroy();
}

// Additive scenes become the active one too; the mode is used only for the log line.
void Loader::OnSceneLoaded(Engine::Scene& scene, Engine::LoadSceneMode mode)
{
    const bool valid = scene.isLoaded();
    Core::Log::Message(Sys::Format("loaded: {0} (valid={1}): {2}", scene.name(), valid, ModeName(mode)));
    if (valid && _manager)
        _manager->SetActiveScene(scene);
}

void Loader::OnSceneUnloaded(const std::string& name, std::int32_t handle)
{
    Core::Log::Message("unloaded: " + name);
    // Matched by handle, not by name: a record under the same name but with another handle must
    // stay.
    auto it = std::find_if(_loadedScenes.begin(), _loadedScenes.end(),
                           [handle](const auto& entry) { return entry.second.handle == handle; });
    if (it != _loadedScenes.end())
        _loadedScenes.erase(it);
}

void AsyncSceneLoader::Start(const std::string& sceneName, bool additive)
{
    AsyncSceneLoader().StartLoad(sceneName, additive);
}

void AsyncSceneLoader::StartLoad(const std::string& sceneName, bool additive) const
{
    // Without a loader, as while quitting, the request is dropped and no routine is created.
    if (Loader* loader = Loader::Instance())
        loader->StartRoutine(Load(sceneName, additive), "AsyncSceneLoader");
}

// Copies the loading scene's name into the routine, so this object may be a temporary, as it is in
// Start.
Engine::Routine AsyncSceneLoader::Load(std::string sceneName, bool additive) const
{
    return LoadRoutine(std::move(sceneName), additive, _sceneLoading);
}

// Makes the key from a scene path: "Scenes/Level.scene" gives "Level", and a plain "Level" stays
// as it is. The size test comes first because the subtraction would wrap around for names shorter
// than the extension.
std::string AsyncSceneLoader::AddressablesSceneName(std::string_view sceneName)
{
    if (sceneName.size() >= kSceneFileExtension.size() &&
        sceneName.substr(sceneName.size() - kSceneFileExtension.size()) == kSceneFileExtension)
        sceneName.remove_suffix(kSceneFileExtension.size());
    const auto slash = sceneName.rfind('/');
    return std::string(slash == std::string_view::npos ? sceneName : sceneName.substr(slash + 1));
}

} // namespace Platform::Utils

SYS_DEFINE_TYPE(Platform::Utils::Loader, "Platform.Utils.Loader")
{
    t.Base<Engine::Component>().Module("Platform");
}
