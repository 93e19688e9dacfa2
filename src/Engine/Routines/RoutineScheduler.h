#pragma once
// The App's routine scheduler (internal to the engine).

#include <memory>
#include <string>
#include <vector>

#include "Engine/Routines/Routine.h"
#include "Engine/Runtime/Time.h"

namespace Engine::Detail {

struct RoutineState;

// The routines a component hosts (its own list, which the scheduler keeps current). The scene
// stops them when the component is disabled or destroyed; the scheduler needs nothing else of
// the component.
using HostedRoutines = std::vector<RoutineState*>;

struct RoutineState {
    Routine::Handle handle;
    App* app = nullptr;
    HostedRoutines* host = nullptr; // null for a hostless routine, and once unlinked from its host
    std::string caption;
    RoutineState* parent = nullptr; // the routine awaiting this one
    RoutineState* child = nullptr;  // the routine this one awaits
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(App& app);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // `host` is the hosting component's list (null: hostless). `inactiveHost` names a host that is
    // not active and enabled: nothing starts, and that is logged.
    RoutineHandle Start(Routine routine, HostedRoutines* host, std::string caption,
                        const std::string* inactiveHost = nullptr);
    // Runs `child` for `parent` up to its first wait; false when it has already ended.
    bool StartChild(RoutineState& parent, Routine::Handle child);
    void Step(const FrameTime& time);
    void StepEndOfFrame(const FrameTime& time);
    void Stop(RoutineState& state);
    void StopHost(HostedRoutines& host);
    void StopHostless();
    void StopAll();
    std::size_t RunningCount() const;

private:
    void Resume(RoutineState& state);
    void Finish(RoutineState& state, bool stopped);
    void FailFromWait(RoutineState& state);
    bool Ready(RoutineState& state, const FrameTime& time, bool endOfFrame);
    void StepPhase(const FrameTime& time, bool endOfFrame);
    void Compact();

    App& _app;
    std::vector<std::shared_ptr<RoutineState>> _routines;
    int _stepping = 0;
};

} // namespace Engine::Detail
