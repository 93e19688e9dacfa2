// The App's frame loop and its scenes. The App's interface and state (Runtime/) sit below the
// scene, routines and tweens, which all reach their App; this, which steps them all, sits above.

#include "Engine/Runtime/App.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "Engine/Core/Debug.h"
#include "Engine/Routines/RoutineScheduler.h"
#include "Engine/Runtime/AppInternal.h"
#include "Engine/Scene/Instantiate.h"
#include "Engine/Scene/Scene.h"
#include "Engine/Scene/SceneInternal.h"
#include "Engine/Scene/SceneObject.h"
#include "Engine/Tweens/TweenManager.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Random/Random.h"
#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/MainDispatcher.h"
#include "Shared/Base/Sys/Tasks/TaskCompletionSource.h"

namespace Engine {

using Sys::Duration;

namespace {

App* g_current = nullptr;

Duration Scaled(Duration delta, float scale)
{
    if (scale == 1.0f)
        return delta;
    return Duration(std::llround(static_cast<double>(delta.count()) * static_cast<double>(scale)));
}

} // namespace

App::Impl::Impl() = default;
App::Impl::~Impl() = default;

App::App(AppOptions options) : _impl(std::make_unique<Impl>())
{
    SYS_ASSERT(g_current == nullptr, "one App at a time");
    Impl& im = *_impl;
    im.self = this;
    im.clock = options.clock ? options.clock : &Sys::SystemClock::Instance();
    im.clockScope = std::make_unique<Sys::ClockScope>(*im.clock);
    if (options.dispatcher) {
        im.dispatcher = options.dispatcher;
    } else if (Sys::MainDispatcher* existing = Sys::MainDispatcher::Instance(); existing && existing->IsOwnerThread()) {
        im.dispatcher = existing;
    } else {
        im.ownDispatcher = std::make_unique<Sys::MainDispatcher>();
        im.dispatcher = im.ownDispatcher.get();
    }
    im.startedAt = im.lastFrameAt = im.clock->Now();
    im.screen.width = options.screenWidth;
    im.screen.height = options.screenHeight;
    im.screen.dpi = options.screenDpi;
    im.screen.refreshRate = RefreshRate{options.refreshRateNumerator, options.refreshRateDenominator};
    im.screen.safeArea =
        Sys::Rect(0.0f, 0.0f, static_cast<float>(options.screenWidth), static_cast<float>(options.screenHeight));
    std::int32_t seed = options.randomSeed;
    if (seed == 0) {
        const auto ticks = im.startedAt.time_since_epoch().count();
        seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(ticks) & 0x7fffffffu));
    }
    im.random = std::make_unique<Sys::Random>(seed);
    im.routines = std::make_unique<Detail::RoutineScheduler>(*this);
    im.tweens = std::make_unique<Detail::TweenManager>();
    if (Detail::g_uiHooks.makeState)
        im.ui = Detail::g_uiHooks.makeState(*this);
    auto persistent = std::make_unique<Scene>(*this, "Persistent", im.nextSceneHandle++, true);
    im.persistent = persistent.get();
    im.persistentOwner = std::move(persistent);
    auto initial = std::make_unique<Scene>(*this, options.initialSceneName, im.nextSceneHandle++, false);
    im.active = initial.get();
    im.scenes.push_back(std::move(initial));
    g_current = this;
}

App::~App()
{
    Impl& im = *_impl;
    im.shuttingDown = true;
    // Objects go first, with their callbacks, while every service is still there for them.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        std::vector<Scene*> scenes;
        for (auto& scene : im.scenes)
            scenes.push_back(scene.get());
        scenes.push_back(im.persistent);
        for (Scene* scene : scenes) {
            const auto roots = scene->_roots;
            for (const auto& root : roots) {
                any = true;
                Detail::Lifecycle::DestroyObjectNow(*root);
            }
        }
        if (!any)
            break;
    }
    im.routines->StopAll();
    im.tweens->Clear();
    im.graveyard.clear();
    im.unloadedScenes.clear();
    im.destroyQueue.clear();
    im.delayedDestroys.clear();
    im.endOfFrame.clear();
    im.updatePhaseWork.clear();
    im.hooks.clear();
    g_current = nullptr;
}

