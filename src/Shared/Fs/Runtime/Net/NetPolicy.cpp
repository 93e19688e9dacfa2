/*
 * Implements the default retry policy, which turns an unsuccessful status into a failed attempt
 * and answers a failure with either a growing delay or the attempt's own error. The count of
 * failures is kept in the object, so one object must not serve two requests.
 */
#include "Shared/Fs/Runtime/Net/NetPolicy.h"

#include "Shared/Base/Sys/Core/Exceptions.h"
#include "Shared/Base/Sys/Core/Text.h"
#include "Shared/Base/Sys/Tasks/Clock.h"
#include "Shared/Base/Sys/Tasks/Delay.h"
#include "Shared/Fs/Runtime/Net/NetHandler.h"

namespace Core::Net {

void DefaultRetryPolicy::OnPrepare(const Http::HttpRequestMessage&, std::int32_t) {}

Sys::Task<> DefaultRetryPolicy::OnResult(Http::ResponsePtr response, Sys::CancellationToken)
{
    try {
        response->EnsureSuccessStatusCode();
    } catch (...) {
        // This is no coroutine, so the error is packed into the task instead of being thrown at
        // the call.
        return Sys::Task<>::FromException(std::current_exception());
    }
    return Sys::Task<>::CompletedTask();
}

Sys::Task<> DefaultRetryPolicy::OnException(const Http::HttpRequestMessage&, std::exception_ptr exception,
                                           Sys::CancellationToken token)
{
    ++Retry;
    bool cancelled = false;
    try {
        std::rethrow_exception(exception);
    } catch (const Sys::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
    }
    // With the defaults, failures 1 and 2 wait 500 and 1000 ms; failure 3 makes Retry 3, above
    // MaxRetries 2, and ends the request.
    if (Retry > MaxRetries || cancelled)
        return Sys::Task<>::FromException(exception);
    const std::int64_t delay = static_cast<std::int64_t>(Retry) * RetryDelayMs;
    NetHandler::LogZone().Message(Sys::Format("retry delay={0}ms", delay));
    Sys::IClock& clock = _clock ? *_clock : Sys::IClock::Current();
    return Sys::Delay(clock, std::chrono::milliseconds(delay), std::move(token));
}

} // namespace Core::Net
