#pragma once
// The running engine: scenes, the frame loop and everything stepped by it (per-frame callbacks,
// the main-thread queue, routines, tweens, deferred destruction, the canvas update), the screen,
// time and the application's focus, pause and quit events. One App exists at a time, on the main
// thread; `App::Current()` reaches it from code written against global engine services.
//
// One frame (`Step`) runs these phases, always in this order (docs/engine.md):
//   Input       phase hooks only (the input system, added on top of this layer)
//   Update      Start of every component enabled since the last frame, then Update
//   MainQueue   the main-thread queue (Sys::MainDispatcher), pumped once: posted actions and the
//               task continuations that completions on other threads posted
//   Routines    frame-stepped routines whose wait is over
//   Tweens      every running tween
//   LateUpdate  LateUpdate
//   EndOfFrame  end-of-frame callbacks and routines waiting for the end of the frame
//   Destroy     deferred destruction (Destroy without delay, and delays that fell due)
//   Render      the canvas update (root canvas rectangles, size changes, layout rebuilds), then
//               the render hooks (none when headless)
// Hooks registered for a phase run after the engine's own work of that phase.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Event.h"
#include "Engine/Core/EngineFwd.h"
#include "Engine/Runtime/Time.h"
#include "Shared/Base/Sys/Tasks/TasksFwd.h"

namespace Sys {
class IRandom;
}

namespace Engine {

enum class FramePhase : std::uint8_t {
    Idle, // between frames
    Input,
    Update,
    MainQueue,
    Routines,
    Tweens,
    LateUpdate,
    EndOfFrame,
    Destroy,
    Render,
};

struct AppOptions {
    // The clock every frame figure comes from; null: the system clock. The App makes it the
    // process-wide current clock (Sys::ClockScope) for its lifetime, so Sys::Delay, CancelAfter and
    // Sys::Stopwatch run on the same time.
    Sys::IClock* clock = nullptr;
    // The main thread's dispatcher; null: the one already alive on this thread, else one of the
    // App's own.
    Sys::MainDispatcher* dispatcher = nullptr;
    int screenWidth = 1080;
    int screenHeight = 1920;
    float screenDpi = 420.0f;
    std::uint32_t refreshRateNumerator = 60;
    std::uint32_t refreshRateDenominator = 1;
    // Seed of the cosmetic generator (shakes, random view effects); 0: from the clock.
    std::int32_t randomSeed = 0;
    // Name of the scene the App starts with (the active scene until another is made active).
    std::string initialSceneName = "Main";
};

class App {
public:
    explicit App(AppOptions options = {});
    // Destroys every object of every scene (OnDisable and OnDestroy run), then stops routines and
    // tweens.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App& Current();
    static App* TryCurrent() noexcept;

    // ---- the frame loop ----

    // Runs one frame at the clock's current time. Not re-entrant.
    void Step();
    // Advances the App's ManualClock by `delta`, then runs one frame (tests).
    void Step(Sys::Duration delta);
    void StepFrames(int count, Sys::Duration delta);
    // Runs frames until Quit, pacing them by the target frame rate on the real clock.
    void Run();
    bool InFrame() const noexcept;
    FramePhase Phase() const noexcept;

    // Called in `phase` of every frame, after the engine's own work of that phase, in the order
    // added. For the input system, renderers and diagnostics. A hook added while its phase runs
    // is first called in the next frame; one removed during a phase is not called again, not even
    // later in it.
    using HookId = std::uint64_t;
    HookId AddPhaseHook(FramePhase phase, std::function<void()> hook);
    bool RemovePhaseHook(HookId id);

    // ---- time ----

    Sys::IClock& Clock() const noexcept;
    const FrameTime& time() const noexcept;
    float timeScale() const noexcept;
    void SetTimeScale(float value);
    // Resets time since scene load (scene loading does this when a scene has loaded).
    void ResetSceneTime() noexcept;
    // Unscaled time since start, read from the clock now.
    Sys::Duration RealtimeSinceStartup() const;
    int targetFrameRate() const noexcept;
    // -1: as fast as the display allows (Run paces by the refresh rate).
    void SetTargetFrameRate(int framesPerSecond);

    // ---- scenes ----

    Scene& activeScene() const noexcept;
    void SetActiveScene(Scene& scene);
    // The scene of objects marked to survive scene changes.
    Scene& persistentScene() const noexcept;
    Scene& CreateScene(std::string name);
    // Destroys every root object of the scene at once and forgets the scene. The persistent scene
    // cannot be unloaded; unloading the active scene makes the first other loaded scene active.
    // From its start the scene is no longer loaded (isLoaded), and a second unload of it (from a
    // destroy callback of its objects) does nothing: the first one finishes it.
    void UnloadScene(Scene& scene);
    std::vector<Scene*> scenes() const;
    Scene* FindScene(std::string_view name) const;

    // ---- the main-thread queue, end-of-frame callbacks ----

    // Queues `action` for the MainQueue phase of the next frame (any thread). Actions queued while
    // the queue runs wait for the next frame. A null action is an ArgumentNullException("action").
    void Post(std::function<void()> action);
    Sys::MainDispatcher& Dispatcher() const noexcept;
    // Calls `action` once, in the EndOfFrame phase of this frame (or of the next, when called
    // between frames or during that phase).
    void InvokeAtEndOfFrame(std::function<void()> action);

    // ---- routines and frame waits for tasks ----

    // A routine with no host: it runs until it ends, is stopped through its handle, or the App
    // goes away.
    RoutineHandle StartRoutine(Routine routine, std::string caption = {});
    void StopAllRoutines();
    // Completes in the Routines phase of the next frame.
    Sys::Task<> NextFrameAsync();
    // Completes in the Routines phase of the first frame at least `seconds` after this frame (of
    // scaled or unscaled time). Cancelled at once when the token fires.
    Sys::Task<> DelayAsync(float seconds, TimeMode mode, const Sys::CancellationToken& token);
    Sys::Task<> DelayAsync(float seconds, TimeMode mode = TimeMode::Scaled);

    // ---- application state ----

    bool hasFocus() const noexcept;
    bool isPaused() const noexcept;
    // Raises OnApplicationFocus on every enabled component of an active object, then focusChanged.
    void SetFocus(bool focus);
    void SetPaused(bool paused);
    // Asks the application to quit: at the end of the current frame (at once between frames)
    // OnApplicationQuit runs on every enabled component of an active object, then `quitting`
    // is raised, and Run returns.
    void Quit();
    bool isQuitting() const noexcept;
    Event<bool> focusChanged;
    Event<bool> pauseChanged;
    Event<> quitting;

    // The cosmetic generator (view effects, shakes); never a logic generator.
    Sys::IRandom& Random() const noexcept;

    struct Impl;
    Impl& impl() const noexcept { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
