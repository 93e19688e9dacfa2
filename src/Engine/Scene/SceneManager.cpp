#include "Engine/Scene/SceneManager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "Engine/Core/Debug.h"
#include "Engine/Runtime/App.h"
#include "Engine/Scene/Scene.h"
#include "Shared/Base/Sys/Core/Assert.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Engine {

namespace Detail {

struct SceneManagerCore {
    SceneManager* owner = nullptr;
};

struct SceneOperationState : std::enable_shared_from_this<SceneOperationState> {
    std::weak_ptr<SceneManagerCore> core;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    bool unload = false;
    // Empty for a load of a name nobody registered: the operation fails when it falls due.
    SceneManager::Builder builder;
    std::int32_t handle = 0;
    std::int64_t startFrame = 0;
    std::int64_t dueFrame = 0;
    bool allowActivation = true;
    bool done = false;
    float progress = 0.0f;
    AsyncOperationStatus status = AsyncOperationStatus::None;
    std::exception_ptr error;
    bool canceled = false;
    std::vector<std::function<void(const SceneOperation&)>> callbacks;
    // Made on demand, so a failure nobody awaits is not reported as an unobserved task failure.
    std::unique_ptr<Sys::TaskCompletionSource<>> completion;

    void SettleTask() const
    {
        if (!completion)
            return;
        if (status == AsyncOperationStatus::Succeeded)
            completion->TrySetResult();
        else if (canceled)
            completion->TrySetCanceled();
        else
            completion->TrySetException(error);
    }

    void Succeed() { Finish(AsyncOperationStatus::Succeeded, nullptr); }
    void Fail(std::exception_ptr failure) { Finish(AsyncOperationStatus::Failed, std::move(failure)); }

    void Finish(AsyncOperationStatus result, std::exception_ptr failure)
    {
        const auto self = shared_from_this(); // a callback may drop the last other handle
        done = true;
        progress = 1.0f;
        status = result;
        error = std::move(failure);
        builder = nullptr; // its captures may hold on to what the scene no longer needs
        SettleTask();
        auto pending = std::move(callbacks);
        callbacks.clear();
        const SceneOperation handle(self);
        for (auto& callback : pending) {
            try {
                callback(handle);
            } catch (...) {
                Debug::LogException(std::current_exception(), "Scene operation callback of '" + name + "'");
            }
        }
    }
};

} // namespace Detail

namespace {

SceneManager* g_current = nullptr;

// Loading takes the first 90 % of the progress, activation the rest (a held load shows 0.9).
constexpr float kLoadedProgress = 0.9f;

std::string UnknownScene(std::string_view name)
{
    return "No scene is registered as '" + std::string(name) + "'.";
}

} // namespace

// ---- the handle ----

Detail::SceneOperationState& SceneOperation::Op() const
{
    SYS_ASSERT(_op != nullptr, "an invalid scene operation handle");
    return *_op;
}

bool SceneOperation::IsDone() const noexcept { return _op && _op->done; }
float SceneOperation::progress() const noexcept { return _op ? _op->progress : 0.0f; }
AsyncOperationStatus SceneOperation::Status() const noexcept
{
    return _op ? _op->status : AsyncOperationStatus::None;
}
std::exception_ptr SceneOperation::OperationException() const { return _op ? _op->error : nullptr; }
bool SceneOperation::allowSceneActivation() const noexcept { return _op && _op->allowActivation; }
void SceneOperation::SetAllowSceneActivation(bool allow) const { Op().allowActivation = allow; }
const std::string& SceneOperation::sceneName() const { return Op().name; }
LoadSceneMode SceneOperation::mode() const { return Op().mode; }
bool SceneOperation::isUnload() const { return Op().unload; }
std::int32_t SceneOperation::sceneHandle() const noexcept { return _op ? _op->handle : 0; }

Scene* SceneOperation::scene() const
{
    if (!_op || _op->unload || _op->status != AsyncOperationStatus::Succeeded)
        return nullptr;
    const auto core = _op->core.lock();
    return core && core->owner ? core->owner->FindScene(_op->handle) : nullptr;
}

void SceneOperation::OnCompleted(std::function<void(const SceneOperation&)> callback) const
{
    Detail::SceneOperationState& op = Op();
    if (!callback)
        throw Sys::ArgumentNullException("callback");
    if (!op.done) {
        op.callbacks.push_back(std::move(callback));
        return;
    }
    try {
        callback(*this);
    } catch (...) {
        Debug::LogException(std::current_exception(), "Scene operation callback of '" + op.name + "'");
    }
}

