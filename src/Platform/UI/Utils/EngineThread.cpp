/*
 * Queues actions from other threads and runs them in the dispatcher's Update. The queue and its
 * flag are global, so actions added before a dispatcher exists wait for its first update. Routines
 * pass through the same queue, while delayed actions start on the dispatcher at once.
 */
#include "Platform/UI/Utils/EngineThread.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "Engine/Runtime/App.h"
#include "Engine/Scene/SceneObject.h"
#include "Platform/UI/Utils/ViewExtensions.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Types/TypeBuilder.h"

namespace Platform::Utils {

namespace {
std::mutex g_queueLock;
std::vector<std::function<void()>> g_actionQueuesUpdateFunc;
// Lets Update skip the lock in frames with nothing queued. It is written only under the lock,
// together with the queue, so the two cannot disagree once the lock is free.
std::atomic<bool> g_noActionQueueToExecuteUpdateFunc{true};
} // namespace

void EngineThread::initEngineThread(bool visible)
{
    if (_instance || !Engine::App::TryCurrent())
        return;
    Engine::SceneObject* object = Engine::SceneObject::Create("MainThreadExecuter");
    if (!visible)
        object->SetHideFlags(kHiddenFlags);
    object->MarkSurviveSceneChange();
    _instance = object->AddComponent<EngineThread>();
}

void EngineThread::executeInUpdate(std::function<void()> action)
{
    // Refused here, where the caller is still on the stack; in Update an empty function would only
    // show up as a logged failure.
    if (!action)
        throw Sys::ArgumentNullException("action");
    std::lock_guard lock(g_queueLock);
    g_actionQueuesUpdateFunc.push_back(std::move(action));
    g_noActionQueueToExecuteUpdateFunc.store(false, std::memory_order_release);
}

void EngineThread::executeRoutine(std::function<Engine::Routine()> routine)
{
    if (!_instance || !routine)
        return;
    executeInUpdate([routine = std::move(routine)] {
        // Looked up again because the dispatcher may have gone between queueing and running. The
        // routine itself is also created only now, in the update.
        if (EngineThread* dispatcher = _instance.get())
            dispatcher->StartRoutine(routine());
    });
}

void EngineThread::InvokeDelayed(const Engine::Component* host, std::string caption, std::function<void()> action,
                                 float delay)
{
    EngineThread* dispatcher = _instance.get();
    if (!dispatcher)
        return;
    dispatcher->StartRoutine(ViewExtensions::DelayedAction(host, caption, std::move(action), delay), caption);
}

void EngineThread::Awake() { sceneObject()->MarkSurviveSceneChange(); }

void EngineThread::Update()
{
    if (g_noActionQueueToExecuteUpdateFunc.load(std::memory_order_acquire))
        return;
    // Must be empty before the swap, or old actions would go back into the shared queue.
    actionCopiedQueueUpdateFunc.clear();
    {
        // The lock covers only the swap. Actions run without it, so they may call executeInUpdate
        // themselves; what they add runs in a later update.
        std::lock_guard lock(g_queueLock);
        actionCopiedQueueUpdateFunc.swap(g_actionQueuesUpdateFunc);
        g_noActionQueueToExecuteUpdateFunc.store(true, std::memory_order_release);
    }
    // One failing action must not cost the others of its batch their turn: each is logged and
    // the batch goes on.
    for (auto& action : actionCopiedQueueUpdateFunc) {
        try {
            action();
        } catch (...) {
            Core::Log::Error(std::current_exception(), "executeInUpdate");
        }
    }
    // Frees what the actions captured now rather than at the next batch.
    actionCopiedQueueUpdateFunc.clear();
}

void EngineThread::OnDisable()
{
    // Only the registered dispatcher clears the slot, after which initEngineThread can make a new
    // one.
    if (_instance.get() == this)
        _instance.Reset();
}

} // namespace Platform::Utils

SYS_DEFINE_TYPE(Platform::Utils::EngineThread, "Platform.Utils.EngineThread")
{
    t.Base<Engine::Component>().Module("Platform");
}
