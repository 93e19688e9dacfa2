#pragma once
// How one request is retried: a policy object lives for one request and judges each attempt.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "Shared/Base/Rt/Tasks/Cancellation.h"
#include "Shared/Base/Rt/Tasks/Task.h"
#include "Shared/Fs/Runtime/Net/Http/HttpMessageHandler.h"

namespace Rt {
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
    virtual Rt::Task<> OnResult(Http::ResponsePtr response, Rt::CancellationToken token) = 0;
    // Decides about a failed attempt: a task that completes means "try again", a failing task ends
    // the request with its error.
    virtual Rt::Task<> OnException(const Http::HttpRequestMessage& request, std::exception_ptr exception,
                                   Rt::CancellationToken token) = 0;
};

// Every failure but a cancellation is retried, MaxRetries times, after Retry × RetryDelayMs.
class DefaultRetryPolicy : public INetPolicy {
public:
    // The delays run on clock (the process-wide current clock when null).
    explicit DefaultRetryPolicy(Rt::IClock* clock = nullptr) : _clock(clock) {}

    std::int32_t MaxRetries = 2;
    std::int32_t RetryDelayMs = 500;
    // Failed attempts of this request so far.
    std::int32_t Retry = 0;

    void OnPrepare(const Http::HttpRequestMessage& request, std::int32_t retry) override;
    // Fails with the unsuccessful-status error unless the status is 2xx.
    Rt::Task<> OnResult(Http::ResponsePtr response, Rt::CancellationToken token) override;
    // Logs "retry delay={0}ms" and waits that long (the token cancels the wait), or fails with the
    // attempt's error once the retries are spent or when it is a cancellation.
    Rt::Task<> OnException(const Http::HttpRequestMessage& request, std::exception_ptr exception,
                           Rt::CancellationToken token) override;

private:
    Rt::IClock* _clock;
};

} // namespace Core::Net
