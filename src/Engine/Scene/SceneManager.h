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
// Asynchronous loads and unloads (docs/engine.md, "Scenes") do the same work in the Update phase
// of a later frame, never in the frame that asked, and report through a SceneOperation. They are
// carried out in the order they were asked for; a load held back by its allow-scene-activation
// flag holds back the ones asked for after it.
//
// One SceneManager exists per App at a time, made after the App and gone before it;
// `SceneManager::Current()` reaches it.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Engine/Core/AsyncOperation.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/EngineFwd.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"
#include "Shared/Base/Sys/Types/TypeFwd.h"

namespace Engine {

enum class LoadSceneMode : std::uint8_t { Single, Additive };
// Registered, so that logs name the mode ("Single", "Additive") through Sys::EnumToString.
SYS_TYPE_OF(LoadSceneMode);

namespace Detail {
struct SceneOperationState;
struct SceneManagerCore;
} // namespace Detail

// A handle to one asynchronous scene load or unload. Copies refer to the same operation. A
// default handle is invalid: its queries give defaults, and the rest is a programmer error.
class SceneOperation {
public:
    SceneOperation() = default;

    bool IsValid() const noexcept { return _op != nullptr; }
    bool IsDone() const noexcept;
    // 0 when asked for; 0.9 × (frames passed / frames the load takes) while loading; 0.9 while a
    // loaded scene waits for activation; 1 once done (also when it failed).
    float progress() const noexcept;
    // None until done, then Succeeded or Failed.
    AsyncOperationStatus Status() const noexcept;
    // The failure once Failed, else null.
    std::exception_ptr OperationException() const;

    // While false, a load that has finished loading waits at 0.9 instead of activating (true by
    // default). Setting it later activates the scene in the Update phase of the next frame (of
    // this frame, when that phase's scene work is still to come). No effect on unloads.
    bool allowSceneActivation() const noexcept;
    void SetAllowSceneActivation(bool allow) const;

    const std::string& sceneName() const;
    LoadSceneMode mode() const;
    bool isUnload() const;
    // The scene's handle (Scene::handle): of the loaded scene once a load succeeded, of the scene
    // to unload for an unload; 0 otherwise.
    std::int32_t sceneHandle() const noexcept;
    // The scene a load made, while it is still loaded; null before, after a failure, once that
    // scene has been unloaded, and for unloads. Look it up after every wait, never keep it.
    Scene* scene() const;

    // Calls `callback` when the operation completes, or at once when it already has. Callbacks run
    // in the order added; one that throws is logged and the others still run.
    void OnCompleted(std::function<void(const SceneOperation&)> callback) const;
    // Completes when the operation does; faults with the failure.
    Sys::Task<> Task() const;

    friend bool operator==(const SceneOperation& x, const SceneOperation& y) noexcept { return x._op == y._op; }

private:
    friend class SceneManager;
    friend struct Detail::SceneOperationState;
    explicit SceneOperation(std::shared_ptr<Detail::SceneOperationState> op) : _op(std::move(op)) {}
    Detail::SceneOperationState& Op() const;
    std::shared_ptr<Detail::SceneOperationState> _op;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    explicit SceneManager(App& app);
    // Ends every operation still pending as Failed with an OperationCanceledException (callbacks
    // run, tasks are cancelled), also those that callbacks ask for meanwhile. It may run inside
    // a callback of the manager's own frame work; the rest of that work is then cancelled.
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
    // sceneUnloaded. A scene already being unloaded (called from a destroy callback of its
    // objects) is left to that unload, which raises the event once.
    void UnloadScene(Scene& scene);

    // Loads a scene in the Update phase of the frame `loadFrames()` after this one (between
    // frames: after the last one), or later while its activation is held. The builder is the one
    // registered when this is called; an unknown name gives an operation that fails then with an
    // ArgumentException naming the scene.
    SceneOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a loaded scene in the Update phase of a later frame, as UnloadScene does; a scene
    // that is gone by then counts as unloaded. The persistent scene is an
    // InvalidOperationException, a scene (or name) that is not loaded an ArgumentException.
    SceneOperation UnloadSceneAsync(Scene& scene);
    SceneOperation UnloadSceneAsync(std::string_view name);

    // The scene SceneObject::Create puts new objects in. Only a loaded scene other than the
    // persistent one can be made active (InvalidOperationException otherwise).
    Scene& activeScene() const noexcept;
    void SetActiveScene(Scene& scene);
    // The loaded scene with that handle, or null.
    Scene* FindScene(std::int32_t handle) const;

    // The scene and how it was loaded.
    Event<Scene&, LoadSceneMode> sceneLoaded;
    // The name and handle of a scene that was unloaded (the scene itself is gone).
    Event<const std::string&, std::int32_t> sceneUnloaded;

    // ---- test knob ----

    // Frames an asynchronous load or unload takes; at least 1 (ArgumentOutOfRangeException
    // "frames" otherwise). Applies to operations asked for afterwards.
    void SetLoadFrames(int frames);
    int loadFrames() const noexcept { return _loadFrames; }

private:
    Scene& Build(const std::string& name, const Builder& builder, LoadSceneMode mode);
    void RaiseUnloaded(const std::string& name, std::int32_t handle);
    SceneOperation Enqueue(std::shared_ptr<Detail::SceneOperationState> op);
    void ProcessPending();
    void Carry(Detail::SceneOperationState& op);

    App& _app;
    std::map<std::string, Builder, std::less<>> _builders;
    std::shared_ptr<Detail::SceneManagerCore> _core;
    std::deque<std::shared_ptr<Detail::SceneOperationState>> _pending;
    std::uint64_t _hook = 0;
    int _loadFrames = 1;
};

} // namespace Engine