App& App::Current()
{
    SYS_ASSERT(g_current != nullptr, "no engine App is running");
    return *g_current;
}

App* App::TryCurrent() noexcept { return g_current; }

// ---- the frame ----

namespace {

void RunHooks(App::Impl& im, FramePhase phase)
{
    if (im.hooks.empty())
        return;
    const auto hooks = im.hooks;
    for (const auto& hook : hooks) {
        if (hook.phase != phase || !hook.hook)
            continue;
        // One removed by an earlier hook of this phase belongs to something that may be gone.
        const auto live = std::find_if(im.hooks.begin(), im.hooks.end(),
                                       [&hook](const Detail::PhaseHook& h) { return h.id == hook.id; });
        if (live == im.hooks.end())
            continue;
        try {
            hook.hook();
        } catch (...) {
            Debug::LogException(std::current_exception(), "frame hook");
        }
    }
}

void StartPending(App::Impl& im)
{
    // Components enabled by another's Start are started in the same pass.
    for (int round = 0; round < 16 && im.pendingStart.Size() > 0; ++round) {
        std::vector<Ref<Component>> batch;
        batch.reserve(im.pendingStart.Size());
        for (std::size_t i = 0; i < im.pendingStart.Size(); ++i) {
            if (Component* component = im.pendingStart.At(i))
                batch.emplace_back(component);
        }
        im.pendingStart.Clear();
        for (auto& ref : batch) {
            Component* component = ref.get();
            if (!component || !component->isActiveAndEnabled())
                continue;
            Detail::Lifecycle::StartComponent(*component);
        }
    }
}

void RunList(Detail::ComponentList& list, void (Component::*callback)(), const char* what, std::uint8_t flag)
{
    const std::size_t count = list.Size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list.At(i);
        if (!component)
            continue;
        Detail::Lifecycle::Call(*component, callback, what);
        // The component may have left the list, or be gone altogether, by now.
        Component* after = list.At(i);
        if (after && Detail::Lifecycle::HasFlag(*after, flag))
            list.Remove(*after);
    }
    list.Compact();
}

void ProcessDestroys(App::Impl& im)
{
    if (!im.delayedDestroys.empty()) {
        std::vector<Detail::DelayedDestroy> due;
        auto& delayed = im.delayedDestroys;
        for (auto it = delayed.begin(); it != delayed.end();) {
            if (it->due <= im.time.scaledTime) {
                due.push_back(std::move(*it));
                it = delayed.erase(it);
            } else {
                ++it;
            }
        }
        std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
        for (auto& entry : due) {
            if (Object* object = entry.object.get())
                im.destroyQueue.emplace_back(object);
        }
    }
    for (int round = 0; round < 16 && !im.destroyQueue.empty(); ++round) {
        auto batch = std::move(im.destroyQueue);
        im.destroyQueue.clear();
        for (auto& ref : batch) {
            if (Object* object = ref.get())
                DestroyImmediate(object);
        }
    }
}

// The canvas update: root canvas rectangles, then rect size tracking and layout rebuilds. A
// rebuild can resize what other layouts or trackers depend on; a few rounds settle it.
void UpdateRects(App::Impl& im)
{
    if (im.ui)
        im.ui->UpdateCanvases();
    for (int round = 0; round < 4; ++round) {
        Detail::Lifecycle::CheckDimensions(*im.self);
        if (!im.ui || !im.ui->RebuildLayouts())
            break;
    }
}

} // namespace