Sys::Task<> SceneOperation::Task() const
{
    Detail::SceneOperationState& op = Op();
    if (!op.completion) {
        op.completion = std::make_unique<Sys::TaskCompletionSource<>>();
        if (op.done)
            op.SettleTask();
    }
    return op.completion->Task();
}

// ---- the manager ----

SceneManager::SceneManager(App& app) : _app(app), _core(std::make_shared<Detail::SceneManagerCore>())
{
    if (g_current)
        throw Sys::InvalidOperationException("A scene manager already exists.");
    g_current = this;
    _core->owner = this;
    // After the Update callbacks, so that the Routines phase of the same frame sees the result.
    _hook = _app.AddPhaseHook(FramePhase::Update, [this] { ProcessPending(); });
}

SceneManager::~SceneManager()
{
    _app.RemovePhaseHook(_hook);
    _core->owner = nullptr;
    // A callback may ask for more while the pending ones end; those end the same way.
    while (!_pending.empty()) {
        auto pending = std::move(_pending);
        _pending.clear();
        for (auto& op : pending) {
            if (op->done)
                continue;
            op->canceled = true;
            op->Fail(std::make_exception_ptr(Sys::OperationCanceledException()));
        }
    }
    g_current = nullptr;
}

SceneManager* SceneManager::Current() noexcept { return g_current; }

void SceneManager::Register(std::string name, Builder builder)
{
    if (name.empty())
        throw Sys::ArgumentException("A scene needs a name.", "name");
    if (!builder)
        throw Sys::ArgumentException("A scene needs a builder.", "builder");
    _builders[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const { return _builders.find(name) != _builders.end(); }

Scene& SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const auto it = _builders.find(name);
    if (it == _builders.end())
        throw Sys::ArgumentException(UnknownScene(name), "name");
    const Builder builder = it->second; // a builder may register scenes
    Scene& scene = Build(it->first, builder, mode);
    sceneLoaded.Invoke(scene, mode);
    return scene;
}

Scene& SceneManager::Build(const std::string& nameRef, const Builder& builder, LoadSceneMode mode)
{
    const std::string name = nameRef; // the registry entry may be replaced by the builder
    // By handle: the builder may unload the scene that was active.
    const std::int32_t previous = mode == LoadSceneMode::Additive ? _app.activeScene().handle() : 0;
    Scene& scene = _app.CreateScene(name);
    _app.SetActiveScene(scene);
    const std::int32_t handle = scene.handle();
    if (mode == LoadSceneMode::Single) {
        // The new scene is made (and active) first, so unloading the last old one leaves no
        // stand-in scene behind. By handle: a destroy callback or an unloaded listener may unload
        // one of the others meanwhile, and its Scene is gone then.
        std::vector<std::int32_t> others;
        for (const Scene* other : _app.scenes()) {
            if (other->handle() != handle && !other->isPersistent())
                others.push_back(other->handle());
        }
        for (const std::int32_t otherHandle : others) {
            Scene* other = FindScene(otherHandle);
            if (!other)
                continue;
            const std::string otherName = other->name();
            _app.UnloadScene(*other);
            // A listener that throws must not leave the change half done (the new scene empty).
            RaiseUnloaded(otherName, otherHandle);
        }
    }
    try {
        builder(scene);
    } catch (...) {
        if (Scene* half = FindScene(handle))
            _app.UnloadScene(*half);
        // The App would fall back on its first scene; an additive load gives back the one it took.
        if (Scene* before = previous != 0 ? FindScene(previous) : nullptr)
            _app.SetActiveScene(*before);
        throw;
    }
    if (previous != 0) {
        if (Scene* before = FindScene(previous))
            _app.SetActiveScene(*before);
    } else {
        _app.ResetSceneTime();
    }
    Scene* built = FindScene(handle);
    if (!built)
        throw Sys::InvalidOperationException("The scene '" + name + "' was unloaded while it was being built.");
    return *built;
}

void SceneManager::RaiseUnloaded(const std::string& name, std::int32_t handle)
{
    try {
        sceneUnloaded.Invoke(name, handle);
    } catch (...) {
        Debug::LogException(std::current_exception(), "sceneUnloaded listener for '" + name + "'");
    }
}

void SceneManager::UnloadScene(Scene& scene)
{
    // A destroy callback of the scene that unloads it again: the unload under way finishes it
    // and raises the event once.
    if (!scene.isLoaded())
        return;
    const std::string name = scene.name();
    const std::int32_t handle = scene.handle();
    _app.UnloadScene(scene);
    sceneUnloaded.Invoke(name, handle);
}

SceneOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    auto op = std::make_shared<Detail::SceneOperationState>();
    op->name = std::string(name);
    op->mode = mode;
    if (const auto it = _builders.find(name); it != _builders.end())
        op->builder = it->second;
    return Enqueue(std::move(op));
}

