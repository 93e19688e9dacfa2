#pragma once
// The main-thread dispatcher: any thread hands it actions, which run in the next frame's update,
// and views schedule delayed actions on it that check the view before they run (the routine lives
// on the dispatcher, so it outlives the view that asked).

#include <functional>
#include <memory>
#include <string>

#include "Engine/Core/Object.h"
#include "Engine/Routines/Routine.h"
#include "Engine/Scene/Component.h"

namespace Platform::Utils {

class EngineThread final : public Engine::Component {
    SYS_OBJECT(EngineThread)

public:
    // Hide-and-don't-save flags of the dispatcher's object when it is not visible.
    static constexpr std::uint32_t kHiddenFlags = 61;

    // Creates the dispatcher once ("MainThreadExecuter", surviving scene changes); nothing without
    // a running App or when it exists.
    static void initEngineThread(bool visible = false);
    static EngineThread* instance() noexcept { return _instance.get(); }

    // Any thread. A null action is an ArgumentNullException("action").
    static void executeInUpdate(std::function<void()> action);
    // Starts the routine on the dispatcher in the next update; nothing without a dispatcher.
    static void executeRoutine(std::function<Engine::Routine()> routine);
    // After `delay` seconds of game time runs `action` when `host` is still alive, else logs
    // "Host is null (type='...' caption='...')". Nothing without a dispatcher.
    static void InvokeDelayed(const Engine::Component* host, std::string caption, std::function<void()> action,
                              float delay);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    static inline Engine::Ref<EngineThread> _instance;
    std::vector<std::function<void()>> actionCopiedQueueUpdateFunc;
};

} // namespace Platform::Utils
