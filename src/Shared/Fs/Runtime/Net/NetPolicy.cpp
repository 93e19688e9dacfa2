#include "Shared/Fs/Runtime/Net/NetPolicy.h"

#include "Shared/Base/Rt/Core/Exceptions.h"
#include "Shared/Base/Rt/Core/Text.h"
#include "Shared/Base/Rt/Tasks/Clock.h"
#include "Shared/Base/Rt/Tasks/Delay.h"
#include "Shared/Fs/Runtime/Net/NetHandler.h"

namespace Core::Net {

void DefaultRetryPolicy::OnPrepare(const Http::HttpRequestMessage&, std::int32_t) {}

Rt::Task<> DefaultRetryPolicy::OnResult(Http::ResponsePtr response, Rt::CancellationToken)
{
    try {
        response->EnsureSuccessStatusCode();
    } catch (...) {
        return Rt::Task<>::FromException(std::current_exception());
    }
    return Rt::Task<>::CompletedTask();
}

Rt::Task<> DefaultRetryPolicy::OnException(const Http::HttpRequestMessage&, std::exception_ptr exception,
                                           Rt::CancellationToken token)
{
    ++Retry;
    bool cancelled = false;
    try {
        std::rethrow_exception(exception);
    } catch (const Rt::OperationCanceledException&) {
        cancelled = true;
    } catch (...) {
    }
    if (Retry > MaxRetries || cancelled)
        return Rt::Task<>::FromException(exception);
    const std::int64_t delay = static_cast<std::int64_t>(Retry) * RetryDelayMs;
    NetHandler::LogZone().Message(Rt::Format("retry delay={0}ms", delay));
    Rt::IClock& clock = _clock ? *_clock : Rt::IClock::Current();
    return Rt::Delay(clock, std::chrono::milliseconds(delay), std::move(token));
}

} // namespace Core::Net