SceneOperation SceneManager::UnloadSceneAsync(Scene& scene)
{
    if (scene.isPersistent())
        throw Sys::InvalidOperationException("the persistent scene cannot be unloaded");
    if (FindScene(scene.handle()) != &scene)
        throw Sys::ArgumentException("The scene '" + scene.name() + "' is not loaded.", "scene");
    auto op = std::make_shared<Detail::SceneOperationState>();
    op->name = scene.name();
    op->unload = true;
    op->handle = scene.handle();
    return Enqueue(std::move(op));
}

SceneOperation SceneManager::UnloadSceneAsync(std::string_view name)
{
    Scene* scene = _app.FindScene(name);
    if (!scene)
        throw Sys::ArgumentException("No loaded scene is named '" + std::string(name) + "'.", "name");
    return UnloadSceneAsync(*scene);
}

SceneOperation SceneManager::Enqueue(std::shared_ptr<Detail::SceneOperationState> op)
{
    op->core = _core;
    op->startFrame = _app.time().frameCount;
    op->dueFrame = op->startFrame + _loadFrames;
    _pending.push_back(op);
    return SceneOperation(std::move(op));
}

void SceneManager::ProcessPending()
{
    const std::int64_t frame = _app.time().frameCount;
    for (const auto& op : _pending) {
        const std::int64_t span = op->dueFrame - op->startFrame;
        const std::int64_t passed = std::clamp<std::int64_t>(frame - op->startFrame, 0, span);
        op->progress = kLoadedProgress * static_cast<float>(passed) / static_cast<float>(span);
    }
    // Operations asked for while these run (by builders, listeners, callbacks) are due later.
    // Those may also end the manager itself; then the rest is left to its destructor.
    const std::shared_ptr<Detail::SceneManagerCore> core = _core;
    while (!_pending.empty()) {
        const auto op = _pending.front();
        if (op->dueFrame > frame)
            break;
        const bool loadable = !op->unload && op->builder;
        if (loadable && !op->allowActivation)
            break; // held: everything asked for after it waits too
        _pending.pop_front();
        Carry(*op);
        if (!core->owner)
            return;
    }
}

void SceneManager::Carry(Detail::SceneOperationState& op)
{
    if (op.unload) {
        Scene* scene = FindScene(op.handle);
        if (scene) {
            _app.UnloadScene(*scene);
            RaiseUnloaded(op.name, op.handle);
        }
        op.Succeed();
        return;
    }
    if (!op.builder) {
        op.Fail(std::make_exception_ptr(Sys::ArgumentException(UnknownScene(op.name), "name")));
        return;
    }
    Scene* scene = nullptr;
    try {
        scene = &Build(op.name, op.builder, op.mode);
    } catch (...) {
        op.Fail(std::current_exception());
        return;
    }
    op.handle = scene->handle();
    try {
        sceneLoaded.Invoke(*scene, op.mode);
    } catch (...) {
        // The scene is loaded whatever a listener did.
        Debug::LogException(std::current_exception(), "sceneLoaded listener for '" + op.name + "'");
    }
    op.Succeed();
}

Scene& SceneManager::activeScene() const noexcept { return _app.activeScene(); }

void SceneManager::SetActiveScene(Scene& scene) { _app.SetActiveScene(scene); }

Scene* SceneManager::FindScene(std::int32_t handle) const
{
    for (Scene* scene : _app.scenes()) {
        // A scene that is being unloaded is no longer loaded.
        if (scene->handle() == handle)
            return scene->isLoaded() ? scene : nullptr;
    }
    return nullptr;
}

void SceneManager::SetLoadFrames(int frames)
{
    if (frames < 1)
        throw Sys::ArgumentOutOfRangeException("frames", "A scene operation takes at least one frame.");
    _loadFrames = frames;
}

SYS_DEFINE_TYPE_OF(LoadSceneMode, "Engine.LoadSceneMode")
{
    t.Module("Engine");
    t.Member("Single", LoadSceneMode::Single).Member("Additive", LoadSceneMode::Additive);
}

} // namespace Engine