void App::Step()
{
    Impl& im = *_impl;
    SYS_ASSERT(!im.inFrame, "App::Step is not re-entrant");
    const auto now = im.clock->Now();
    Duration delta = now - im.lastFrameAt;
    if (delta < Duration::zero())
        delta = Duration::zero();
    im.lastFrameAt = now;
    FrameTime& t = im.time;
    t.frameCount += 1;
    t.unscaledDelta = delta;
    t.scaledDelta = Scaled(delta, t.timeScale);
    t.unscaledTime += delta;
    t.scaledTime += t.scaledDelta;
    t.sceneTime += t.scaledDelta;
    im.inFrame = true;

    im.phase = FramePhase::Input;
    RunHooks(im, FramePhase::Input);

    im.phase = FramePhase::Update;
    StartPending(im);
    RunList(im.update, Detail::Lifecycle::UpdateCallback(), "Update", Detail::Lifecycle::kNoUpdateFlag);
    if (!im.updatePhaseWork.empty()) {
        auto work = std::move(im.updatePhaseWork);
        im.updatePhaseWork.clear();
        for (auto& item : work) {
            try {
                item();
            } catch (...) {
                Debug::LogException(std::current_exception(), "update-phase work");
            }
        }
    }
    RunHooks(im, FramePhase::Update);

    im.phase = FramePhase::MainQueue;
    try {
        im.dispatcher->Pump();
    } catch (...) {
        // The rest of the batch goes back to the front of the queue and runs next frame.
        Debug::LogException(std::current_exception(), "main-thread queue");
    }
    RunHooks(im, FramePhase::MainQueue);

    im.phase = FramePhase::Routines;
    im.routines->Step(t);
    RunHooks(im, FramePhase::Routines);

    im.phase = FramePhase::Tweens;
    im.tweens->Step(t);
    RunHooks(im, FramePhase::Tweens);

    im.phase = FramePhase::LateUpdate;
    RunList(im.lateUpdate, Detail::Lifecycle::LateUpdateCallback(), "LateUpdate",
            Detail::Lifecycle::kNoLateUpdateFlag);
    RunHooks(im, FramePhase::LateUpdate);

    im.phase = FramePhase::EndOfFrame;
    if (!im.endOfFrame.empty()) {
        auto callbacks = std::move(im.endOfFrame);
        im.endOfFrame.clear();
        for (auto& callback : callbacks) {
            try {
                callback();
            } catch (...) {
                Debug::LogException(std::current_exception(), "end-of-frame callback");
            }
        }
    }
    im.routines->StepEndOfFrame(t);
    RunHooks(im, FramePhase::EndOfFrame);

    im.phase = FramePhase::Destroy;
    ProcessDestroys(im);
    RunHooks(im, FramePhase::Destroy);

    im.phase = FramePhase::Render;
    UpdateRects(im);
    RunHooks(im, FramePhase::Render);

    im.phase = FramePhase::Idle;
    im.inFrame = false;
    im.graveyard.clear();
    im.unloadedScenes.clear();
    if (im.quitRequested && !im.quitting)
        Quit();
}

void App::Step(Duration delta)
{
    auto* manual = dynamic_cast<Sys::ManualClock*>(_impl->clock);
    SYS_ASSERT(manual, "App::Step(delta) needs a ManualClock");
    if (delta > Duration::zero())
        manual->Advance(delta);
    Step();
}

void App::StepFrames(int count, Duration delta)
{
    for (int i = 0; i < count; ++i)
        Step(delta);
}

void App::Run()
{
    Impl& im = *_impl;
    auto* manual = dynamic_cast<Sys::ManualClock*>(im.clock);
    while (!im.quitting) {
        const auto begun = im.clock->Now();
        Step();
        int rate = im.targetFrameRate;
        if (rate <= 0) {
            const double display = im.screen.refreshRate.value();
            rate = std::isfinite(display) && display >= 1.0 ? static_cast<int>(std::ceil(display)) : 60;
        }
        const Duration period = std::chrono::duration_cast<Duration>(std::chrono::seconds(1)) / rate;
        const Duration spent = im.clock->Now() - begun;
        if (spent < period) {
            if (manual)
                manual->Advance(period - spent);
            else
                std::this_thread::sleep_for(period - spent);
        }
    }
}

