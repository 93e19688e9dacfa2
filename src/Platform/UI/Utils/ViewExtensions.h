#pragma once
// Delayed actions and polling for views (ViewExtensions), and tasks as frame-stepped routines
// (EngineTaskExtensions).

#include <functional>
#include <string>

#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"
#include "Shared/Base/Sys/Tasks/Task.h"

namespace Platform::Utils {

class ViewExtensions {
public:
    ViewExtensions() = delete;

    // EngineThread::InvokeDelayed.
    static void InvokeDelayed(const Engine::Component* host, std::string caption, std::function<void()> action,
                              float delay);
    // Calls `callback` with the seconds since its previous call (about 0 the first time) every
    // 0.025 s of game time while it gives true; the routine is hosted by `view`.
    static Engine::RoutineHandle Poll(Engine::Component& view, std::function<bool(float)> callback);

    // The routine behind InvokeDelayed: it names the host's type when the host is gone by then.
    static Engine::Routine DelayedAction(const Engine::Component* host, std::string caption,
                                         std::function<void()> action, float delay);
};

class EngineTaskExtensions {
public:
    EngineTaskExtensions() = delete;

    // Ends once the task has completed; rethrows its failure (a cancelled task just ends).
    static Engine::Routine AsRoutine(Sys::Task<> task);
};

} // namespace Platform::Utils
