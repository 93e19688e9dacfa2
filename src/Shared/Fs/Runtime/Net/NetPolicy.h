#pragma once
// How one request is retried: a policy object lives for one request and judges each attempt.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "Shared/Base/Sys/Tasks/Cancellation.h"
#include "Shared/Base/Sys/Tasks/Task.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"

namespace Sys {
class IClock;
}

namespace Core::Net {

class INetPolicy {
public:
    using Factory = std::function<std::shared_ptr<INetPolicy>()>;

    virtual ~INetPolicy() = default;
    // Before every attempt; retry is 0 for the first one.
    virtual void OnPrepare(const Http::HttpRequestMessage& request, std::int32_t retry) = 0;
    // Judges a response: a failing task turns it into a failed attempt.
    virtual Sys::Task<> OnResult(Http::ResponsePtr response, Sys::CancellationToken token) = 0;
    // Decides about a failed attempt: a task that completes means "try again", a failing task ends
    // the request with its error.
    virtual Sys::Task<> OnException(const Http::HttpRequestMessage& request, std::exception_ptr exception,
                                   Sys::CancellationToken token) = 0;
};

// Every failure but a cancellation is retried, MaxRetries times, after Retry × RetryDelayMs.
class DefaultRetryPolicy : public INetPolicy {
public:
    // The delays run on clock (the process-wide current clock when null).
    explicit DefaultRetryPolicy(Sys::IClock* clock = nullptr) : _clock(clock) {}

    std::int32_t MaxRetries = 2;
    std::int32_t RetryDelayMs = 500;
    // Failed attempts of this request so far.
    std::int32_t Retry = 0;

    void OnPrepare(const Http::HttpRequestMessage& request, std::int32_t retry) override;
    // Fails with the unsuccessful-status error unless the status is 2xx.
    Sys::Task<> OnResult(Http::ResponsePtr response, Sys::CancellationToken token) override;
    // Logs "retry delay={0}ms" and waits that long (the token cancels the wait), or fails with the
    // attempt's error once the retries are spent or when it is a cancellation.
    Sys::Task<> OnException(const Http::HttpRequestMessage& request, std::exception_ptr exception,
                           Sys::CancellationToken token) override;

private:
    Sys::IClock* _clock;
};

} // namespace Core::Net