bool App::InFrame() const noexcept { return _impl->inFrame; }
FramePhase App::Phase() const noexcept { return _impl->phase; }

App::HookId App::AddPhaseHook(FramePhase phase, std::function<void()> hook)
{
    const HookId id = _impl->nextHookId++;
    _impl->hooks.push_back(Detail::PhaseHook{id, phase, std::move(hook)});
    return id;
}

bool App::RemovePhaseHook(HookId id)
{
    auto& hooks = _impl->hooks;
    const auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Detail::PhaseHook& h) { return h.id == id; });
    if (it == hooks.end())
        return false;
    hooks.erase(it);
    return true;
}

// ---- time ----

Sys::IClock& App::Clock() const noexcept { return *_impl->clock; }
const FrameTime& App::time() const noexcept { return _impl->time; }
float App::timeScale() const noexcept { return _impl->time.timeScale; }

void App::SetTimeScale(float value)
{
    if (!(value >= 0.0f) || !std::isfinite(value))
        throw Sys::ArgumentOutOfRangeException("value", "The time scale is a finite number of at least 0.");
    _impl->time.timeScale = value;
}

void App::ResetSceneTime() noexcept { _impl->time.sceneTime = Duration::zero(); }

Duration App::RealtimeSinceStartup() const { return _impl->clock->Now() - _impl->startedAt; }

int App::targetFrameRate() const noexcept { return _impl->targetFrameRate; }
void App::SetTargetFrameRate(int framesPerSecond) { _impl->targetFrameRate = framesPerSecond; }

// ---- scenes ----

Scene& App::activeScene() const noexcept { return *_impl->active; }

void App::SetActiveScene(Scene& scene)
{
    if (scene.isPersistent() || !scene.isLoaded())
        throw Sys::InvalidOperationException("only a loaded scene can be the active scene ('" + scene.name() + "')");
    _impl->active = &scene;
}

Scene& App::persistentScene() const noexcept { return *_impl->persistent; }

Scene& App::CreateScene(std::string name)
{
    auto scene = std::make_unique<Scene>(*this, std::move(name), _impl->nextSceneHandle++, false);
    Scene& result = *scene;
    _impl->scenes.push_back(std::move(scene));
    return result;
}

