#pragma once
// The App's internal state, shared by the engine's own sources (not for code outside src/Engine).

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Runtime/App.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Sys {
class ClockScope;
class ManualClock;
class Random;
} // namespace Sys

namespace Engine::Detail {

class RoutineScheduler;
class TweenManager;
class CanvasSystem;

// A per-frame list of components in the order they joined it. Leaving a list leaves a hole that
// is compacted after the list's pass, so a list can change while it is walked.
class ComponentList {
public:
    explicit ComponentList(int slot) noexcept : _slot(slot) {}
    // No effect when the component is in the list already.
    void Add(Component& component);
    void Remove(Component& component) noexcept;
    bool Contains(const Component& component) const noexcept;
    std::size_t Size() const noexcept { return _items.size(); }
    // Null where a component has left.
    Component* At(std::size_t index) const noexcept { return _items[index]; }
    // Closes the holes, giving the components their new places.
    void Compact();
    void Clear() noexcept;

private:
    int _slot;
    std::size_t _holes = 0;
    std::vector<Component*> _items;
};

// Lifecycle transitions of objects and components (Lifecycle.cpp).
struct Lifecycle {
    static constexpr int kStartSlot = 0, kUpdateSlot = 1, kLateSlot = 2, kDimensionSlot = 3;
    static constexpr std::uint8_t kNoUpdateFlag = 1, kNoLateUpdateFlag = 2;
    using Callback = void (Component::*)();

    static Callback UpdateCallback() noexcept;
    static Callback LateUpdateCallback() noexcept;
    static bool HasFlag(const Component& component, std::uint8_t flag) noexcept;
    static bool AffectsLayout(const Component& component) noexcept { return component.AffectsLayout(); }
    // Start, then the per-frame lists.
    static void StartComponent(Component& component);
    static void ApplicationFocus(Component& component, bool focus);
    static void ApplicationPause(Component& component, bool paused);
    static void ApplicationQuit(Component& component);

    // Brings an object's subtree in line with its parent's activity and its own flags.
    static void RefreshActive(SceneObject& object);
    static void Propagate(SceneObject& object, bool parentActive);
    static void ActivateComponent(Component& component);
    static void EnableComponent(Component& component);
    static void DisableComponent(Component& component);
    static void DestroyObjectNow(SceneObject& object);
    static void DestroyComponentNow(Component& component);
    static void Call(Component& component, void (Component::*callback)(), const char* what);
    static void Broadcast(App& app, const std::function<void(Component&)>& call);
    static void SetTracksDimensions(Component& component, bool track);
    static void NotifyDimensionsChanged(Component& component);
    // "Engine.Transform on 'Name'" for log lines.
    static std::string Describe(const Component& component);
    static App* AppOf(const SceneObject& object) noexcept;
};

// Moving objects in the scene tree (Lifecycle.cpp, with the transitions it triggers).
struct Hierarchy {
    // The sibling list the object is in (its parent's children or its scene's roots), or null
    // for a template root.
    static std::vector<std::shared_ptr<SceneObject>>* Siblings(const SceneObject& object) noexcept;
    static std::shared_ptr<SceneObject> Unlink(SceneObject& object);
    static void SetScene(SceneObject& object, Scene* scene) noexcept;
    static void NotifyParentChanged(SceneObject& object);
    static void NotifyChildrenChanged(SceneObject& object);
    // A child was added, removed, moved or (de)activated under `parent`.
    static void ChildrenLayoutChanged(SceneObject* parent);
};

struct DelayedDestroy {
    Ref<Object> object;
    Sys::Duration due;
    std::uint64_t sequence;
};

struct PhaseHook {
    App::HookId id;
    FramePhase phase;
    std::function<void()> hook;
};

} // namespace Engine::Detail

namespace Engine {

struct App::Impl {
    App* self = nullptr;
    Sys::IClock* clock = nullptr;
    std::unique_ptr<Sys::ClockScope> clockScope;
    std::unique_ptr<Sys::MainDispatcher> ownDispatcher;
    Sys::MainDispatcher* dispatcher = nullptr;
    Sys::IClock::TimePoint startedAt{};
    Sys::IClock::TimePoint lastFrameAt{};
    FrameTime time;
    bool inFrame = false;
    FramePhase phase = FramePhase::Idle;
    int targetFrameRate = -1;

    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    std::unique_ptr<Scene> persistentOwner;
    // Unloaded scenes stay in memory until the end of the frame, like destroyed objects: a
    // listener handed the Scene& of one that an earlier listener unloaded reads isLoaded() false
    // instead of freed memory.
    std::vector<std::unique_ptr<Scene>> unloadedScenes;
    std::int32_t nextSceneHandle = 1;

    Detail::ComponentList pendingStart{Detail::Lifecycle::kStartSlot};
    Detail::ComponentList update{Detail::Lifecycle::kUpdateSlot};
    Detail::ComponentList lateUpdate{Detail::Lifecycle::kLateSlot};
    Detail::ComponentList dimensionTrackers{Detail::Lifecycle::kDimensionSlot};
    // Every enabled component on an active object, for the application events.
    std::vector<Ref<Component>> eventTargetsScratch;

    std::vector<Ref<Object>> destroyQueue;
    // Objects destroyed during this frame stay in memory until its end, so that code still running
    // on one (a callback that destroyed its own object) does not run on freed memory.
    std::vector<std::shared_ptr<Object>> graveyard;
    std::vector<Detail::DelayedDestroy> delayedDestroys;
    std::uint64_t destroySequence = 0;

    std::vector<std::function<void()>> endOfFrame;
    // One-shot work of the engine's own in the Update phase, after the Update callbacks.
    std::vector<std::function<void()>> updatePhaseWork;
    bool endOfFrameRunning = false;
    std::vector<Detail::PhaseHook> hooks;
    App::HookId nextHookId = 1;

    std::unique_ptr<Detail::RoutineScheduler> routines;
    std::unique_ptr<Detail::TweenManager> tweens;
    std::unique_ptr<Detail::CanvasSystem> canvas;
    ScreenState screen;
    std::vector<Camera*> cameras; // enabled cameras, in the order they were enabled

    bool focus = true;
    bool paused = false;
    bool quitRequested = false;
    bool quitting = false;
    bool shuttingDown = false;
    std::unique_ptr<Sys::Random> random;

    Impl();
    ~Impl();
};

} // namespace Engine
