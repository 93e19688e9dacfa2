#pragma once
// The App's internal state, shared by the engine's own sources (not for code outside src/Engine).

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Runtime/App.h"
#include "Engine/Runtime/Screen.h"
#include "Engine/Runtime/UiHooks.h"
#include "Shared/Base/Sys/Math/Vector.h"
#include "Shared/Base/Sys/Tasks/Clock.h"

namespace Sys {
class ClockScope;
class ManualClock;
class Random;
} // namespace Sys

namespace Engine::Detail {

class RoutineScheduler;
class TweenManager;

// A per-frame list of components in the order they joined it. Leaving a list leaves a hole that
// is compacted after the list's pass, so a list can change while it is walked.
class ComponentList {
public:
    // The lists of an App, each with its slot in Component::_slots.
    static constexpr int kStartSlot = 0, kUpdateSlot = 1, kLateSlot = 2, kDimensionSlot = 3;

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

    Detail::ComponentList pendingStart{Detail::ComponentList::kStartSlot};
    Detail::ComponentList update{Detail::ComponentList::kUpdateSlot};
    Detail::ComponentList lateUpdate{Detail::ComponentList::kLateSlot};
    Detail::ComponentList dimensionTrackers{Detail::ComponentList::kDimensionSlot};
    // The rect size each dimension tracker was last seen with (Lifecycle::CheckDimensions).
    std::unordered_map<const Component*, Sys::Vector2> trackedSizes;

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
    // The UI's part of the App, when the UI is linked in (UiHooks.h).
    std::unique_ptr<Detail::UiState> ui;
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