void App::UnloadScene(Scene& scene)
{
    Impl& im = *_impl;
    if (scene.isPersistent())
        throw Sys::InvalidOperationException("the persistent scene cannot be unloaded");
    auto find = [&im, &scene] {
        return std::find_if(im.scenes.begin(), im.scenes.end(),
                            [&scene](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
    };
    // Not among the scenes, or already being unloaded (a destroy callback of its objects that
    // unloads it again): the unload under way finishes it.
    if (find() == im.scenes.end() || !scene._loaded)
        return;
    scene._loaded = false;
    for (int round = 0; round < 8 && !scene._roots.empty(); ++round) {
        const auto roots = scene._roots;
        for (const auto& root : roots)
            Detail::Lifecycle::DestroyObjectNow(*root);
    }
    const auto it = find();
    std::unique_ptr<Scene> owned = std::move(*it);
    im.scenes.erase(it);
    if (im.active == owned.get()) {
        if (im.scenes.empty())
            im.scenes.push_back(std::make_unique<Scene>(*this, "Untitled", im.nextSceneHandle++, false));
        im.active = im.scenes.front().get();
    }
    im.unloadedScenes.push_back(std::move(owned));
}

std::vector<Scene*> App::scenes() const
{
    std::vector<Scene*> result;
    for (const auto& scene : _impl->scenes)
        result.push_back(scene.get());
    return result;
}

Scene* App::FindScene(std::string_view name) const
{
    for (const auto& scene : _impl->scenes) {
        if (scene->name() == name)
            return scene.get();
    }
    return nullptr;
}

// ---- queues ----

void App::Post(std::function<void()> action)
{
    if (!action)
        throw Sys::ArgumentNullException("action");
    _impl->dispatcher->Post(std::move(action));
}

Sys::MainDispatcher& App::Dispatcher() const noexcept { return *_impl->dispatcher; }

void App::InvokeAtEndOfFrame(std::function<void()> action)
{
    if (!action)
        throw Sys::ArgumentNullException("action");
    _impl->endOfFrame.push_back(std::move(action));
}

// ---- routines and frame waits ----

RoutineHandle App::StartRoutine(Routine routine, std::string caption)
{
    return _impl->routines->Start(std::move(routine), nullptr, std::move(caption));
}

void App::StopAllRoutines() { _impl->routines->StopHostless(); }

namespace {

Routine FrameWait(Sys::TaskCompletionSource<> source, Duration due, TimeMode mode)
{
    do {
        co_await NextFrame{};
    } while (!source.Task().IsCompleted() && Time::Now(mode) < due);
    source.TrySetResult();
}

Routine CancellableFrameWait(Sys::TaskCompletionSource<> source, Duration due, TimeMode mode,
                             Sys::CancellationToken token)
{
    auto registration = token.Register([source] { source.TrySetCanceled(); });
    do {
        co_await NextFrame{};
    } while (!source.Task().IsCompleted() && Time::Now(mode) < due);
    source.TrySetResult();
}

} // namespace

Sys::Task<> App::NextFrameAsync()
{
    Sys::TaskCompletionSource<> source;
    StartRoutine(FrameWait(source, Duration::zero(), TimeMode::Unscaled), "NextFrameAsync");
    return source.Task();
}

Sys::Task<> App::DelayAsync(float seconds, TimeMode mode, const Sys::CancellationToken& token)
{
    if (token.IsCancellationRequested())
        return Sys::Task<>::FromCanceled();
    Sys::TaskCompletionSource<> source;
    const Duration due = (mode == TimeMode::Scaled ? _impl->time.scaledTime : _impl->time.unscaledTime) +
                         SecondsToDuration(seconds);
    if (token.CanBeCanceled())
        StartRoutine(CancellableFrameWait(source, due, mode, token), "DelayAsync");
    else
        StartRoutine(FrameWait(source, due, mode), "DelayAsync");
    return source.Task();
}

Sys::Task<> App::DelayAsync(float seconds, TimeMode mode)
{
    return DelayAsync(seconds, mode, Sys::CancellationToken::None());
}

// ---- application state ----

bool App::hasFocus() const noexcept { return _impl->focus; }
bool App::isPaused() const noexcept { return _impl->paused; }

void App::SetFocus(bool focus)
{
    if (_impl->focus == focus)
        return;
    _impl->focus = focus;
    Detail::Lifecycle::Broadcast(*this, [focus](Component& c) { Detail::Lifecycle::ApplicationFocus(c, focus); });
    focusChanged.Invoke(focus);
}

void App::SetPaused(bool paused)
{
    if (_impl->paused == paused)
        return;
    _impl->paused = paused;
    Detail::Lifecycle::Broadcast(*this, [paused](Component& c) { Detail::Lifecycle::ApplicationPause(c, paused); });
    pauseChanged.Invoke(paused);
}

void App::Quit()
{
    Impl& im = *_impl;
    im.quitRequested = true;
    if (im.inFrame || im.quitting)
        return;
    im.quitting = true;
    Detail::Lifecycle::Broadcast(*this, [](Component& c) { Detail::Lifecycle::ApplicationQuit(c); });
    try {
        quitting.Invoke();
    } catch (...) {
        Debug::LogException(std::current_exception(), "quitting handler");
    }
}

bool App::isQuitting() const noexcept { return _impl->quitting; }

Sys::IRandom& App::Random() const noexcept { return *_impl->random; }

} // namespace Engine
