/*
 * Brings errors that nobody caught into the log and offers helpers for waiting on tasks. Once the
 * default handler is installed, a terminating exception and an unobserved task exception are
 * logged as Fatal, the latter only if no filter claims it. FireAndForget covers tasks nobody
 * awaits by logging their failure at the caller's position. WaitUntil polls a condition with a
 * pause between evaluations.
 */
#include "Shared/Base/Runtime/App/AppUtils.h"

#include <mutex>
#include <vector>

#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Delay.h"
#include "Shared/Base/Sys/Tasks/Schedule.h"
#include "Shared/Base/Runtime/Log/Log.h"

namespace Core {
namespace {

struct Filters {
    std::mutex lock;
    std::vector<AppUtils::ExceptionFilter> list;
};

Filters& TheFilters()
{
    static Filters filters;
    return filters;
}

const RefModule& AppUtilsModule()
{
    static const RefModule module("AppUtils", __FILE__);
    return module;
}

void LogFatal(const std::string& content)
{
    Log::Write(ELogLevel::Fatal, content, AppUtilsModule(), "InitDefaultUnhandledExceptionHandler", __LINE__);
}

std::string SenderText(std::string_view sender)
{
    return sender.empty() ? std::string() : "(" + std::string(sender) + ")";
}

std::terminate_handler g_previousTerminate = nullptr;

[[noreturn]] void OnTerminate()
{
    // Terminate can also be called with no exception in flight; then there is nothing to log.
    if (auto current = std::current_exception())
        AppUtils::OnUnhandledException(current, true);
    if (g_previousTerminate != nullptr)
        g_previousTerminate();
    // A terminate handler must not return, so the process ends here if no earlier handler has
    // ended it.
    std::abort();
}

// Turns every outcome of the task into a normal end, so the detached coroutine has no exception of
// its own. Cancellation is only a warning.
Sys::Task<> Observe(Sys::Task<> task, RefModule module, std::string member, std::int32_t line)
{
    try {
        co_await task;
    } catch (const Sys::TaskCanceledException& e) {
        Log::Write(ELogLevel::Warning, e.FullText(), module, member, line);
    } catch (const std::exception& e) {
        Log::Write(ELogLevel::Error, Sys::ExceptionFullText(e), module, member, line);
    } catch (...) {
        Log::Write(ELogLevel::Error, "unknown error", module, member, line);
    }
}

} // namespace

void AppUtils::AddExceptionFilter(ExceptionFilter filter)
{
    auto& filters = TheFilters();
    std::lock_guard guard(filters.lock);
    filters.list.push_back(std::move(filter));
}

void AppUtils::InitDefaultUnhandledExceptionHandler()
{
    static std::once_flag once;
    // A second installation would store OnTerminate as its own predecessor, and it would then call
    // itself without end.
    std::call_once(once, [] {
        Sys::SetUnobservedTaskExceptionHandler(
            [](Sys::UnobservedTaskExceptionEventArgs& args) { OnUnobservedTaskException(args); });
        g_previousTerminate = std::set_terminate(OnTerminate);
    });
}

void AppUtils::OnUnhandledException(const std::exception_ptr& exception, bool terminating, std::string_view sender)
{
    LogFatal(Sys::Format("AppUtils: UnhandledException{0}{1}: {2}", terminating ? " (TERMINATING)" : "",
                        SenderText(sender), Sys::ExceptionFullText(exception)));
}

void AppUtils::OnUnobservedTaskException(Sys::UnobservedTaskExceptionEventArgs& args, std::string_view sender)
{
    {
        auto& filters = TheFilters();
        std::lock_guard guard(filters.lock);
        // The first filter to return true suppresses the log entry, and later ones are not asked.
        // They run with the list locked, so a filter must not call AddExceptionFilter.
        for (auto& filter : filters.list) {
            if (filter(sender, args))
                return;
        }
    }
    LogFatal(Sys::Format("AppUtils: UnobservedTaskException{0}{1}: {2}", args.Observed() ? " (OBSERVED)" : "",
                        SenderText(sender), args.Exception().FullText()));
}

void TaskExtensions::FireAndForget(const Sys::Task<>& task, std::source_location loc)
{
    if (!task)
        throw Sys::ArgumentNullException("task");
    // A task that has already failed is not skipped: it goes on to Observe, which logs its
    // exception.
    if (task.IsCanceled() || task.IsCompletedSuccessfully())
        return;
    Sys::Detach(Observe(task, RefModule::FromPath(loc.file_name()), std::string(Log::MemberName(loc)),
                       static_cast<std::int32_t>(loc.line())));
}

std::uint32_t TaskWaitAsyncExtensions::TimeoutToMilliseconds(Sys::Duration timeout)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    // Checked in 64 bits before the narrowing below; -1 stands for no timeout, other negative
    // values are rejected.
    if (ms < -1 || ms > 4294967294LL)
        throw Sys::ArgumentOutOfRangeException("timeout");
    return ms == -1 ? kNoTimeout : static_cast<std::uint32_t>(ms);
}

Sys::Task<> TaskUtils::WaitUntil(std::function<bool()> callback, Sys::CancellationToken token, std::int32_t frequency,
                                std::int32_t timeoutIsMs)
{
    const std::int32_t start = Sys::TickCount();
    while (true) {
        // The condition is evaluated before the token is looked at, and cancellation ends the wait
        // normally, without an exception.
        if (callback() || token.IsCancellationRequested())
            co_return;
        co_await Pause(frequency);
        // Time is checked only after a pause. With a frequency of 100 and a limit of 250 the
        // condition is evaluated at about 0, 100 and 200, and the exception comes at about 300.
        ThrowIfTimedOut(start, timeoutIsMs);
    }
}

Sys::Task<> TaskUtils::Pause(std::int32_t frequency)
{
    // The token does not cut a pause short: cancellation is noticed at the next evaluation.
    if (frequency != 0)
        co_await Sys::Delay(std::chrono::milliseconds(frequency));
    else
        co_await Sys::Yield();
}

void TaskUtils::ThrowIfTimedOut(std::int32_t start, std::int32_t timeoutIsMs)
{
    // Zero or a negative limit means waiting without end.
    if (timeoutIsMs <= 0)
        return;
    // Unsigned subtraction stays right when the tick count wraps: from 2147483600 to -2147483596
    // it gives 100, where signed arithmetic would overflow.
    const auto elapsed = static_cast<std::int32_t>(static_cast<std::uint32_t>(Sys::TickCount()) - static_cast<std::uint32_t>(start));
    if (elapsed > timeoutIsMs)
        throw Sys::TimeoutException(Sys::Format("elapsed={0}", elapsed));
}

} // namespace Core
