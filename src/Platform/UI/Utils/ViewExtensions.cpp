#include "Platform/UI/Utils/ViewExtensions.h"

#include "Platform/UI/Utils/EngineThread.h"
#include "Shared/Base/Runtime/Log/Log.h"
#include "Shared/Base/Sys/Tasks/Stopwatch.h"
#include "Shared/Base/Sys/Types/TypeInfo.h"

namespace Platform::Utils {

namespace {
Engine::Routine DelayedActionRoutine(Engine::Ref<Engine::Component> host, std::string typeName, std::string caption,
                                     std::function<void()> action, float delay)
{
    co_await Engine::WaitSeconds(delay);
    if (host) {
        action();
        co_return;
    }
    Core::Log::Warning("Host is null (type='" + typeName + "' caption='" + caption + "')");
}

Engine::Routine PollRoutine(std::function<bool(float)> callback)
{
    Sys::Stopwatch watch = Sys::Stopwatch::StartNew();
    auto previous = watch.Elapsed();
    for (;;) {
        const auto now = watch.Elapsed();
        const float seconds = static_cast<float>(std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count()) * 0.001f;
        if (!callback(seconds))
            co_return;
        previous = now;
        co_await Engine::WaitSeconds(0.025f);
    }
}
} // namespace

Engine::Routine ViewExtensions::DelayedAction(const Engine::Component* host, std::string caption,
                                              std::function<void()> action, float delay)
{
    // The type is read now: once the host is destroyed nothing may touch it.
    std::string typeName = host ? host->GetType().Name() : std::string("null");
    return DelayedActionRoutine(Engine::Ref<Engine::Component>(const_cast<Engine::Component*>(host)),
                                std::move(typeName), std::move(caption), std::move(action), delay);
}

void ViewExtensions::InvokeDelayed(const Engine::Component* host, std::string caption, std::function<void()> action,
                                   float delay)
{
    EngineThread::InvokeDelayed(host, std::move(caption), std::move(action), delay);
}

Engine::RoutineHandle ViewExtensions::Poll(Engine::Component& view, std::function<bool(float)> callback)
{
    return view.StartRoutine(PollRoutine(std::move(callback)), "Poll");
}

Engine::Routine EngineTaskExtensions::AsRoutine(Sys::Task<> task)
{
    while (!task.IsCompleted())
        co_await Engine::NextFrame();
    if (task.IsFaulted())
        std::rethrow_exception(task.Exception());
}

} // namespace Platform::Utils
